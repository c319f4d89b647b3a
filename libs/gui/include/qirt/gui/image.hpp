/*
 * Three widgets each pair a picture source with two lengths, report those lengths through size()
 * and declare that they read no events. A free function builds one by moving the source in, and
 * the chained setters then change that same object and return it by reference. Layout works from
 * limits, and draw takes the resulting Layout; being const, draw cannot store anything in the
 * widget's plain fields.
 */
#pragma once
// Raster images, SVG icons tinted by a style colour, and page images drawn
// through the renderer's page cache.

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

class ImageView : public Widget {
 public:
  explicit ImageView(Image image) : image_(std::move(image)) {}
  ImageView& width(Length w) { width_ = w; return *this; }
  ImageView& height(Length h) { height_ = h; return *this; }
  ImageView& opacity(float o) { opacity_ = o; return *this; }
  Sizing size() const override { return {width_, height_}; }
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree&, TextSystem&, const Limits& limits) override;
  void draw(const Tree&, WidgetRenderer& renderer, const Theme&, const TextStyle&, Layout layout, Cursor,
            const Rectangle&) const override;

 private:
  Image image_;
  Length width_ = Length::shrink(), height_ = Length::shrink();
  float opacity_ = 1;
};

inline ImageView image(Image img) { return ImageView(std::move(img)); }

class SvgIcon : public Widget {
 public:
  explicit SvgIcon(SvgHandle svg) : svg_(std::move(svg)) {}
  SvgIcon& width(Length w) { width_ = w; return *this; }
  SvgIcon& height(Length h) { height_ = h; return *this; }
  SvgIcon& style(SvgStyleFn s) { style_ = std::move(s); return *this; }
  Sizing size() const override { return {width_, height_}; }
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree&, TextSystem&, const Limits& limits) override;
  void draw(const Tree&, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout, Cursor cursor,
            const Rectangle&) const override;

 private:
  SvgHandle svg_;
  // An icon given no lengths asks for a 16 by 16 box, unlike the other two widgets, which shrink.
  // Each setter touches one axis: width(Length::fixed(24)) alone leaves the height at 16, so
  // size() reports 24 by 16.
  Length width_ = Length::fixed(16), height_ = Length::fixed(16);
  SvgStyleFn style_;
};

inline SvgIcon svg(SvgHandle handle) { return SvgIcon(std::move(handle)); }

class PageImageWidget : public Widget {
 public:
  PageImageWidget(uint64_t key, std::shared_ptr<const PageRaster> raster) : key_(key), raster_(std::move(raster)) {}
  PageImageWidget& width(Length w) { width_ = w; return *this; }
  PageImageWidget& height(Length h) { height_ = h; return *this; }
  Sizing size() const override { return {width_, height_}; }
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree&, TextSystem&, const Limits& limits) override;
  void draw(const Tree&, WidgetRenderer& renderer, const Theme&, const TextStyle&, Layout layout, Cursor,
            const Rectangle& viewport) const override;

 private:
  // Chosen by the caller; nothing here derives it from the raster or checks that the two belong
  // together.
  uint64_t key_;
  // Shared, so the widget keeps the raster alive without copying its pixels. The const applies to
  // this pointer only: the raster's owner may still write rows in place.
  std::shared_ptr<const PageRaster> raster_;
  Length width_ = Length::shrink(), height_ = Length::shrink();
};

inline PageImageWidget page_image(uint64_t key, std::shared_ptr<const PageRaster> raster) {
  return PageImageWidget(key, std::move(raster));
}

}  // namespace qirt::gui
