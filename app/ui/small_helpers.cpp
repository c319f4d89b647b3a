/*
 * Provides small view helpers: a scan that stops at the first Arabic-script character, a toggler
 * style passed on to the style module, and a field callback that turns edits into messages.
 */
#include "app/ui/small_helpers.hpp"

#include "app/state/messages/typing.hpp"
#include "app/ui/field_runs.hpp"
#include "app/ui/style.hpp"
#include "qirt/core/text.hpp"

namespace qirt::ui {

namespace {

bool holds_arabic_script(std::string_view s) {
  // The header has no step of its own: the loop ends only because decode moves `at` past the
  // character it reads.
  for (std::size_t at = 0; at < s.size();)
    if (field::is_arabic_script(text::decode(s, at))) return true;
  return false;
}

}  // namespace

bool any_arabic_script(std::optional<std::string_view> first, const std::vector<std::string>& texts) {
  if (first && holds_arabic_script(*first)) return true;
  for (const auto& t : texts)
    if (holds_arabic_script(t)) return true;
  return false;
}

}  // namespace qirt::ui

namespace qirt::view {

gui::TogglerStyle switch_style(const gui::Theme& theme, gui::TogglerStatus status) {
  return style::toggler(theme, status);
}

}  // namespace qirt::view

namespace qirt::field {

TextField& on_input_with(TextField& field, std::uint8_t urdu_side, std::uint8_t keyword) {
  // Both bytes are captured by value, since the callback runs after this function has returned.
  return field.on_input([urdu_side, keyword](std::string text) {
    return Message(msg::KeywordEdited{std::move(text), urdu_side, keyword});
  });
}

}  // namespace qirt::field
