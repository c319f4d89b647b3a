/*
 * Gives layouts their gaps, divider lines and size-dependent content. Space and Rule hold no child
 * and read no events; their lengths or thickness are fixed when the view builds them. Responsive
 * instead keeps a builder and one child slot: the tree reserves a place for the child's state
 * first, and layout then fills the content, so layout has to run before drawing has anything to
 * show.
 */
#pragma once
// Empty space, horizontal and vertical rules, and responsive content.

#include <functional>

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

class Space : public Widget {
 public:
  Space(Length w, Length h) : width_(w), height_(h) {}
  Sizing size() const override { return {width_, height_}; }
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree&, TextSystem&, const Limits& limits) override {
    // The content size passed to resolve is empty, so a shrink length has nothing to make room
    // for.
    return Node(limits.width(width_).height(height_).resolve(width_, height_, {}));
  }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}

 private:
  Length width_, height_;
};

inline Space space(Length w, Length h) { return Space(w, h); }
// Fill on one axis and shrink on the other: it pushes its neighbours apart in a row without asking
// for height.
inline Space horizontal_space() { return Space(Length::fill(), Length::shrink()); }
inline Space vertical_space() { return Space(Length::shrink(), Length::fill()); }
inline Space fixed_space(float w, float h) { return Space(Length::fixed(w), Length::fixed(h)); }

class Rule : public Widget {
 public:
  Rule(Axis axis, float thickness) : axis_(axis), thickness_(thickness) {}
  Rule& color(Color c) { color_ = c; return *this; }
  Sizing size() const override;
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree&, TextSystem&, const Limits& limits) override;
  void draw(const Tree&, WidgetRenderer& renderer, const Theme& theme, const TextStyle&, Layout layout, Cursor,
            const Rectangle&) const override;

 private:
  Axis axis_;
  float thickness_;
  // Unset until color() is called.
  std::optional<Color> color_;
};

// The argument is the thickness across the line, not its length: horizontal_rule(2) gives a
// horizontal axis and a thickness_ of 2.
inline Rule horizontal_rule(float height = 1) { return Rule(Axis::Horizontal, height); }
inline Rule vertical_rule(float width = 1) { return Rule(Axis::Vertical, width); }

// Content built from the space it is given; built and diffed during layout.
class Responsive : public Widget {
 public:
  explicit Responsive(std::function<Element(Size)> builder) : builder_(std::move(builder)) {}
  Responsive& width(Length w) { width_ = w; return *this; }
  Responsive& height(Length h) { height_ = h; return *this; }
  Sizing size() const override { return {width_, height_}; }
  std::vector<Tree> children() override { return {Tree::empty()}; }
  // Keeps the child tree already there, and with it the content's state across view rebuilds, or
  // adds one if there is none. Nothing is compared here, because a newly built Responsive has not
  // run its builder yet.
  void diff(Tree& tree) override { tree.children.resize(1); }
  // Its content is built at layout, after the tree learnt what may give an overlay.
  bool gives_overlay() const override { return true; }
  // Likewise what its content reads: the tree must offer it every event.
  EventKinds reads() const override { return EventKinds::all(); }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  std::span<Element> child_elements() override { return {&content_, 1}; }

 private:
  std::function<Element(Size)> builder_;
  // Default-constructed until layout, though child_elements() already spans it.
  Element content_;
  Length width_ = Length::fill(), height_ = Length::fill();
};

inline Responsive responsive(std::function<Element(Size)> builder) { return Responsive(std::move(builder)); }

}  // namespace qirt::gui
