/*
 * Builds the controls along the window's foot: the format bar with element kind, keyboard and
 * emphasis, and the zoom group with an optional status text. Both are built in two steps. The app
 * is first read into a small comparable record, then a builder that sees nothing but that record
 * makes the widgets, so whatever a builder shows must be in its record or it goes stale. In narrow
 * windows the format bar shares a row with the zoom group; floating_format_bar centres the same
 * bar in a layer of its own.
 */
#include "app/panels/bottom_bar.hpp"

#include <algorithm>
#include <cmath>

#include "app/editing/title_page.hpp"
#include "app/panels/footer.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/kind_labels.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

// What the zoom group and the format bar show, read from the app before they
// are built: each is built again only when one of its facts changed.
struct ZoomFacts {
  bool urdu = false;
  std::optional<std::string> status;  // where the writer is, while the sidebar is away
  std::string percent;
  // The builders call palette_colour without naming a look. The look is kept here so that a change
  // of theme makes the records differ and the colours are drawn afresh.
  theme::Look look;
  bool operator==(const ZoomFacts&) const = default;
};

// While a title field is edited, kind and the three emphasis flags stay at their defaults, so they
// cannot cause a rebuild of a bar that does not show them.
struct FormatFacts {
  bool urdu = false, title_field = false, urdu_keys = false;
  std::string kind;
  bool bold = false, italic = false, underline = false;
  theme::Look look;
  bool operator==(const FormatFacts&) const = default;
};

gui::Element thin_rule(float height) {
  gui::Container rule(gui::space(gui::Length::fixed(1), gui::Length::fixed(height)));
  rule.style(style::rule_fill);
  return rule;
}

// The local static makes the handle on the first call, and later calls return that same handle.
const gui::SvgHandle& minus_icon() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M5.5 10H14.5\"/>");
  return h;
}

const gui::SvgHandle& keyboard_icon() {
  static const gui::SvgHandle h = stroked_icon(
      "<rect x=\"2.75\" y=\"5.25\" width=\"14.5\" height=\"9.5\" rx=\"2\"/>"
      "<path d=\"M5.5 8h.01M8.5 8h.01M11.5 8h.01M14.5 8h.01M6.5 11.5h7\"/>");
  return h;
}

gui::Element icon_button(const gui::SvgHandle& icon, Message message) {
  gui::Button<Message> b = gui::button<Message>(tinted_icon(icon, 15, 9));
  b.padding(6).style(style::ghost_button).on_press(std::move(message));
  return b;
}

// The status, when present, comes first with a rule after it; without it the group starts at the
// minus button. The order is mirrored for Urdu.
gui::Element zoom_group(const ZoomFacts& f) {
  const bool urdu = f.urdu;
  std::vector<gui::Element> parts;
  if (f.status) {
    gui::Container status{gui::Element(ui::colored_text(*f.status, 12, palette_colour(9)))};
    status.padding(gui::Padding{0, 10, 0, 10});
    parts.push_back(gui::Element(std::move(status)));
    parts.push_back(thin_rule(16));
  }
  // Zoom steps are factors, not amounts. Minus sends the reciprocal of plus, so 100 % goes to 110
  // % and one step back returns to 100 %.
  parts.push_back(icon_button(minus_icon(), Message(msg::ZoomBy{1.0f / 1.1f})));
  gui::Container percent_box{gui::Element(ui::colored_text(f.percent, 12, palette_colour(9)))};
  percent_box.width(gui::Length::fill()).height(gui::Length::fill()).center();
  // The percentage is itself a button that resets the zoom. Its fixed width of 44 px keeps plus
  // and minus in place as the digits change.
  gui::Button<Message> percent = gui::button<Message>(gui::Element(std::move(percent_box)));
  percent.width(gui::Length::fixed(44)).height(gui::Length::fixed(28)).padding(0).style(style::ghost_button);
  percent.on_press(Message(MessageTag::ResetZoom));
  parts.push_back(gui::Element(std::move(percent)));
  parts.push_back(icon_button(icons::plus(), Message(msg::ZoomBy{1.1f})));
  gui::Container box{ui::mirrored_row(urdu, 2, std::move(parts))};
  box.height(gui::Length::fixed(36)).padding(gui::Padding{0, 4, 0, 4}).center_y().style(style::floating_bar);
  return box;
}

