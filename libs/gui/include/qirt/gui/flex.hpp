/*
 * Builds rows and columns from a single widget type that differs only in its main axis. row() and
 * column() either take a finished vector or gather separate arguments into one through elements(),
 * then pass it to Flex, which owns the children in order. The layout is also offered as the free
 * function flex_layout(), which works on spans of children and trees and so needs no Flex object.
 */
#pragma once
// Rows and columns: children that do not fill are laid out first, then the
// filling children share the rest of the main axis by their portions.

#include "qirt/gui/widget.hpp"

namespace qirt::gui {


class Flex : public Widget {
 public:
  Flex(Axis axis, std::vector<Element> children) : axis_(axis), children_(std::move(children)) {}
  // May reallocate the vector, which invalidates a span taken earlier from child_elements(), so
  // children are added before the widget is in use.
  Flex& push(Element e) { children_.push_back(std::move(e)); return *this; }
  Flex& spacing(float s) { spacing_ = s; return *this; }
  Flex& padding(Padding p) { padding_ = p; return *this; }
  Flex& padding(float p) { padding_ = Padding::all(p); return *this; }
  Flex& width(Length w) { width_ = w; return *this; }
  Flex& height(Length h) { height_ = h; return *this; }
  // Cross-axis alignment of the children.
  Flex& align(Alignment a) { align_ = a; return *this; }
  Flex& clip(bool c) { clip_ = c; return *this; }

  Sizing size() const override { return {width_, height_}; }
  // The row itself reacts to nothing and does not override update(); what its children read is
  // theirs to report.
  EventKinds reads() const override { return EventKinds::none(); }
  Sizing size_hint() const override;
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  std::span<Element> child_elements() override { return children_; }

 private:
  Axis axis_;
  std::vector<Element> children_;
  float spacing_ = 0;
  Padding padding_;
  Length width_ = Length::shrink(), height_ = Length::shrink();
  Alignment align_ = Alignment::Start;
  bool clip_ = false;
};

// Lays out `children` along `axis`; shared by rows, columns and other flexible widgets.
Node flex_layout(Axis axis, TextSystem& text, const Limits& limits, Length width, Length height, Padding padding,
                 float spacing, Alignment align, std::span<Element> children, std::span<Tree> trees);

// Turns each argument into an Element in argument order, since the comma fold runs left to right.
// Elements passed as rvalues are moved in, where a braced list would copy them.
template <class... E>
std::vector<Element> elements(E&&... e) {
  std::vector<Element> v;
  // One allocation for the known count, so no element is moved again while the vector grows.
  v.reserve(sizeof...(E));
  (v.emplace_back(std::forward<E>(e)), ...);
  return v;
}

// Called with nothing it gives an empty row, to be filled with push().
inline Flex row(std::vector<Element> children = {}) { return Flex(Axis::Horizontal, std::move(children)); }
inline Flex column(std::vector<Element> children = {}) { return Flex(Axis::Vertical, std::move(children)); }
// Takes at least one argument, so row() stays with the overload above. A vector as first argument
// is shut out by the constraint and goes there too. For example, row(a, b) builds a vector of two
// and hands it on to that overload.
template <class A, class... E>
  requires(!std::is_same_v<std::decay_t<A>, std::vector<Element>>)
Flex row(A&& a, E&&... e) { return row(elements(std::forward<A>(a), std::forward<E>(e)...)); }
template <class A, class... E>
  requires(!std::is_same_v<std::decay_t<A>, std::vector<Element>>)
Flex column(A&& a, E&&... e) { return column(elements(std::forward<A>(a), std::forward<E>(e)...)); }

}  // namespace qirt::gui
