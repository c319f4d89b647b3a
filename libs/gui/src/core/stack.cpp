/*
 * Layers children over one another, and provides wrappers that block the pointer or place a child
 * at a point. In a Stack the first child sets the size and is painted first, while events and hit
 * tests run from the last child down. An Interaction other than None marks a layer as having the
 * mouse and hides the cursor from those below. Opaque relies on this by answering Idle where its
 * content answers None. Tree, layout and children are matched by index, so their order must agree.
 */
#include "qirt/gui/stack.hpp"

#include "single_child.hpp"

namespace qirt::gui {

Sizing Stack::size() const {
  // The first child speaks for the whole stack unless a width or height was set explicitly.
  Sizing s = children_.empty() ? Sizing{} : children_.front()->size();
  if (width_) s.width = *width_;
  if (height_) s.height = *height_;
  return s;
}

Node Stack::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Sizing s = size();
  Limits l = limits.width(s.width).height(s.height);
  if (children_.empty()) return Node(l.resolve(s.width, s.height, {}));
  NodeList list = NodeList::sized(children_.size());
  std::span<Node> nodes = list.places();
  // Laid out first because its size bounds the rest: if the stack resolves to 300 by 200, later
  // layers may take from nothing up to 300 by 200.
  nodes[0] = children_[0]->layout(tree.children[0], text, l);
  Size size = l.resolve(s.width, s.height, nodes[0].size);
  Limits layer(Size{}, size);
  for (size_t i = 1; i < children_.size(); ++i) nodes[i] = children_[i]->layout(tree.children[i], text, layer);
  return Node(size, std::move(list));
}

namespace {

// The index of the topmost child that has an interaction under the cursor, or -1.
long topmost_interactive(std::span<const Element> children, const Tree& tree, Layout layout, Cursor cursor,
                         const Rectangle& viewport) {
  if (!cursor.point) return -1;
  // Counts down without wrapping: the test reads i before lowering it, so index 0 is still visited
  // and an empty stack ends at once.
  for (size_t i = children.size(); i-- > 0;) {
    if (children[i]->mouse_interaction(tree.children[i], layout.child(i), cursor, viewport) != Interaction::None)
      return static_cast<long>(i);
  }
  return -1;
}

}  // namespace

void Stack::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                 Cursor cursor, const Rectangle& viewport) const {
  // With -1 every layer gets the cursor. Otherwise the layers from top upwards keep it, and those
  // above top have already answered None.
  long top = topmost_interactive(children_, tree, layout, cursor, viewport);
  for (size_t i = 0; i < children_.size(); ++i) {
    // Hover shows only on the layer that has the mouse.
    Cursor c = top >= 0 && static_cast<long>(i) < top ? Cursor::unavailable() : cursor;
    children_[i]->draw(tree.children[i], renderer, theme, style, layout.child(i), c, viewport);
  }
}

EventStatus Stack::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                     Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  // A layer with an interaction under the cursor hides it from the layers
  // below; asked only of the layers above one that reads the event, each once.
  bool blocked = false;
  // Layers from this index up have been tested. With three layers where only layer 0 reads the
  // event, the loop tests 2 and then 1 before updating 0, and stops early if 2 blocks.
  size_t untested = children_.size();
  for (size_t i = children_.size(); i-- > 0;) {
    if (!tree.children[i].reads.has(event)) continue;
    while (!blocked && cursor.point && untested > i + 1) {
      --untested;
      blocked = children_[untested]->mouse_interaction(tree.children[untested], layout.child(untested), cursor,
                                                       viewport) != Interaction::None;
    }
    // A blocked layer still gets the event, just without a cursor, so it can notice that the
    // pointer is gone.
    Cursor c = blocked ? Cursor::unavailable() : cursor;
    EventStatus s = children_[i]->update(tree.children[i], event, layout.child(i), c, text, clipboard, shell, viewport);
    if (s == EventStatus::Captured) return s;
  }
  return EventStatus::Ignored;
}

Interaction Stack::mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const {
  for (size_t i = children_.size(); i-- > 0;) {
    Interaction in = children_[i]->mouse_interaction(tree.children[i], layout.child(i), cursor, viewport);
    if (in != Interaction::None) return in;
  }
  return Interaction::None;
}

Node Opaque::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Node child = content_->layout(tree.children[0], text, limits);
  Size s = child.size;
  return node_with_child(s, std::move(child));
}

void Opaque::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                  Cursor cursor, const Rectangle& viewport) const {
  content_->draw(tree.children[0], renderer, theme, style, layout.child(0), cursor, viewport);
}

EventStatus Opaque::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                      Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  EventStatus s = offer(content_, tree.children[0], event, layout.child(0), cursor, text, clipboard, shell, viewport);
  if (s == EventStatus::Captured) return s;
  bool pointer_event = std::holds_alternative<ButtonPressed>(event) || std::holds_alternative<ButtonReleased>(event) ||
                       std::holds_alternative<WheelScrolled>(event) || std::holds_alternative<CursorMoved>(event);
  // The content had its chance first. Pointer events over the bounds stop here even if unused,
  // while others, such as keys, stay ignored and can go on to the layers below.
  if (pointer_event && cursor.is_over(layout.bounds())) return EventStatus::Captured;
  return EventStatus::Ignored;
}

Interaction Opaque::mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const {
  Interaction in = content_->mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
  // Turns an empty spot into Idle, which is enough for a Stack to hide the cursor from the layers
  // below.
  if (in == Interaction::None && cursor.is_over(layout.bounds())) return Interaction::Idle;
  return in;
}

Node Pin::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Limits l = limits.width(width_).height(height_);
  Node child = content_->layout(tree.children[0], text, l.loose());
  child.move_to(at_);
  // The size reaches from the origin to the child's far corner: a child of 100 by 50 pinned at
  // (10, 20) asks for 110 by 70 before the limits apply.
  Size size = l.resolve(width_, height_, Size{at_.x + child.size.width, at_.y + child.size.height});
  return node_with_child(size, std::move(child));
}

void Pin::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
               Cursor cursor, const Rectangle& viewport) const {
  content_->draw(tree.children[0], renderer, theme, style, layout.child(0), cursor, viewport);
}

}  // namespace qirt::gui
