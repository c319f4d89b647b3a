#pragma once
// Completion offers at the end of a character cue, a transition or a scene
// heading: names already used, transitions, heading prefixes, places and
// times. Computed afresh from the script and caret; no state is kept.

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"

namespace qirt {

// Accepting a candidate replaces bytes [start, end) of the block's text by it.
struct Completions {
  std::vector<std::string> candidates;  // 1 to 6, in the order shown
  std::size_t block = 0;
  std::size_t start = 0;
  std::size_t end = 0;  // the caret, at the end of the text

  bool operator==(const Completions&) const = default;
};

std::ostream& operator<<(std::ostream&, const Completions&);

}  // namespace qirt

namespace qirt::complete {

inline constexpr std::array<std::string_view, 9> TRANSITIONS = {
    "CUT TO:", "FADE OUT.", "FADE IN:", "DISSOLVE TO:", "SMASH CUT TO:", "MATCH CUT TO:",
    "FADE TO BLACK.", "کٹ:", "فیڈ آؤٹ۔",
};
inline constexpr std::array<std::string_view, 4> PREFIXES = {"INT. ", "EXT. ", "INT./EXT. ", "I/E. "};
inline constexpr std::array<std::string_view, 3> URDU_PREFIXES = {"اندرونی۔ ", "بیرونی۔ ", "اندرونی/بیرونی۔ "};
inline constexpr std::array<std::string_view, 10> TIMES = {
    "DAY", "NIGHT", "MORNING", "EVENING", "AFTERNOON", "DAWN", "DUSK", "CONTINUOUS", "LATER", "MOMENTS LATER",
};
inline constexpr std::array<std::string_view, 7> URDU_TIMES = {"دن", "رات", "صبح", "شام", "دوپہر", "مسلسل", "کچھ دیر بعد"};
// Recognises where a heading's prefix ends; longer forms first.
inline constexpr std::array<std::string_view, 9> PREFIX_WORDS = {
    "INT./EXT", "INT/EXT", "I/E", "INT", "EXT", "EST", "اندرونی/بیرونی", "اندرونی", "بیرونی",
};

// The offer for the block with the caret at `caret`; none unless the caret is
// at the end of a non-blank cue, transition or heading with something to offer.
std::optional<Completions> refresh_completions(const Script& script, std::size_t block, std::size_t caret);
// Where a heading's place begins: after its prefix word and the spaces and
// full stops that follow it.
std::optional<std::size_t> heading_prefix_end(const Script& script, std::string_view text);
// Just past the first " - " or " – " at or after `from`.
std::optional<std::size_t> separator_end(std::string_view text, std::size_t from);

}  // namespace qirt::complete
