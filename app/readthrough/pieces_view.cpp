/*
 * Turns the state of the read-through into small widgets: start buttons with their cost, an icon
 * button that can be idle, the hint for a start partway into a scene, and a button with a note.
 * The widgets only carry messages for the application to handle, so building them changes no
 * state. Rows are mirrored for Urdu through the flag each function takes or reads from the
 * application.
 */
#include <algorithm>
#include <vector>

#include "app/readthrough/pieces.hpp"
#include "app/readthrough/view_parts.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/script.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/readthrough/casting.hpp"

namespace qirt::readthrough {

std::optional<std::uint64_t> characters_left(const ReadThroughState& state) {
  const Subscription* plan = state.subscription.get();
  if (!plan) return std::nullopt;
  // Both numbers are unsigned, so the comparison comes first: 10,500 used of 10,000 gives 0 where
  // a plain subtraction would wrap to a huge value. With 9,000 used it gives 1,000.
  return plan->character_count >= plan->character_limit ? 0 : plan->character_limit - plan->character_count;
}

// The session must exist, because it is read here without a test. A larger `n` than the session
// has lines is cut down to all of them.
gui::Element start_row(const App& app, std::string_view label, std::uint8_t kind, std::size_t n) {
  const std::span<const ReadingLine> all(app.readthrough.session->lines);
  const auto lines = all.first(std::min(n, all.size()));
  // Counted once and used three times: for the budget test, for enabling the button and for the
  // text beside it.
  const auto count = estimate_characters(app.readthrough, app.editor.script, lines);
  const auto left = characters_left(app.readthrough);
  // Red needs both numbers to be known, so a plan still loading raises no alarm. A cost equal to
  // what is left still fits: 500 left for 500 is not over.
  const bool over_budget = count && left && *left < *count;

  view::ButtonContent button =
      view::ButtonContent::make(app.ui_urdu, kind == 0 ? view::ButtonTone::Primary : view::ButtonTone::Secondary, label);
  button.icon = view::icons::play();
  if (count) button.press(msg::StartReading{kind});
  std::vector<gui::Element> parts;
  parts.push_back(view::button_content(button));
  parts.push_back(coloured(estimate_text(app, lines, count), 12.0f, over_budget ? 21 : 10));
  return mirrored_row(app.ui_urdu, 10.0f, std::move(parts));
}

gui::Element icon_button_or_idle(bool rtl, const gui::SvgHandle& icon, std::string_view tooltip,
                                 std::optional<Message> message) {
  if (message) return view::icon_button_with_tooltip(rtl, icon, tooltip, false, std::move(*message));
  // No press message is set on this button, which is what makes it inert.
  gui::Button<Message> idle = gui::button<Message>(view::tinted_icon(icon, 15.0f, 7));
  idle.padding(5.0f).style(style::pill_button);
  return idle;
}

std::optional<gui::Element> caret_start_hint(const App& app, const ReadingLine& first) {
  const auto& session = app.readthrough.session;
  if (!session || session->lines.empty() || !first.block) return std::nullopt;
  const auto headings = script::scene_heading_indices(app.editor.script.blocks);
  // Finds the nearest heading at or above the first line. With headings at blocks 10 and 40, a
  // reading that starts at block 25 finds 10 and gets the hint, while one that starts at 40 is
  // already at its heading and gets none. A start before the first heading gets none either.
  std::optional<std::size_t> heading;
  for (std::size_t h : headings)
    if (h <= *first.block) heading = h;
  if (!heading || *heading == *first.block) return std::nullopt;

  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  view::ButtonContent top = view::ButtonContent::make(app.ui_urdu, view::ButtonTone::Link, t[ui::slot::from_the_top]);
  top.large = false;
  top.press(msg::StepReadingScene{0});
  std::vector<gui::Element> parts;
  parts.push_back(coloured(t[ui::slot::starts_at_the_caret_partway], 12.0f, 10));
  parts.push_back(view::button_content(top));
  return ui::align_to_start(app.ui_urdu, mirrored_row(app.ui_urdu, 6.0f, std::move(parts)));
}

gui::Element button_with_note(bool rtl, const view::ButtonContent& content, std::string_view note) {
  std::vector<gui::Element> parts;
  parts.push_back(view::button_content(content));
  parts.push_back(ui::label(note, 11.0f, view::palette_colour(10), false));
  return ui::align_to_start(rtl, mirrored_row(rtl, 10.0f, std::move(parts)));
}

}  // namespace qirt::readthrough
