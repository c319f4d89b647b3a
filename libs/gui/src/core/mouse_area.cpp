/*
 * Wraps a single content widget and turns pointer events over its bounds into messages through
 * fire and fire_move. The content is offered each event first, and an event it captures stops
 * there, before the hover or click handling. Hover, the last pointer position and the click
 * history live in the tree's State, so they carry over from one event to the next.
 */
#include "qirt/gui/mouse_area.hpp"

#include "single_child.hpp"

namespace qirt::gui {

Node MouseAreaBase::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Node child = content_->layout(tree.children[0], text, limits);
  Size s = child.size;
  return node_with_child(s, std::move(child));
}

void MouseAreaBase::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style,
                         Layout layout, Cursor cursor, const Rectangle& viewport) const {
  content_->draw(tree.children[0], renderer, theme, style, layout.child(0), cursor, viewport);
}

EventStatus MouseAreaBase::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                             Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  EventStatus s = offer(content_, tree.children[0], event, layout.child(0), cursor, text, clipboard, shell, viewport);
  // A captured move also skips the hover bookkeeping below, so Enter or Exit waits for the next
  // move that the content leaves alone.
  if (s == EventStatus::Captured) return s;
  State& st = tree.state_as<State>();
  Rectangle b = layout.bounds();
  bool over = cursor.is_over(b);
  if (std::holds_alternative<CursorMoved>(event) || std::holds_alternative<CursorLeft>(event)) {
    if (over != st.is_hovered) {
      st.is_hovered = over;
      fire(shell, over ? Kind::Enter : Kind::Exit);
    }
    // last_position is in the coordinates of the cursor, while the message carries the offset from
    // the area's corner: an area at x 100 with the pointer at x 130 reports 30.
    if (over && cursor.point != st.last_position) {
      st.last_position = cursor.point;
      Point local{cursor.point->x - b.x, cursor.point->y - b.y};
      fire_move(shell, local);
    }
    // Moves and leaves are never captured here, whatever messages they fired.
    return EventStatus::Ignored;
  }
  if (!over) return EventStatus::Ignored;
  bool captured = false;
  if (const auto* p = std::get_if<ButtonPressed>(&event)) {
    if (p->button == MouseButton::Left) {
      captured |= fire(shell, Kind::Press);
      // The click history is fed on every left press over the area, whether or not Press was
      // captured. The second press of a double click thus fires Press first and DoubleClick after
      // it.
      if (st.clicks.press(MouseButton::Left, *cursor.point, shell.now(), shell.click_settings()) == ClickKind::Double)
        captured |= fire(shell, Kind::DoubleClick);
    } else if (p->button == MouseButton::Right) {
      captured |= fire(shell, Kind::RightPress);
    }
  } else if (const auto* r = std::get_if<ButtonReleased>(&event); r && r->button == MouseButton::Left) {
    captured |= fire(shell, Kind::Release);
  }
  return captured ? EventStatus::Captured : EventStatus::Ignored;
}

Interaction MouseAreaBase::mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                             const Rectangle& viewport) const {
  Interaction in = content_->mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
  // The content's own pointer look wins; the area's applies only where the content asks for none.
  if (in == Interaction::None && interaction_ && cursor.is_over(layout.bounds())) return *interaction_;
  return in;
}

}  // namespace qirt::gui