gui::Element kind_picker(const FormatFacts& f) {
  const bool urdu = f.urdu;
  const std::string_view name = f.kind;
  std::vector<gui::Element> parts;
  parts.push_back(ui::nudge_text(name, ui::colored_text(name, 12, palette_colour(8))));
  parts.push_back(tinted_icon(icons::chevron_down(), 12, 10));
  // The stretching space pushes the key badge to the far end. With the button fixed at 176 px, a
  // longer or shorter kind name does not move the controls beside it.
  parts.push_back(gui::horizontal_space());
  parts.push_back(ui::badge("⇥"));
  gui::Flex row = gui::Flex(gui::Axis::Horizontal, {});
  row.push(ui::mirrored_row(urdu, 8, std::move(parts))).width(gui::Length::fill());
  gui::Container inner{gui::Element(std::move(row))};
  inner.width(gui::Length::fill()).height(gui::Length::fill()).center_y();
  gui::Button<Message> b = gui::button<Message>(gui::Element(std::move(inner)));
  b.width(gui::Length::fixed(176)).height(gui::Length::fixed(28)).padding(gui::Padding{0, 10, 0, 10});
  b.style(style::ghost_button).on_press(Message(MessageTag::ToggleElementMenu));
  return b;
}

// Shows both keyboards side by side and marks the one in use: \"Ab\" while on is false, the Urdu
// label while it is true. The third argument of each label is therefore the opposite of the
// other's.
gui::Element keyboard_button(bool urdu, bool on) {
  std::vector<gui::Element> parts;
  parts.push_back(tinted_icon(keyboard_icon(), 15, on ? 19 : 10));
  parts.push_back(keyboard_badge_label(on, "Ab", !on));
  parts.push_back(keyboard_badge_label(on, "اب", on));
  gui::Container inner{ui::mirrored_row(urdu, 6, std::move(parts))};
  inner.height(gui::Length::fill()).center_y();
  gui::Button<Message> b = gui::button<Message>(gui::Element(std::move(inner)));
  b.width(gui::Length::fixed(86)).height(gui::Length::fixed(28)).padding(gui::Padding{0, 10, 0, 10});
  b.style(style::toggle_chip(on)).on_press(Message(MessageTag::TogglePhoneticKeyboard));
  const ui::UiText& t = ui::ui_text(urdu);
  return with_tooltip(urdu, gui::Element(std::move(b)), t[ui::slot::urdu_phonetic_keyboard], std::string("⇧U"),
                      TooltipPosition::Top);
}

}  // namespace

std::string bottom_status_text(const App& app) {
  return page_position_text(app) + (app.ui_urdu ? "  |  " : "   ·   ") + word_count_text(app);
}

// The zoom is a factor, so 1.1 is multiplied by 100 and rounded to 110 before it is formatted for
// the language.
std::string zoom_percent_text(const App& app) {
  return i18n::format_percent(app.ui_urdu, i18n::round_to_count(main::effective_zoom(app) * 100.0f));
}

// bit must be 1 for bold, 256 for italic or 65536 for underline; it picks the letter's look, the
// flag in the message and the widget id. Any other value would set no flag and take the underline
// id. active changes the colours only, while the press sends the same toggle either way.
gui::Element format_button(bool urdu, std::uint32_t bit, bool active, std::string_view name, std::string_view key) {
  gui::Text letter = ui::colored_text(key, 15, palette_colour(active ? 19 : 9));
  gui::Font font = ui::figtree(bit == 1 ? gui::Font::Weight::Bold : gui::Font::Weight::Medium);
  if (bit == 256) font.style = gui::Font::Style::Italic;
  letter.font(font);
  gui::Flex glyph(gui::Axis::Vertical, {});
  glyph.align(gui::Alignment::Center).push(gui::Element(std::move(letter)));
  // The underline is a strip of 9 by 1 px set below the letter in the same colour, not a property
  // of the font.
  if (bit == 65536) {
    gui::Container line(gui::space(gui::Length::fixed(9), gui::Length::fixed(1)));
    line.style(style::colour_fill(palette_colour(active ? 19 : 9)));
    glyph.push(gui::Element(std::move(line)));
  }
  gui::Container centred{gui::Element(std::move(glyph))};
  centred.width(gui::Length::fill()).center_x();
  gui::Button<Message> b = gui::button<Message>(gui::Element(std::move(centred)));
  b.width(gui::Length::fixed(28)).padding(gui::Padding{4, 0, 4, 0}).style(style::toggle_chip(active));
  b.on_press(Message(msg::ToggleEmphasis{std::uint8_t(bit == 1), std::uint8_t(bit == 256), std::uint8_t(bit == 65536)}));
  const char* id = bit == 1 ? "format-bold" : bit == 256 ? "format-italic" : "format-underline";
  // The id sits on a container around the button, inside the tooltip wrapper.
  gui::Container with_id{gui::Element(std::move(b))};
  with_id.id(gui::WidgetId(id));
  return with_tooltip(urdu, gui::Element(std::move(with_id)), name, std::string(key), TooltipPosition::Top);
}

