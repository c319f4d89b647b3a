/*
 * Wraps a widget and shows a second one, the tip, in an overlay while the cursor is over the
 * first. update() records hover and cursor in the tree's state, and overlay() later reads them to
 * decide whether a tip exists and where it goes. Child 0 is the wrapped content and takes part in
 * normal layout, drawing and events; child 1 is the tip and is laid out and drawn by
 * TooltipOverlay alone.
 */
#include "qirt/gui/tooltip.hpp"

#include "single_child.hpp"

namespace qirt::gui {

Point place_tooltip(TooltipPosition position, const Rectangle& t, Point cursor, Size s, float gap, Size window) {
  Point p;
  switch (position) {
    case TooltipPosition::Top: p = {t.center().x - s.width / 2, t.y - gap - s.height}; break;
    case TooltipPosition::Bottom: p = {t.center().x - s.width / 2, t.bottom() + gap}; break;
    case TooltipPosition::Left: p = {t.x - gap - s.width, t.center().y - s.height / 2}; break;
    case TooltipPosition::Right: p = {t.right() + gap, t.center().y - s.height / 2}; break;
    case TooltipPosition::FollowCursor: p = {cursor.x - s.width / 2, cursor.y - gap - s.height}; break;
  }
  // Slides the tip back into the window; it does not flip to the other side. A tip 40 wide centred
  // on x = 95 in a window 100 wide moves from 75 to 60. The outer max comes last so that a tip
  // larger than the window keeps its left and top edges in view.
  p.x = std::max(0.f, std::min(p.x, window.width - s.width));
  p.y = std::max(0.f, std::min(p.y, window.height - s.height));
  return p;
}

namespace {

// Borrows the tip element and its tree, so it must be dropped before either is replaced or moved.
class TooltipOverlay final : public Overlay {
 public:
  TooltipOverlay(Element& tip, Tree& tree, Rectangle target, Point cursor, TooltipPosition position, float gap)
      : tip_(tip), tree_(tree), target_(target), cursor_(cursor), position_(position), gap_(gap) {}
  Node layout(TextSystem& text, Size window) override {
    Node n = tip_->layout(tree_, text, Limits(Size{}, window));
    n.move_to(place_tooltip(position_, target_, cursor_, n.size, gap_, window));
    return n;
  }
  void draw(WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout, Cursor cursor) override {
    Rectangle b = layout.bounds();
    // The tip's own bounds serve as viewport, so the area that clips the wrapped widget does not
    // clip the tip.
    tip_->draw(tree_, renderer, theme, style, layout, cursor, b);
  }

 private:
  Element& tip_;
  Tree& tree_;
  Rectangle target_;
  Point cursor_;
  TooltipPosition position_;
  float gap_;
};

}  // namespace

Node Tooltip::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Node child = children_[0]->layout(tree.children[0], text, limits);
  // Copied first, as the child is moved from in the same call.
  Size s = child.size;
  return node_with_child(s, std::move(child));
}

void Tooltip::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                   Cursor cursor, const Rectangle& viewport) const {
  children_[0]->draw(tree.children[0], renderer, theme, style, layout.child(0), cursor, viewport);
}

void Tooltip::operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation) {
  operation.container(nullptr, layout.bounds(), [&](Operation& op) {
    children_[0]->operate(tree.children[0], layout.child(0), text, op);
  });
}

EventStatus Tooltip::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                       Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  State& st = tree.state_as<State>();
  if (std::holds_alternative<CursorMoved>(event) || std::holds_alternative<CursorLeft>(event)) {
    bool over = cursor.is_over(layout.bounds());
    // Redraws when hover changes, and on further moves only if the tip follows the cursor.
    if (over != st.is_hovered || (over && position_ == TooltipPosition::FollowCursor)) shell.request_redraw();
    st.is_hovered = over;
    // An unavailable cursor has no point; the last known one is kept.
    if (cursor.point) st.cursor = *cursor.point;
  }
  return offer(children_[0], tree.children[0], event, layout.child(0), cursor, text, clipboard, shell, viewport);
}

Interaction Tooltip::mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const {
  return children_[0]->mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
}

std::unique_ptr<Overlay> Tooltip::overlay(Tree& tree, Layout layout, TextSystem& text, Vector translation) {
  std::unique_ptr<Overlay> inner = tree.children[0].may_overlay
                                       ? children_[0]->overlay(tree.children[0], layout.child(0), text, translation)
                                       : nullptr;
  const State& st = tree.state_as<State>();
  if (!st.is_hovered || suppressed_) return inner;
  // Layout and stored cursor are in the widget's coordinates; the translation brings both to those
  // of the overlay.
  auto tip = std::make_unique<TooltipOverlay>(children_[1], tree.children[1], layout.bounds().translate(translation),
                                              st.cursor + translation, position_, gap_);
  if (!inner) return tip;
  std::vector<std::unique_ptr<Overlay>> both;
  both.push_back(std::move(inner));
  // Pushed last, so the tip is drawn over an overlay of the content.
  both.push_back(std::move(tip));
  return group_overlays(std::move(both));
}

}  // namespace qirt::gui
