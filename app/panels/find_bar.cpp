/*
 * Builds the find and replace panel and the texts in it. The panel holds no state of its own: it
 * is drawn from the query, options and matches in the app, and each control sends a message that
 * changes them for the next pass. The rows follow from the state: the query and the scope are
 * always there, the serial row needs two episodes or more, and the replacement row needs replace
 * mode. The text helpers choose the side a field is aligned to and word the match counts.
 */
#include "app/panels/find_bar.hpp"

#include <algorithm>

#include "app/state/messages/find.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/pickers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/text_field.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/frame_icons.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/switches.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

gui::Element field(const App& app, std::string_view placeholder, const std::string& value, const char* id,
                   bool replacement) {
  TextField f(find_placeholder(placeholder), value);
  f.id(gui::WidgetId(id)).size(14).line_height(gui::LineHeight::relative(2.2f)).padding(gui::Padding{1, 8, 1, 8});
  // The alignment follows the typed value, not the placeholder, so the text can change sides as
  // the first letters come in.
  f.width(gui::Length::fill()).style(style::text_input).alignment(find_field_alignment(value, app.ui_urdu));
  // The two fields differ in their message: one changes the replacement, the other the query.
  if (replacement) f.on_input([](std::string t) -> Message { return msg::ReplaceTextChanged{std::move(t)}; });
  else f.on_input([](std::string t) -> Message { return msg::FindQueryChanged{std::move(t)}; });
  return f;
}

gui::Element caption_toggle(const App& app, std::string_view label, bool on, Message message, std::string_view tip) {
  // The label's colour and the chip's style both follow the on state, so they have to be given the
  // same flag.
  gui::Button<Message> b = gui::button<Message>(ui::colored_text(label, 12, palette_colour(on ? 8 : 10)));
  b.padding(gui::Padding{3, 6, 3, 6}).style(style::toggle_chip(on)).on_press(std::move(message));
  return with_tooltip(app.ui_urdu, gui::Element(std::move(b)), tip, std::nullopt, TooltipPosition::Bottom);
}

// The message carries all three options at once, so a toggle passes its own value flipped and the
// other two as they stand. The first two are both bool, and swapping them would still compile.
Message options(bool whole, bool match_case, std::uint8_t scope) {
  return msg::SetFindOptions{std::uint8_t(whole), std::uint8_t(match_case), scope};
}

}  // namespace

std::string find_count_text(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(app.find_matches.size(), UINT32_MAX));
  // An empty query shows nothing, while a query without a hit says so.
  if (count == 0) return app.find_query.empty() ? std::string() : std::string(t[ui::slot::no_matches]);
  // The current match counts from 0: index 2 among 9 matches reads as 3 of 9. An index left over
  // from a longer list falls through to the plain count.
  if (app.find_current && *app.find_current < app.find_matches.size())
    return i18n::n_of_m(t, app.ui_urdu, static_cast<std::uint32_t>(*app.find_current + 1), count);
  return i18n::format_count(app.ui_urdu, count);
}

std::string find_placeholder(std::string_view text) {
  // The thin spaces come first in reading order, which puts them at the right edge of a
  // right-to-left text.
  if (lang::base_direction(text) == BaseDirection::RightToLeft) return "\u2009\u2009\u2009" + std::string(text);
  return std::string(text);
}

FieldAlignment find_field_alignment(std::string_view text, bool urdu_interface) {
  switch (lang::base_direction(text)) {
    case BaseDirection::RightToLeft: return FieldAlignment::Right;
    case BaseDirection::LeftToRight: return FieldAlignment::Left;
    case BaseDirection::Neutral: break;
  }
  // Reached only without a clear direction. "12" goes left even in the Urdu interface, while an
  // empty field or bare punctuation takes the interface's side. Testing single bytes is enough,
  // since in UTF-8 a byte in this range is an ASCII digit and not part of a longer character.
  if (std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return FieldAlignment::Left;
  return urdu_interface ? FieldAlignment::Right : FieldAlignment::Left;
}

std::string other_episodes_text(const App& app) {
  std::uint64_t total = 0;
  std::vector<std::string> numbers;
  for (const auto& [position, count] : app.find_episode_counts) {
    // Episodes without a match are left out of the list of numbers as well as the total. Counts of
    // 2, 0 and 3 at positions 0, 1 and 2 give 5 in episodes 1 and 3.
    if (count == 0) continue;
    total += count;
    const auto number = static_cast<std::uint32_t>(std::min<std::uint64_t>(position + 1, UINT32_MAX));
    numbers.push_back(i18n::format_count(app.ui_urdu, number));
  }
  if (total == 0) return {};
  // The last argument tells whether two episodes or more are named, which the wording depends on,
  // whatever the number of matches.
  return i18n::more_in_episode(ui::ui_text(app.ui_urdu), app.ui_urdu,
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UINT32_MAX)),
                               join_names(numbers, app.ui_urdu), numbers.size() >= 2);
}

