#pragma once
// Find and replace over the script's blocks, and renaming a character
// throughout the script. Replace-all and rename are each one undo record.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/editor/editor.hpp"

namespace qirt {

// Which blocks a search visits; transitions only under All.
enum class FindScope : std::uint8_t { All, Dialogue, Action, Headings, Names };

struct FindOptions {
  bool whole_word = false;
  bool match_case = false;  // otherwise both sides compare in lower case
  FindScope scope = FindScope::All;

  bool operator==(const FindOptions&) const = default;
};

// One occurrence: bytes [start, end) of a block's text at the time of the search.
struct FindMatch {
  std::size_t block = 0;
  std::size_t start = 0;
  std::size_t end = 0;

  bool operator==(const FindMatch&) const = default;
};

std::ostream& operator<<(std::ostream&, FindScope);
std::ostream& operator<<(std::ostream&, const FindMatch&);

}  // namespace qirt

namespace qirt::editor_find {

// Every occurrence of the needle, by block then start, never overlapping.
std::vector<FindMatch> find_matches(const Script& script, std::string_view needle,
                                    FindOptions options);
// Passes unless whole words are asked for and a letter, digit or Arabic
// combining mark touches [start, end) from either side. False for a range
// that is not on the text's character boundaries.
bool is_whole_word(FindOptions options, std::string_view text, std::size_t start, std::size_t end);
// Replaces every match that still fits its block as one undo record; the
// replacement takes the style of a run reaching the match from before.
void replace_matches(Editor& editor, const std::vector<FindMatch>& matches,
                     std::string_view replacement);

// Renames a character in every block and in the character's own cues, in the
// letter case of each occurrence, and renames its profile; one undo record.
// The number of occurrences replaced.
std::size_t rename_character(Editor& editor, std::string_view old_name, std::string_view new_name);
// `name` in the letter case of `matched`: as typed, upper case or title case.
std::string case_like_match(std::string_view matched, std::string_view name);

}  // namespace qirt::editor_find
