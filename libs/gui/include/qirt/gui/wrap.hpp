#pragma once
// A row that breaks into further lines when its children do not fit the
// width it is given: chips, tags and other short items of any count.

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

class Wrap : public Widget {
 public:
  explicit Wrap(std::vector<Element> children) : children_(std::move(children)) {}
  Wrap& push(Element e) { children_.push_back(std::move(e)); return *this; }
  // Between two children of a line, and between two lines.
  Wrap& spacing(float s) { spacing_ = s; return *this; }
  Wrap& line_spacing(float s) { line_spacing_ = s; return *this; }
  Wrap& width(Length w) { width_ = w; return *this; }
  // Right to left: each line starts at the right edge, the first child
  // rightmost, and a short line keeps to the right.
  Wrap& right_to_left(bool rtl) { rtl_ = rtl; return *this; }

  Sizing size() const override { return {width_, Length::shrink()}; }
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  std::span<Element> child_elements() override { return children_; }

 private:
  std::vector<Element> children_;
  float spacing_ = 0, line_spacing_ = 0;
  Length width_ = Length::shrink();
  bool rtl_ = false;
};

inline Wrap wrap(std::vector<Element> children = {}) { return Wrap(std::move(children)); }

}  // namespace qirt::gui
