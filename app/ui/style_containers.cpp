/*
 * Builds the fill, border, shadow and text colour of the program's boxes, panels and small marks
 * from the current palette. Styles without parameters are plain functions; the others return a
 * lambda holding copies of their arguments, which reads any palette colours when it is called.
 * `box` assembles each container style, with `line`, `clear` and `shadow_of` supplying the usual
 * borders and shadows. Two functions at the end return bare colours instead of styles, and
 * meter_fill uses one of them.
 */
#include <algorithm>
#include <cmath>

#include "app/ui/style.hpp"

namespace qirt::style {
namespace {

using gui::Background;
using gui::Border;
using gui::Color;
using gui::Radius;
using gui::Shadow;

constexpr float kPill = 999.0f;

const ui::Palette& palette() { return theme::current_palette(); }

// Passing `std::nullopt` as the text colour leaves it unset, so the box names no colour for its
// content. The order of parameters makes each caller decide on text and fill, while border and
// shadow may be left out.
ContainerStyle box(std::optional<Color> text, Background background, Border border = {}, Shadow shadow = {}) {
  ContainerStyle s;
  s.text_color = text;
  s.background = background;
  s.border = border;
  s.shadow = shadow;
  return s;
}

Border line(Color colour, float width, float radius) { return Border{colour, width, Radius(radius)}; }
// The border has no width, but its radius still rounds the corners of the fill.
Border clear(float radius) { return Border{Color::transparent, 0, Radius(radius)}; }
// The factor scales the palette shadow's own alpha, and the cap keeps the result at or below 1.
// With a palette alpha of 0.5, a factor of 1.3 gives 0.65; with 0.8 it would give 1.04 and is held
// at 1. This reads the palette, so call it inside a style's lambda, not while building one.
Shadow shadow_of(float alpha_factor, float dy, float blur) {
  const Color c = palette().shadow;
  return Shadow{c.with_alpha(std::min(c.a * alpha_factor, 1.0f)), {0, dy}, blur};
}

}  // namespace

ContainerStyle card(const Theme&) {
  const ui::Palette& p = palette();
  return box(p.text, p.surface, line(p.border, 1, 8));
}
ContainerStyle card_selected(const Theme&) {
  const ui::Palette& p = palette();
  return box(p.text, p.surface, line(p.accent, 1, 8));
}
ContainerStyle popover(const Theme&) {
  const ui::Palette& p = palette();
  return box(p.text, p.surface, line(p.border_strong, 1, kPill), shadow_of(0.5f, 2, 8));
}
ContainerStyle menu_panel(const Theme&) {
  const ui::Palette& p = palette();
  return box(p.text, p.surface, line(p.edge, 1, 16), shadow_of(1.0f, 12, 36));
}
ContainerStyle modal_sheet(const Theme&) {
  const ui::Palette& p = palette();
  // The strongest and widest shadow among these panels, and the one factor above 1, for which the
  // cap in shadow_of matters.
  return box(p.text, p.surface, line(p.edge, 1, 16), shadow_of(1.3f, 20, 56));
}
ContainerStyle floating_bar(const Theme&) {
  const ui::Palette& p = palette();
  return box(p.text, p.surface, line(p.border, 1, 20), shadow_of(0.7f, 6, 22));
}
ContainerStyle key_cap(const Theme&) {
  const ui::Palette& p = palette();
  // A shadow without blur, 1 px down and in the border's colour, reads as a thicker lower edge,
  // like the side of a key.
  return box(p.text_secondary, p.sunken, line(p.border_strong, 1, 6), Shadow{p.border_strong, {0, 1}, 0});
}
ContainerStyle window_background(const Theme&) { return box(std::nullopt, palette().background); }
ContainerStyle sunken_panel(const Theme&) { return box(std::nullopt, palette().sunken, clear(8)); }
ContainerStyle sunken_text_panel(const Theme&) { return box(palette().text, palette().sunken); }
ContainerStyle outlined_box(const Theme&) { return box(std::nullopt, {}, line(palette().border_strong, 1, 16)); }
ContainerStyle subtle_box(const Theme&) {
  const ui::Palette& p = palette();
  // Tinting with a faint text colour keeps the box visible on light and dark palettes alike,
  // because text contrasts with the background in both.
  return box(std::nullopt, p.text.with_alpha(0.03f), line(p.border, 1, 10));
}
ContainerStyle tint_panel(const Theme&) { return box(std::nullopt, palette().text.with_alpha(0.08f)); }
ContainerStyle option_tray(const Theme&) { return box(std::nullopt, palette().text.with_alpha(0.06f), clear(8)); }
ContainerStyle backdrop(const Theme&) { return box(std::nullopt, palette().backdrop); }
ContainerStyle rule_fill(const Theme&) { return box(std::nullopt, palette().border); }
ContainerStyle accent_block(const Theme&) { return box(std::nullopt, palette().accent, clear(3)); }
ContainerStyle accent_fill_soft(const Theme&) { return box(std::nullopt, palette().accent.with_alpha(0.45f)); }

gui::ContainerStyleFn callout(std::uint8_t kind) {
  return [kind](const Theme&) {
    const ui::Palette& p = palette();
    switch (kind) {
      case 1: return box(p.text, {}, line(p.border, 1, 8));
      case 2: return box(p.text, p.danger.with_alpha(0.07f), line(p.danger.with_alpha(0.35f), 1, 8));
      case 3: return box(p.text, p.accent.with_alpha(0.09f), line(p.accent.with_alpha(0.45f), 1, 8));
      default: return box(p.text, p.surface, line(p.border, 1, 8));
    }
  };
}

gui::ContainerStyleFn board_card(bool selected, bool hovered, bool marked) {
  return [=](const Theme&) {
    const ui::Palette& p = palette();
    // Selection wins over hovering for the fill, but the border is chosen separately, with the
    // mark first. A card that is selected and hovered but not marked gets the pressed fill, a
    // strong 1 px border and a shadow.
    const Color fill = selected ? p.pressed : hovered ? p.surface : p.sunken;
    const Border border = marked ? line(p.accent, 1.5f, 16) : line(hovered ? p.border_strong : p.border, 1, 16);
    return box(p.text, fill, border, selected ? shadow_of(0.9f, 6, 22) : Shadow{});
  };
}

gui::ContainerStyleFn list_item_fill(bool selected, bool hovered, bool highlighted) {
  return [=](const Theme&) {
    const ui::Palette& p = palette();
    // Starts as no fill and takes the first state that holds, so a highlighted row under the
    // pointer shows the full hover colour, not the 40% one.
    Background fill;
    if (selected) fill = p.pressed;
    else if (hovered) fill = p.hover;
    else if (highlighted) fill = p.hover.with_alpha(0.4f);
    // The border is 1 px wide in all states and merely transparent when unselected, so selection
    // does not change its width.
    return box(std::nullopt, fill, line(selected ? p.border_strong : Color::transparent, 1, 8));
  };
}

gui::ContainerStyleFn paper_sheet(Color paper, float shadow_alpha, float blur) {
  // The shadow is black whatever the palette, as the paper colour also comes from the caller and
  // not from the theme.
  return [=](const Theme&) { return box(std::nullopt, paper, clear(2), Shadow{Color{0, 0, 0, shadow_alpha}, {0, 1}, blur}); };
}

gui::ContainerStyleFn count_pill(bool on) {
  return [on](const Theme&) {
    const ui::Palette& p = palette();
    return on ? box(p.on_accent, p.accent, clear(6)) : box(p.text_secondary, p.text.with_alpha(0.07f), clear(6));
  };
}

gui::ContainerStyleFn pill_label(bool selected) {
  return [selected](const Theme&) {
    const ui::Palette& p = palette();
    return selected ? box(p.accent_text, p.accent_wash, clear(kPill)) : box(p.text_secondary, p.hover, clear(kPill));
  };
}

gui::ContainerStyleFn tag_dot(std::optional<ui::TagColour> tag) {
  return [tag](const Theme&) {
    const ui::Palette& p = palette();
    // An absent tag is drawn as a hollow ring. The tagged dot keeps the same 1.25 px border width,
    // only transparent, so the two forms match in geometry.
    if (!tag) return box(std::nullopt, {}, line(p.text_muted, 1.25f, kPill));
    return box(std::nullopt, ui::tag_colour(p, *tag), Border{Color::transparent, 1.25f, Radius(kPill)});
  };
}

gui::ContainerStyleFn tag_stripe(ui::TagColour tag) {
  return [tag](const Theme&) { return box(std::nullopt, ui::tag_colour(palette(), tag), clear(2)); };
}

gui::ContainerStyleFn swatch_circle(Color colour) {
  return [colour](const Theme&) {
    // The faint outline in the text colour keeps a swatch visible when its own colour is close to
    // the background.
    return box(std::nullopt, colour, line(palette().text.with_alpha(0.25f), 1, kPill));
  };
}

gui::ContainerStyleFn swatch(Color colour) {
  return [colour](const Theme&) {
    return box(std::nullopt, colour, clear(2), Shadow{Color::black.with_alpha(0.18f), {0, 1}, 4});
  };
}

gui::ContainerStyleFn ring(bool selected) {
  return [selected](const Theme&) {
    const ui::Palette& p = palette();
    // The selected ring is a thick accent border that leaves a small surface-coloured centre, much
    // like a radio button.
    return box(std::nullopt, p.surface, selected ? line(p.accent, 4.5f, kPill) : line(p.border_strong, 1.5f, kPill));
  };
}

gui::ContainerStyleFn indicator_bar(std::uint8_t state) {
  return [state](const Theme&) {
    const ui::Palette& p = palette();
    const Color fill = state == 0 ? p.accent.with_alpha(0.55f) : state == 1 ? p.accent : p.border_strong;
    return box(std::nullopt, fill, clear(2));
  };
}

gui::ContainerStyleFn heat_cell(float fraction) {
  return [fraction](const Theme&) {
    const ui::Palette& p = palette();
    // NaN fails the test and reads as an empty cell.
    if (fraction > 0.0f) {
      // The 0.25 floor keeps even a tiny fraction visible, and the rest of the range scales up to
      // full strength: 0.2 gives 0.4, and 1 gives 1. The cap holds fractions above 1 to an opaque
      // accent.
      const float alpha = std::min(0.25f + 0.75f * fraction, 1.0f);
      return box(std::nullopt, p.accent.with_alpha(alpha), Border{Color::transparent, 1, Radius(2)});
    }
    return box(std::nullopt, {}, line(p.border_strong, 1, 2));
  };
}

gui::ContainerStyleFn track(float height) {
  // Half the height rounds the ends fully, provided the caller passes the height at which the bar
  // is really drawn.
  return [height](const Theme&) { return box(std::nullopt, palette().border, clear(height / 2)); };
}

gui::ContainerStyleFn meter_fill(float height, std::uint8_t tone) {
  // The tone is turned into a colour inside the lambda, so the meter follows a palette change.
  return [height, tone](const Theme&) { return box(std::nullopt, tone_colour(tone), clear(height / 2)); };
}

gui::ContainerStyleFn bar_segment(Color colour, float radius, bool rounded_bottom) {
  return [=](const Theme&) {
    // Square bottom corners let a segment sit flush on whatever is beneath it.
    const float bottom = rounded_bottom ? radius : 0.0f;
    return box(std::nullopt, colour, Border{Color::transparent, 0, Radius(radius, radius, bottom, bottom)});
  };
}

gui::ContainerStyleFn colour_fill(Color colour) {
  return [colour](const Theme&) { return box(std::nullopt, colour, clear(1)); };
}

gui::ContainerStyleFn list_colour_fill(std::shared_ptr<const std::vector<Color>> list, std::size_t index) {
  // The lambda shares ownership of the list, so the colours live as long as the style does. The
  // null and range checks run on each call: with three entries, index 3 gives no fill instead of
  // reading past the end.
  return [list = std::move(list), index](const Theme&) {
    if (!list || index >= list->size()) return box(std::nullopt, {}, clear(1));
    return box(std::nullopt, (*list)[index], clear(1));
  };
}

gui::ContainerStyleFn marker_strip(bool on) {
  // Both arms are wrapped as Background so that the conditional has one type; an empty one draws
  // no fill.
  return [on](const Theme&) { return box(std::nullopt, on ? Background(palette().accent) : Background(), clear(1)); };
}

gui::ContainerStyleFn selected_fill(bool on) {
  return [on](const Theme&) { return box(std::nullopt, on ? Background(palette().border_strong) : Background()); };
}

// The two quiet tones are slightly see-through, at 90% and 70%, while success, accent and danger
// use the palette colour as it is.
Color tone_colour(std::uint8_t tone) {
  const ui::Palette& p = palette();
  switch (tone) {
    case 1: return p.text_secondary.with_alpha(0.9f);
    case 2: return p.success;
    case 3: return p.accent;
    case 4: return p.danger;
    default: return p.text_muted.with_alpha(0.7f);
  }
}

Color row_fill_colour(bool pressed, bool hovered, bool selected) {
  const ui::Palette& p = palette();
  // The order sets the priority: pressing hides hovering, and either one hides selection.
  if (pressed) return p.pressed;
  if (hovered) return p.hover;
  if (!selected) return p.sunken;
  // A selected row at rest lies 40% of the way from sunken to hover, channel by channel: 0.10 and
  // 0.20 give 0.14. The result is opaque, whatever alpha the two colours carry.
  const Color a = p.sunken, b = p.hover;
  return {a.r + (b.r - a.r) * 0.4f, a.g + (b.g - a.g) * 0.4f, a.b + (b.b - a.b) * 0.4f, 1.0f};
}

}  // namespace qirt::style
