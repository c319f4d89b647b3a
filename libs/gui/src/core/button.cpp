/*
 * Wraps one content widget as a button: it sizes itself around the content, picks its look from
 * the cursor and press state, and turns left clicks into press(). Events are offered to the
 * content first, and the button acts on those the content did not capture. The pressed and hovered
 * flags live in the tree's State, where update() writes them and status() reads the pressed one
 * for drawing.
 */
#include "qirt/gui/button.hpp"

#include "single_child.hpp"

#include "qirt/gui/container.hpp"

namespace qirt::gui {

// A shrinking button with filling content reports itself as filling, so its parent gives it a
// share of the space.
Sizing ButtonBase::size_hint() const {
  Sizing inner = content_->size_hint();
  return {width_.fluid_with(inner.width), height_.fluid_with(inner.height)};
}

Node ButtonBase::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Limits l = limits.width(width_).height(height_);
  // Loosened limits let the content be smaller than a button of fixed size.
  Node child = content_->layout(tree.children[0], text, l.shrink(padding_).loose());
  Size size = l.resolve(width_, height_, child.size.expand(padding_.horizontal(), padding_.vertical()));
  // Padding gives way when the button is too small: content 90 wide in a width of 100 leaves 10,
  // so 10 on each side becomes 5.
  Padding p = padding_.fit(child.size, size);
  child.move_to({p.left, p.top});
  return node_with_child(size, std::move(child));
}

ButtonStatus ButtonBase::status(const Tree& tree, Layout layout, Cursor cursor) const {
  if (!enabled()) return ButtonStatus::Disabled;
  bool over = cursor.is_over(layout.bounds());
  // A held button whose cursor has moved off falls through to Active, showing that a release there
  // will not press.
  if (over && tree.state_as<State>().is_pressed) return ButtonStatus::Pressed;
  return over ? ButtonStatus::Hovered : ButtonStatus::Active;
}

void ButtonBase::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                      Cursor cursor, const Rectangle& viewport) const {
  Rectangle bounds = layout.bounds();
  ButtonStyle s = style_(theme, status(tree, layout, cursor));
  if (s.background.kind != Background::Kind::None || s.border.width > 0 || s.shadow.color.a > 0)
    renderer.fill_quad(Quad{s.snap ? renderer.snap(bounds) : bounds, s.border, s.shadow}, s.background);
  TextStyle inner = style;
  inner.color = s.text_color;
  if (clip_) {
    auto visible = bounds.intersection(viewport);
    // Leaves before push_clip, so pushes and pops stay paired.
    if (!visible) return;
    renderer.push_clip(*visible);
    content_->draw(tree.children[0], renderer, theme, inner, layout.child(0), cursor, *visible);
    renderer.pop_clip();
  } else {
    content_->draw(tree.children[0], renderer, theme, inner, layout.child(0), cursor, viewport);
  }
}

EventStatus ButtonBase::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                          Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  EventStatus s = offer(content_, tree.children[0], event, layout.child(0), cursor, text, clipboard, shell, viewport);
  // A click taken by the content, such as a nested button, leaves this button's state alone.
  if (s == EventStatus::Captured) return s;
  State& st = tree.state_as<State>();
  if (const auto* p = std::get_if<ButtonPressed>(&event); p && p->button == MouseButton::Left) {
    if (enabled() && cursor.is_over(layout.bounds())) {
      st.is_pressed = true;
      shell.request_redraw();
      return EventStatus::Captured;
    }
  } else if (const auto* r = std::get_if<ButtonReleased>(&event); r && r->button == MouseButton::Left) {
    // A release ends the press wherever the cursor is, but counts as a click only over the button.
    // It is captured either way, since it belongs to the press captured earlier.
    if (enabled() && st.is_pressed) {
      st.is_pressed = false;
      shell.request_redraw();
      if (cursor.is_over(layout.bounds())) press(shell);
      return EventStatus::Captured;
    }
    // Clears a press whose button was disabled before the release; otherwise it would look pressed
    // once enabled again.
    st.is_pressed = false;
  } else if (std::holds_alternative<CursorMoved>(event) || std::holds_alternative<CursorLeft>(event)) {
    // Hover changes the look; a redraw shows it without a rebuild.
    bool over = cursor.is_over(layout.bounds());
    if (over != st.is_hovered) {
      st.is_hovered = over;
      // The flag is tracked while disabled too, but the look does not depend on it then.
      if (enabled()) shell.request_redraw();
    }
  }
  return EventStatus::Ignored;
}

Interaction ButtonBase::mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                          const Rectangle& viewport) const {
  Interaction in = content_->mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
  if (in != Interaction::None) return in;
  if (enabled() && cursor.is_over(layout.bounds())) return Interaction::Pointer;
  return Interaction::None;
}

}  // namespace qirt::gui
