#pragma once
// Layers: a stack (the first child decides the size, later ones are drawn
// above it), an opaque wrapper that takes the mouse over it, and absolute
// placement of a child at a point inside a layer.

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

class Stack : public Widget {
 public:
  explicit Stack(std::vector<Element> children) : children_(std::move(children)) {}
  Stack& push(Element e) { children_.push_back(std::move(e)); return *this; }
  Stack& width(Length w) { width_ = w; return *this; }
  Stack& height(Length h) { height_ = h; return *this; }

  Sizing size() const override;
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  EventStatus update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text, Clipboard& clipboard,
                Shell& shell, const Rectangle& viewport) override;
  Interaction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const override;
  std::span<Element> child_elements() override { return children_; }

 private:
  std::vector<Element> children_;
  std::optional<Length> width_, height_;
};

template <class... E>
Stack stack(E&&... e) {
  std::vector<Element> v;
  (v.emplace_back(std::forward<E>(e)), ...);
  return Stack(std::move(v));
}

class Opaque : public Widget {
 public:
  explicit Opaque(Element content) : content_(std::move(content)) {}
  Sizing size() const override { return content_->size(); }
  // It takes the pointer and the wheel over it from the layers below.
  EventKinds reads() const override { return EventKinds::of({EventKind::Pointer, EventKind::Wheel}); }
  Sizing size_hint() const override { return content_->size_hint(); }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  EventStatus update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text, Clipboard& clipboard,
                Shell& shell, const Rectangle& viewport) override;
  Interaction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const override;
  std::span<Element> child_elements() override { return {&content_, 1}; }

 private:
  Element content_;
};

inline Opaque opaque(Element content) { return Opaque(std::move(content)); }

// A child placed at a point of a layer that fills its space (menus, popups, badges).
class Pin : public Widget {
 public:
  Pin(Element content, Point at) : content_(std::move(content)), at_(at) {}
  Pin& width(Length w) { width_ = w; return *this; }
  Pin& height(Length h) { height_ = h; return *this; }
  Sizing size() const override { return {width_, height_}; }
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  std::span<Element> child_elements() override { return {&content_, 1}; }

 private:
  Element content_;
  Point at_;
  Length width_ = Length::fill(), height_ = Length::fill();
};

inline Pin pin(Element content, Point at) { return Pin(std::move(content), at); }

}  // namespace qirt::gui
