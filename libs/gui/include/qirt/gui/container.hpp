/*
 * Wraps one owned Element in a widget that adds its own size, limits, padding and alignment around
 * it. The setters store a value and return the same container, so calls chain before it is handed
 * on. size() reports the two lengths exactly as set, while size_hint(), layout, drawing and event
 * handling are overridden out of line. The child is reached through child_elements().
 */
#pragma once
// A container holds one child: sizes, padding, alignment, clipping and a style.

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

class Container : public Widget {
 public:
  explicit Container(Element content);
  Container& id(WidgetId id) { id_ = std::move(id); return *this; }
  Container& width(Length w) { width_ = w; return *this; }
  Container& height(Length h) { height_ = h; return *this; }
  Container& max_width(float w) { max_width_ = w; return *this; }
  Container& max_height(float h) { max_height_ = h; return *this; }
  Container& padding(Padding p) { padding_ = p; return *this; }
  Container& padding(float p) { padding_ = Padding::all(p); return *this; }
  Container& align_x(Alignment a) { align_x_ = a; return *this; }
  Container& align_y(Alignment a) { align_y_ = a; return *this; }
  Container& center_x() { align_x_ = Alignment::Center; return *this; }
  Container& center_y() { align_y_ = Alignment::Center; return *this; }
  // Sets both axes, so a later align_x() or align_y() still overrides one of them.
  Container& center() { return center_x().center_y(); }
  Container& clip(bool c) { clip_ = c; return *this; }
  Container& style(ContainerStyleFn s) { style_ = std::move(s); return *this; }

  Sizing size() const override { return {width_, height_}; }
  // Names no kind on the container's own account, although update() is overridden. If the
  // container itself ever reacts to an event, its kind has to be added here, because events go
  // down only subtrees where some widget reads them.
  EventKinds reads() const override { return EventKinds::none(); }
  Sizing size_hint() const override;
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  void operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation) override;
  EventStatus update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text, Clipboard& clipboard,
                Shell& shell, const Rectangle& viewport) override;
  Interaction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const override;
  // A span of one that points at the member itself, so it is valid only while this container lives
  // and stays where it is.
  std::span<Element> child_elements() override { return {&content_, 1}; }

 private:
  Element content_;
  std::optional<WidgetId> id_;
  Length width_ = Length::shrink(), height_ = Length::shrink();
  // Infinity means no cap, so only a finite value given to max_width() or max_height() can limit
  // the size.
  float max_width_ = kInfinity, max_height_ = kInfinity;
  Padding padding_;
  Alignment align_x_ = Alignment::Start, align_y_ = Alignment::Start;
  bool clip_ = false;
  ContainerStyleFn style_;
};

inline Container container(Element content) { return Container(std::move(content)); }

// Draws a container style's box (shadow, background, border) over `bounds`.
void draw_background(WidgetRenderer& renderer, const ContainerStyle& style, const Rectangle& bounds);

}  // namespace qirt::gui
