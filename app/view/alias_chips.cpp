/*
 * Turns a character's other names and the remaining characters into chips whose press drops or
 * adds an alias. The chips show names in upper case, but the messages carry them as stored.
 */
#include "app/view/alias_chips.hpp"

#include "app/state/messages/notes.hpp"
#include "app/view/icon_buttons.hpp"
#include "qirt/core/text.hpp"

namespace qirt::view {

std::vector<std::string> collect_other_character_names(const std::vector<stats::CharacterStats>& characters,
                                                       std::string_view character) {
  // "Guard" and "GUARD" count as one character, so neither is offered as an alias of the other.
  // The names returned keep their own case and the list's order.
  const std::string own = text::to_upper(character);
  std::vector<std::string> out;
  for (const stats::CharacterStats& c : characters)
    if (text::to_upper(c.name) != own) out.push_back(c.name);
  return out;
}

// The chip's mark says what a press does: "×" takes the alias away, "+" adds it.
std::vector<gui::Element> alias_chips(bool urdu, const Profile& profile, const AliasTooltips& tips) {
  std::vector<gui::Element> chips;
  for (const std::string& alias : profile.also)
    chips.push_back(icon_chip(urdu, text::to_upper(alias), true, tips.same, tips.not_same,
                              Message(msg::RemoveCharacterAlias{profile.name, alias})));
  return chips;
}

std::vector<gui::Element> alias_candidate_chips(bool urdu, std::string_view character,
                                                const std::vector<std::string>& names, const AliasTooltips& tips) {
  // The message gets its own copy of `character`, since a view could outlive the caller's text.
  std::vector<gui::Element> chips;
  for (const std::string& name : names)
    chips.push_back(icon_chip(urdu, text::to_upper(name), false, tips.same, tips.not_same,
                              Message(msg::AddCharacterAlias{std::string(character), name})));
  return chips;
}

}  // namespace qirt::view
