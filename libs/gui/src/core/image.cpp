/*
 * Sizes and draws raster images, SVG icons and page rasters. Images and pages start from their
 * pixel size and shrink to fit with their aspect kept, while icons have a fixed default size.
 * Drawing hands the laid-out bounds to the renderer.
 */
#include "qirt/gui/image.hpp"

namespace qirt::gui {

namespace {

// The image's own size, scaled down to fit the limits with its aspect kept.
Size fitted(const Limits& limits, Length w, Length h, Size natural) {
  Limits l = limits.width(w).height(h);
  Size s = l.resolve(w, h, natural);
  // Only when both lengths shrink is the aspect kept; an explicit length is taken as resolved. The
  // size test also avoids dividing by zero.
  if (natural.width > 0 && natural.height > 0 && w.kind == Length::Kind::Shrink && h.kind == Length::Kind::Shrink) {
    // A 400 by 300 image limited to 200 by 200 gets the smaller of 0.5 and 0.67, so 200 by 150.
    // The 1 prevents enlarging.
    float f = std::min({1.f, s.width / natural.width, s.height / natural.height});
    s = {natural.width * f, natural.height * f};
  }
  return s;
}

}  // namespace

Node ImageView::layout(Tree&, TextSystem&, const Limits& limits) {
  return Node(fitted(limits, width_, height_, {static_cast<float>(image_.width), static_cast<float>(image_.height)}));
}

void ImageView::draw(const Tree&, WidgetRenderer& renderer, const Theme&, const TextStyle&, Layout layout, Cursor,
                     const Rectangle&) const {
  renderer.draw_image(image_, layout.bounds(), opacity_);
}

Node SvgIcon::layout(Tree&, TextSystem&, const Limits& limits) {
  // An icon has no pixel size of its own here, so 16 by 16 stands in when a length shrinks.
  return Node(limits.width(width_).height(height_).resolve(width_, height_, {16, 16}));
}

void SvgIcon::draw(const Tree&, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                   Cursor cursor, const Rectangle&) const {
  std::optional<Color> tint = style.color;  // icons follow the text colour unless styled
  if (style_) tint = style_(theme, cursor.is_over(layout.bounds()) ? SvgStatus::Hovered : SvgStatus::Idle).color;
  renderer.draw_svg(svg_, tint, renderer.snap(layout.bounds()));
}

Node PageImageWidget::layout(Tree&, TextSystem&, const Limits& limits) {
  // A page without a raster counts as 0 by 0, so shrinking lengths give it the least the limits
  // allow.
  Size natural = raster_ ? Size{static_cast<float>(raster_->width), static_cast<float>(raster_->height)} : Size{};
  return Node(fitted(limits, width_, height_, natural));
}

void PageImageWidget::draw(const Tree&, WidgetRenderer& renderer, const Theme&, const TextStyle&, Layout layout, Cursor,
                     const Rectangle& viewport) const {
  if (!layout.bounds().intersection(viewport)) return;  // off-screen pages stay unused and are trimmed
  renderer.draw_page(key_, raster_, layout.bounds());
}

}  // namespace qirt::gui
