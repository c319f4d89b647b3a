#pragma once
// The name chips of the character profile panel: the character's other
// names (each removes itself) and the other characters' names (each makes
// itself an alias).

#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The tooltips of a chip, in the interface language.
struct AliasTooltips {
  std::string_view same, not_same;  // "Same character", "Not the same character"
};

// The names of the listed characters other than `character` (upper case), compared in upper case.
std::vector<std::string> collect_other_character_names(const std::vector<stats::CharacterStats>& characters,
                                                       std::string_view character);

std::vector<gui::Element> alias_chips(bool urdu, const Profile& profile, const AliasTooltips& tooltips);
std::vector<gui::Element> alias_candidate_chips(bool urdu, std::string_view character,
                                                const std::vector<std::string>& names, const AliasTooltips& tooltips);

}  // namespace qirt::view
