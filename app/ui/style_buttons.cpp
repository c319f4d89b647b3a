/*
 * Turns a button's status, and for some styles a selected flag, into a fill, text colour, border
 * and corner radius taken from the current palette. The plain functions can serve as style
 * functions directly, while those taking `selected` return a lambda that keeps only that flag. The
 * palette is fetched inside each lambda's body, so a style function that a widget holds on to
 * still follows a palette change. Nearly all looks are put together by `make`, and extras such as
 * a shadow are set on its result.
 */
#include "app/ui/style.hpp"

namespace qirt::style {
namespace {

using gui::Background;
using gui::Border;
using gui::Color;
using gui::Radius;

// A corner radius far beyond half the height of an ordinary button, for fully rounded ends.
constexpr float kPill = 999.0f;

const ui::Palette& palette() { return theme::current_palette(); }

// An empty `{}` background means no fill. Callers that give no border get a transparent one of
// zero width, and fields not set here, such as the shadow, keep the toolkit's defaults.
ButtonStyle make(Background background, Color text, float radius, Color border = Color::transparent,
                 float border_width = 0.0f) {
  ButtonStyle s;
  s.background = background;
  s.text_color = text;
  s.border = Border{border, border_width, Radius(radius)};
  return s;
}

// For styles that show hovering and pressing alike. Active and Disabled both give false, so a
// style that relies on this test alone draws a disabled button as a resting one.
bool lifted(ButtonStatus status) { return status == ButtonStatus::Hovered || status == ButtonStatus::Pressed; }

}  // namespace

ButtonStyle primary_button(const Theme&, ButtonStatus status) {
  const ui::Palette& p = palette();
  switch (status) {
    case ButtonStatus::Hovered: return make(p.accent_hover, p.on_accent, 8);
    case ButtonStatus::Pressed: return make(p.accent_pressed, p.on_accent, 8);
    case ButtonStatus::Disabled: return make(p.hover, p.on_accent, 8);
    // Active leaves the switch for the return below, which also gives the function a result for a
    // status outside the named ones.
    case ButtonStatus::Active: break;
  }
  return make(p.accent, p.on_accent, 8);
}

ButtonStyle secondary_button(const Theme&, ButtonStatus status) {
  const ui::Palette& p = palette();
  switch (status) {
    case ButtonStatus::Hovered: return make(p.hover, p.text, 8, p.border_strong, 1);
    case ButtonStatus::Pressed: return make(p.pressed, p.text, 8, p.border_strong, 1);
    // Only the text fades when disabled; the outline stays, so the button keeps its shape on
    // screen.
    case ButtonStatus::Disabled: return make({}, p.text_muted, 8, p.border_strong, 1);
    case ButtonStatus::Active: break;
  }
  return make({}, p.text, 8, p.border_strong, 1);
}

namespace {
// The shared body of ghost_button and pill_button, which differ only in radius. At rest the text
// is the secondary colour, and it rises to the full text colour together with the fill.
ButtonStyle quiet(ButtonStatus status, float radius) {
  const ui::Palette& p = palette();
  switch (status) {
    case ButtonStatus::Hovered: return make(p.hover, p.text, radius);
    case ButtonStatus::Pressed: return make(p.pressed, p.text, radius);
    case ButtonStatus::Disabled: return make({}, p.text_muted, radius);
    case ButtonStatus::Active: break;
  }
  return make({}, p.text_secondary, radius);
}
}  // namespace

ButtonStyle ghost_button(const Theme&, ButtonStatus status) { return quiet(status, 8); }
ButtonStyle pill_button(const Theme&, ButtonStatus status) { return quiet(status, kPill); }

ButtonStyle accent_text_button(const Theme&, ButtonStatus status) {
  const ui::Palette& p = palette();
  // There is no separate disabled look here: Disabled is not lifted, so it gets the unfilled
  // resting style.
  return lifted(status) ? make(p.accent_wash, p.accent_text, 8) : make({}, p.accent_text, 8);
}

ButtonStyle accent_pill_button(const Theme&, ButtonStatus status) {
  const ui::Palette& p = palette();
  switch (status) {
    case ButtonStatus::Hovered: return make(p.accent_hover, p.on_accent, kPill);
    case ButtonStatus::Pressed: return make(p.accent_pressed, p.on_accent, kPill);
    // Disabled shares the resting look, whereas primary_button changes its fill for that status.
    case ButtonStatus::Active:
    case ButtonStatus::Disabled: break;
  }
  return make(p.accent, p.on_accent, kPill);
}

ButtonStyle outlined_pill_button(const Theme&, ButtonStatus status) {
  const ui::Palette& p = palette();
  // The resting pill is filled with the surface colour, while outlined_button has no fill at rest.
  return make(lifted(status) ? p.hover : p.surface, p.text, kPill, p.border_strong, 1);
}

ButtonStyle outlined_button(const Theme&, ButtonStatus status) {
  const ui::Palette& p = palette();
  switch (status) {
    case ButtonStatus::Hovered: return make(p.hover, p.text, 8, p.border, 1);
    case ButtonStatus::Pressed: return make(p.pressed, p.text, 8, p.border, 1);
    case ButtonStatus::Active:
    case ButtonStatus::Disabled: break;
  }
  return make({}, p.text, 8, p.border, 1);
}

ButtonStyle danger_ghost_button(const Theme&, ButtonStatus status) {
  const ui::Palette& p = palette();
  switch (status) {
    // The danger colour shows only under the pointer: at rest the text is secondary, then hovering
    // tints the fill at 12% and pressing at 20%.
    case ButtonStatus::Hovered: return make(p.danger.with_alpha(0.12f), p.danger, kPill);
    case ButtonStatus::Pressed: return make(p.danger.with_alpha(0.2f), p.danger, kPill);
    case ButtonStatus::Disabled: return make({}, p.text_muted, kPill);
    case ButtonStatus::Active: break;
  }
  return make({}, p.text_secondary, kPill);
}

ButtonStyle field_button(const Theme&, ButtonStatus status) {
  const ui::Palette& p = palette();
  // Fill and text are the same in each status; only the border colour answers the pointer.
  return make(p.background, p.text_muted, 8, lifted(status) ? p.border_strong : p.border, 1);
}

ButtonStyle link_button(const Theme&, ButtonStatus status) {
  const ui::Palette& p = palette();
  return make({}, lifted(status) ? p.text : p.text_secondary, 0);
}

ButtonStyle small_ghost_button(const Theme& theme, ButtonStatus status) {
  const ui::Palette& p = palette();
  // The text colour is taken from the toolkit's own text button, asked for its Active look
  // whatever the real status is, so hovering changes the fill alone.
  return make(lifted(status) ? Background(p.hover) : Background(), gui::text_button(theme, ButtonStatus::Active).text_color,
              3);
}

gui::ButtonStyleFn list_row_button(bool selected) {
  return [selected](const Theme&, ButtonStatus status) {
    const ui::Palette& p = palette();
    // Selection is settled before the status is read, so a selected row does not react to hovering
    // or pressing.
    if (selected) return make(p.hover, p.text, 8);
    switch (status) {
      // The selected row's fill at 40% strength, so a hovered row stays distinguishable from the
      // selected one.
      case ButtonStatus::Hovered: return make(p.hover.with_alpha(0.4f), p.text_secondary, 8);
      case ButtonStatus::Pressed: return make(p.pressed, p.text_secondary, 8);
      case ButtonStatus::Active:
      case ButtonStatus::Disabled: break;
    }
    return make({}, p.text_secondary, 8);
  };
}

gui::ButtonStyleFn toggle_chip(bool selected) {
  return [selected](const Theme&, ButtonStatus status) {
    const ui::Palette& p = palette();
    // Unlike a selected list row, a selected chip still responds to the pointer: its accent tint
    // goes to 26% on hover and 32% on press.
    if (selected) {
      switch (status) {
        case ButtonStatus::Hovered: return make(p.accent.with_alpha(0.26f), p.accent_text, kPill);
        case ButtonStatus::Pressed: return make(p.accent.with_alpha(0.32f), p.accent_text, kPill);
        case ButtonStatus::Active:
        case ButtonStatus::Disabled: break;
      }
      return make(p.accent_wash, p.accent_text, kPill);
    }
    switch (status) {
      case ButtonStatus::Hovered: return make(p.hover, p.text_secondary, kPill);
      case ButtonStatus::Pressed: return make(p.pressed, p.text_secondary, kPill);
      case ButtonStatus::Active:
      case ButtonStatus::Disabled: break;
    }
    return make({}, p.text_secondary, kPill);
  };
}

gui::ButtonStyleFn segment(bool selected) {
  return [selected](const Theme&, ButtonStatus status) {
    const ui::Palette& p = palette();
    if (selected) {
      // The unselected style below also has a 1 px border, though transparent, so selecting a
      // segment does not change its border width.
      ButtonStyle s = make(p.raised, p.text, 6, p.edge, 1);
      s.shadow = gui::Shadow{p.shadow.scale_alpha(0.6f), {0, 1}, 3};
      return s;
    }
    // Only hovering fills an unselected segment; pressing looks like rest.
    return make(status == ButtonStatus::Hovered ? Background(p.hover) : Background(), p.text_secondary, 6,
                Color::transparent, 1);
  };
}

gui::ButtonStyleFn option_button(bool selected) {
  return [selected](const Theme&, ButtonStatus status) {
    const ui::Palette& p = palette();
    if (selected) return make(p.accent_wash, p.text, kPill, p.accent, 1);
    // `Color::transparent` stands for no fill here because both arms of the conditional must share
    // a type, and `p.hover` is a colour.
    return make(lifted(status) ? p.hover : Color::transparent, p.text, kPill, p.border_strong, 1);
  };
}

gui::ButtonStyleFn option_segment(bool selected) {
  return [selected](const Theme&, ButtonStatus status) {
    const ui::Palette& p = palette();
    if (selected) return make(p.accent_wash, p.accent_text, kPill, p.accent, 1);
    return make(lifted(status) ? p.hover : p.background, p.text_secondary, kPill, p.border, 1);
  };
}

gui::ButtonStyleFn card_button(bool selected) {
  return [selected](const Theme&, ButtonStatus status) {
    const ui::Palette& p = palette();
    // Fill and border carry separate facts: the fill shows the pointer, and the border shows
    // selection by both colour and width. A selected card under the pointer therefore shows both.
    return make(lifted(status) ? Background(p.hover) : Background(), p.text, 16, selected ? p.accent : p.border,
                selected ? 1.5f : 1.0f);
  };
}

gui::ButtonStyleFn choice_card_button(bool selected) {
  return [selected](const Theme&, ButtonStatus status) {
    const ui::Palette& p = palette();
    ButtonStyle s = make(p.sunken, p.text, 16, selected ? p.accent : p.border, selected ? 1.5f : 1.0f);
    // Only hovering changes this card; pressing falls back to the sunken resting fill.
    if (status == ButtonStatus::Hovered) {
      s.background = p.surface;
      // A selected card keeps its accent border while hovered, so the selection mark is not lost.
      if (!selected) s.border.color = p.border_strong;
    }
    s.snap = true;
    return s;
  };
}

gui::ButtonStyleFn swatch_button(bool selected) {
  return [selected](const Theme&, ButtonStatus status) {
    const ui::Palette& p = palette();
    // The border is 1.5 px wide whether selected or not and only its colour changes, so the ring
    // appears without altering the geometry.
    return make(lifted(status) ? Background(p.hover) : Background(), p.text, kPill,
                selected ? p.text_secondary : Color::transparent, 1.5f);
  };
}

// Kind 2 has no case because it shares the default with unknown values: a kind of 7, say, gives a
// ghost button rather than an error.
gui::ButtonStyleFn button_of_kind(std::uint8_t kind) {
  switch (kind) {
    case 0: return primary_button;
    case 1: return secondary_button;
    case 3: return accent_text_button;
    default: return ghost_button;
  }
}

}  // namespace qirt::style
