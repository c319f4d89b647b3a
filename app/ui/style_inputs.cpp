/*
 * Styles text fields, the note editor, togglers and scrollbars from the palette in force at each
 * call. The framed text field and the note editor share one border rule, so their hover and focus
 * outlines match, while the bare field draws no frame.
 */
#include "app/ui/style.hpp"

namespace qirt::style {
namespace {

using gui::Border;
using gui::Color;
using gui::Radius;
using Kind = gui::TextInputStatus::Kind;

const ui::Palette& palette() { return theme::current_palette(); }

// The width and radius stay fixed and only the colour changes, so focusing a field does not shift
// its outline.
Border input_border(gui::TextInputStatus status) {
  const ui::Palette& p = palette();
  switch (status.kind) {
    case Kind::Hovered: return {p.border_strong, 1, Radius(8)};
    case Kind::Focused: return {p.accent_focus, 1, Radius(8)};
    case Kind::Active:
    case Kind::Disabled: break;
  }
  return {p.border, 1, Radius(8)};
}

}  // namespace

gui::TextInputStyle text_input(const Theme&, gui::TextInputStatus status) {
  const ui::Palette& p = palette();
  return {p.sunken, input_border(status), p.text_muted, p.text_muted, p.text, p.accent_selection};
}

gui::TextEditorStyle note_editor(const Theme&, gui::TextEditorStatus status) {
  const ui::Palette& p = palette();
  return {p.sunken, input_border(status), p.text_muted, p.text, p.accent_selection};
}

gui::TextInputStyle bare_text_input(const Theme&, gui::TextInputStatus status) {
  const ui::Palette& p = palette();
  // With no frame or fill to change, the bare field shows that it is disabled by muting its value.
  const Color value = status.kind == Kind::Disabled ? p.text_muted : p.text;
  return {Color::transparent, Border{Color::transparent, 0, Radius(0)}, p.text_muted, p.text_muted, value,
          p.accent_selection};
}

gui::TogglerStyle toggler(const Theme&, gui::TogglerStatus status) {
  const ui::Palette& p = palette();
  gui::TogglerStyle s;
  // A disabled toggler always looks untoggled.
  if (status.is_toggled && status.kind != gui::TogglerStatus::Kind::Disabled) {
    s.background = p.accent;
    s.foreground = p.on_accent;
  } else {
    // The off state needs an outline to stand out; the on state leaves the border fields at their
    // defaults.
    s.background = p.pressed;
    s.background_border_width = 1;
    s.background_border_color = p.border_strong;
    s.foreground = p.text_secondary;
  }
  s.foreground_border_color = Color::transparent;
  s.text_color = p.text;
  s.padding_ratio = 0.18f;
  return s;
}

gui::ScrollableStyle scrollable(const Theme&, gui::ScrollableStatus status) {
  const ui::Palette& p = palette();
  gui::ScrollableStyle s;
  // True for any kind other than the resting one, which the toolkit calls Active, so the thumb is
  // at full strength during interaction and at 60% otherwise.
  const bool active = status.kind != gui::ScrollableStatus::Kind::Active;
  const gui::Scroller thumb{active ? p.border_strong : p.border_strong.with_alpha(0.6f),
                            Border{Color::transparent, 0, Radius(4)}};
  // Both rails are left without a fill or border of their own, so only the thumb is drawn.
  s.vertical_rail = gui::Rail{{}, {}, thumb};
  s.horizontal_rail = gui::Rail{{}, {}, thumb};
  s.auto_scroll = gui::AutoScrollStyle{p.surface, Border{p.border_strong, 1, Radius(999)}, {}, p.text_secondary};
  return s;
}

}  // namespace qirt::style
