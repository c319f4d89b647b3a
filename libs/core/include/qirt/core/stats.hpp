#pragma once
// Summaries of a script for the panels, the board, the reports and the
// checks: who speaks and how much, a card per scene, the places and their
// scenes, and the writing tallies' hour totals, best hours and streaks.
// Pure functions of their arguments; the editor caches the character
// statistics and the places per revision.
//
// Characters are told apart by their canonical cue name
// (`Script::canonical_cue_name`) compared after full Unicode upper-casing.

#include "qirt/core/model.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qirt::stats {

// ---- characters, scenes and places ----------------------------------------

struct CharacterStats {
  std::string name;                     // canonical name, in the case first met
  std::vector<std::size_t> cue_blocks;  // the character's cues, in script order
  std::vector<std::string> aliases;     // cue names met that differ from it upper-cased, once each
  std::size_t cues = 0;
  std::size_t words = 0;                // in the dialogue and lyrics under the cues

  bool operator==(const CharacterStats&) const = default;
};

struct SceneCard {
  std::string synopsis;                 // the first non-blank action, trimmed
  std::vector<std::string> characters;  // canonical names in order of first cue
  std::size_t heading = 0;              // block index of the scene heading

  bool operator==(const SceneCard&) const = default;
};

struct Speech {
  std::vector<std::pair<BlockKind, std::string>> lines;  // parentheticals, dialogue, lyrics
  std::size_t cue = 0;

  bool operator==(const Speech&) const = default;
};

struct PlaceScenes {
  std::string place;                // upper-cased place of the headings
  std::vector<std::size_t> scenes;  // block indices of the headings, in script order

  bool operator==(const PlaceScenes&) const = default;
};

// Maximal runs of characters that are not Unicode white space.
std::size_t count_words(std::string_view text);

// Most cues first, then most words; ties keep the order of the first cue.
std::vector<CharacterStats> per_character(const Script& script);
// The character's cues and the parentheticals, dialogue and lyrics of their
// speech runs, in script order.
std::vector<std::size_t> speech_of(const Script& script, std::string_view name);
std::vector<Speech> speeches_of(const Script& script, std::string_view name);
// One card per scene heading, in order.
std::vector<SceneCard> scene_cards(const Script& script);
// The card of the scene headed by block `heading` (its blocks up to the next
// heading), as `scene_cards` gives it: views that show a few cards read only those.
SceneCard scene_card(const Script& script, std::size_t heading);
// Most scenes first; ties keep the order of their first scene. Headings
// without a place are in no entry.
std::vector<PlaceScenes> scenes_by_place(const Script& script);

std::ostream& operator<<(std::ostream&, const CharacterStats&);
std::ostream& operator<<(std::ostream&, const SceneCard&);
std::ostream& operator<<(std::ostream&, const Speech&);
std::ostream& operator<<(std::ostream&, const PlaceScenes&);

// ---- writing tallies ------------------------------------------------------

// The words of each hour of the day summed over all days (saturating).
std::array<std::uint64_t, 24> hour_totals(const std::vector<WritingDay>& days);

// A half-open range of hour numbers; numbers from 24 on are the hours after
// midnight (24 is hour 0), so callers take them modulo 24.
struct HourRange {
  std::uint32_t start = 0;  // 0 to 23
  std::uint32_t end = 0;    // start + 1 to start + 3

  bool operator==(const HourRange&) const = default;
};

// The busiest stretch of up to three hours around the clock; none with fewer
// than three days that have any hour counted or fewer than 300 words in all.
std::optional<HourRange> peak_hours(const std::vector<WritingDay>& days);

struct Streak {
  std::uint32_t current = 0;  // consecutive goal days ending today or yesterday
  std::uint32_t longest = 0;

  bool operator==(const Streak&) const = default;
};

// `today` is a day number (days since 1970-01-01), `today_words` the words
// written so far today (today's record may lag behind), `goal` the daily goal
// in words, 0 meaning at least one word.
Streak writing_streak(const std::vector<WritingDay>& days, std::int64_t today,
                      std::int64_t today_words, std::uint32_t goal);
// Day numbers of the records that meet the goal, in record order; records with
// a malformed day or a day after today are left out.
std::vector<std::int64_t> goal_days(const std::vector<WritingDay>& days, std::int64_t today,
                                    std::int64_t today_words, std::uint32_t goal);

std::ostream& operator<<(std::ostream&, const HourRange&);
std::ostream& operator<<(std::ostream&, const Streak&);

}  // namespace qirt::stats