gui::Element keyboard_badge_label(bool urdu_keys, std::string_view text, bool names_keyboard_in_use) {
  // The label not in use gets colour 10. The one in use gets 19 when the Urdu keyboard is on,
  // matching the icon in keyboard_button, and 8 when it is off.
  const std::size_t colour = !names_keyboard_in_use ? 10 : urdu_keys ? 19 : 8;
  gui::Text label = ui::colored_text(text, 12, palette_colour(colour));
  if (names_keyboard_in_use) label.font(ui::figtree(gui::Font::Weight::Semibold));
  return ui::nudge_element(text, gui::Element(std::move(label)));
}

namespace {

// Gets its facts from format_bar through gui::lazy and must not read the app, since a change there
// would not bring about a rebuild.
gui::Element format_bar_of(const FormatFacts& f) {
  const bool urdu = f.urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> parts;
  // A title field being edited has no kind and no emphasis of the script's:
  // only the keyboard button stays.
  if (f.title_field) {
    parts.push_back(keyboard_button(urdu, f.urdu_keys));
  } else {
    parts.push_back(kind_picker(f));
    parts.push_back(thin_rule(18));
    parts.push_back(keyboard_button(urdu, f.urdu_keys));
    parts.push_back(thin_rule(18));
    parts.push_back(format_button(urdu, 1, f.bold, t[ui::slot::bold], "B"));
    parts.push_back(format_button(urdu, 256, f.italic, t[ui::slot::italic], "I"));
    parts.push_back(format_button(urdu, 65536, f.underline, t[ui::slot::underline], "U"));
  }
  gui::Container box{ui::mirrored_row(urdu, 4, std::move(parts))};
  box.height(gui::Length::fixed(44)).padding(gui::Padding{0, 8, 0, 8}).center_y().style(style::floating_bar);
  return box;
}

}  // namespace

gui::Element format_bar(const App& app) {
  FormatFacts f;
  f.urdu = app.ui_urdu, f.urdu_keys = app.urdu_keys;
  // A non-null field means the caret's kind and the selection's emphasis are neither read nor
  // shown.
  f.title_field = title_page::edited_field(app) != nullptr;
  if (!f.title_field) {
    f.kind = std::string(view::kind_name(editor::current_kind(app.editor), f.urdu));
    const Emphasis e = editor::selection_emphasis(app.editor);
    f.bold = e.bold, f.italic = e.italic, f.underline = e.underline;
  }
  f.look = theme::current_look();
  return gui::lazy(std::move(f), format_bar_of);
}

// Fills the whole layer and aligns the row to its bottom edge. The zoom group comes last, and the
// stretching space before it keeps it at the far end whether or not the format bar is there.
gui::Element bottom_bar(const App& app) {
  std::vector<gui::Element> parts;
  // At this width or above the row leaves the format bar out, so that it does not appear twice
  // beside floating_format_bar.
  if (app.window_width < floating_format_bar_width) parts.push_back(format_bar(app));
  parts.push_back(gui::horizontal_space());
  ZoomFacts zoom{app.ui_urdu, std::nullopt, zoom_percent_text(app), theme::current_look()};
  // The status is filled in when the rail is hidden or focus mode is on; otherwise it stays empty,
  // and typing that changes the word count leaves the record equal.
  if (!app.rail_shown || app.focus_mode) zoom.status = bottom_status_text(app);
  parts.push_back(gui::lazy(std::move(zoom), zoom_group));
  gui::Flex row = gui::Flex(gui::Axis::Horizontal, {});
  row.push(ui::mirrored_row(app.ui_urdu, 8, std::move(parts))).width(gui::Length::fill());
  gui::Container layer{gui::Element(std::move(row))};
  layer.width(gui::Length::fill()).height(gui::Length::fill()).padding(gui::Padding{18, 22, 18, 22});
  layer.align_y(gui::Alignment::End);
  return layer;
}

// Uses the same padding and bottom alignment as bottom_bar, so the two layers keep the same
// distance from the window's edge. It does not check the window's width itself; that choice is
// left to the caller.
gui::Element floating_format_bar(const App& app) {
  gui::Container layer{format_bar(app)};
  layer.width(gui::Length::fill()).height(gui::Length::fill()).padding(gui::Padding{18, 22, 18, 22});
  layer.align_y(gui::Alignment::End).center_x();
  return layer;
}

}  // namespace qirt::view
