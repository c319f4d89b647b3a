#pragma once
// The repeated rows of the sidebar: one per character of the Characters tab,
// one per place of the Places tab, and the parts of the status line and of a
// scene row's detail line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::view {

// The row's bar share (never below 0.001) and its percent of all the words,
// rounded halves up; no words at all gives 0 %.
struct CharacterShare {
  float share = 0;
  std::uint32_t percent = 0;
  bool operator==(const CharacterShare&) const = default;
};
CharacterShare character_share(std::size_t words, std::size_t most_words, std::size_t total_words);

// The name followed by the other names its cues stand under.
std::vector<std::string> collect_character_names(const stats::CharacterStats& character);

// Appends one row per character: name line with counts (or, while hovered,
// the Profile and Rename buttons), the profile note's first line and the
// share bar. `first_line_height` is 30 when any name holds Arabic script, else 18.
gui::Flex character_rows(const std::vector<stats::CharacterStats>& characters, std::size_t most_words,
                         std::size_t total_words, bool urdu, const App& app, std::string_view rename_tooltip,
                         std::string_view profile_tooltip, const ui::UiText& texts, float first_line_height,
                         gui::Flex column);

// Appends one row per place with its number of scenes.
gui::Flex place_rows(const std::vector<stats::PlaceScenes>& places, bool urdu, const ui::UiText& texts,
                     gui::Flex column);

// The texts that are present and not empty, in order.
std::vector<std::string> collect_status_parts(const std::optional<std::string>& page,
                                              const std::optional<std::string>& progress,
                                              const std::optional<std::string>& running_time);
std::vector<std::string> collect_sidebar_row_details(const std::optional<std::string>& story_day,
                                                     const std::optional<std::string>& place,
                                                     const std::optional<std::string>& time_of_day);

}  // namespace qirt::view