gui::Element find_bar(const App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const bool whole = app.find_whole_words, match_case = app.find_match_case;
  const std::uint8_t scope = app.find_scope;
  std::vector<gui::Element> first;
  first.push_back(tinted_icon(icons::magnifier(), 15, 10));
  first.push_back(field(app, t[ui::slot::find], app.find_query, "find-input", false));
  first.push_back(ui::colored_text(find_count_text(app), 12, palette_colour(10)));
  // Each toggle sends the opposite of its own flag together with the present scope.
  first.push_back(caption_toggle(app, "Aa", match_case, options(whole, !match_case, scope), t[ui::slot::match_case]));
  first.push_back(caption_toggle(app, "ab|", whole, options(!whole, match_case, scope), t[ui::slot::whole_words]));
  // The step is relative to the current match: -1 goes back and 1 goes forward.
  first.push_back(sized_icon_button(icons::chevron_up(), 2, Message(msg::GoToMatch{-1})));
  first.push_back(sized_icon_button(icons::chevron_down(), 2, Message(msg::GoToMatch{1})));
  first.push_back(sized_icon_button(icons::cross(), 2, Message(MessageTag::CloseFind)));
  const std::vector<ui::OptionItem<std::uint8_t>> scopes = {{0, std::string(t[ui::slot::all])},
                                                            {1, std::string(t[ui::slot::dialogue])},
                                                            {2, std::string(t[ui::slot::action])},
                                                            {3, std::string(t[ui::slot::headings])},
                                                            {4, std::string(t[ui::slot::names])}};
  std::vector<gui::Element> second;
  // As wide as the magnifier above, so the picker starts level with the search field.
  second.push_back(gui::fixed_space(15, 0));
  second.push_back(ui::find_scope_picker(urdu, scopes, scope, whole, match_case));
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(6).width(gui::Length::fill());
  column.push(ui::mirrored_fill_row(urdu, 6, std::move(first))).push(ui::mirrored_fill_row(urdu, 6, std::move(second)));
  if (app.serial && app.serial->before.size() + app.serial->after.size() + 1 >= 2) {
    std::vector<gui::Element> every;
    every.push_back(gui::fixed_space(15, 0));
    every.push_back(toggle_find_every_episode(app.find_every_episode));
    every.push_back(ui::colored_text(t[ui::slot::every_episode], 12, palette_colour(9)));
    // Takes up the free width, so the count of the other episodes stands at the row's far end.
    every.push_back(gui::horizontal_space());
    const std::string others = other_episodes_text(app);
    if (others.empty()) every.push_back(gui::fixed_space(0, 0));
    else every.push_back(ui::colored_text(others, 12, palette_colour(10)));
    column.push(ui::mirrored_fill_row(urdu, 8, std::move(every)));
  }
  // Mode 1 adds the replacement row; the rest of the panel is the same as for a plain search.
  if (app.find_mode == 1) {
    std::vector<gui::Element> replace;
    replace.push_back(tinted_icon(icons::pencil(), 15, 10));
    replace.push_back(field(app, t[ui::slot::replace_with], app.find_replacement, "replace-input", true));
    replace.push_back(button_content(
        ButtonContent::make(urdu, ButtonTone::Secondary, t[ui::slot::replace]).press(Message(MessageTag::ReplaceMatch))));
    replace.push_back(button_content(
        ButtonContent::make(urdu, ButtonTone::Primary, t[ui::slot::replace_all]).press(Message(MessageTag::ReplaceAll))));
    column.push(ui::mirrored_fill_row(urdu, 6, std::move(replace)));
  }
  gui::Container panel{gui::Element(std::move(column))};
  panel.width(gui::Length::fixed(420)).padding(gui::Padding{8, 12, 8, 12}).style(style::floating_bar);
  // Only the panel is made opaque. The layer around it fills the whole area just to place it, and
  // must not be opaque too, or it would cover the pages.
  gui::Container layer{gui::Element(gui::opaque(gui::Element(std::move(panel))))};
  layer.width(gui::Length::fill()).height(gui::Length::fill()).padding(16);
  // The panel stands at the trailing side of the reading direction: left in Urdu, right otherwise.
  layer.align_x(urdu ? gui::Alignment::Start : gui::Alignment::End);
  return layer;
}

}  // namespace qirt::view
