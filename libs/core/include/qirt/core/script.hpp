#pragma once
// Questions asked of a script: scenes and their numbers, page-lock labels,
// cue names, dates and episode labels. The members of `Script`, `Block`,
// `TitlePage` and `WritingDay` that answer them are defined here as well.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"

namespace qirt {

// By exact stored name: "rose", "pink", "rani" are Rose; "orange", "yellow",
// "saffron", "goldenrod" Orange; "green" Green; "blue", "peacock" Blue;
// "violet" Violet. None for anything else.
std::optional<TagColour> tag_colour_from_name(std::string_view name);

}  // namespace qirt

namespace qirt::script {

// Indices of the scene-heading blocks, ascending.
std::vector<std::size_t> scene_heading_indices(const std::vector<Block>& blocks);

// The label after a scene or page label: 12 -> 12A, 12A -> 12B, 12Z -> 12ZA.
// Only the part after the last "-" counts: 12-14 -> 14A.
std::string next_scene_suffix(std::string_view label);
// The label of a span of page labels: the first label's part before its first
// "-" and the last label's part after its last "-", joined by "-" unless equal.
std::string lock_label_span(std::string_view first, std::string_view last);

// A parenthetical, dialogue or lyric: the kinds of a speech run under a cue.
bool speaks_under_cue(BlockKind kind);

// The name part of a cue: before any "(", trimmed, without the trailing "^"
// of a dual cue.
std::string_view cue_name(std::string_view cue);

// Days since 1970-01-01 of a year-month-day text; no range test on the parts.
// None for malformed text (or a day number beyond the 64-bit range).
std::optional<std::int64_t> parse_date(std::string_view text);
// The date of a day number as year-month-day, year padded to four digits.
std::string format_date(std::int64_t day);

// "Episode 12", "ep. 3", "قسط ۱۲", "قسط نمبر ۱۲": a head word and a number in
// one digit set.
bool is_episode_label(std::string_view text);

}  // namespace qirt::script
