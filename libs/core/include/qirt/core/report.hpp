#pragma once
// The rows behind the script report (cast list, scene breakdown, its CSV
// export) and a serial episode's summary: data only; the report screens word,
// translate and lay them out.

#include "qirt/core/model.hpp"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qirt {

enum class DayNight : std::uint8_t { Day, Night, Other };
enum class SceneSetting : std::uint8_t { Interior, Exterior, Both, Unmarked };

struct CharacterRow {
  std::string name;
  std::size_t scenes = 0;  // scene rows that list the character
  std::size_t cues = 0;
  std::size_t words = 0;

  bool operator==(const CharacterRow&) const = default;
};

struct SceneRow {
  std::string number;                   // the scene number, else its ordinal from 1
  std::string prefix;                   // as parsed; empty when the heading does not parse
  std::string place;                    // the whole trimmed heading when it does not parse
  std::string time;                     // empty when there is none
  std::vector<std::string> characters;  // who speaks in the scene
  std::size_t block = 0;                // the scene heading
  DayNight light = DayNight::Other;
  SceneSetting setting = SceneSetting::Unmarked;

  bool operator==(const SceneRow&) const = default;
};

std::ostream& operator<<(std::ostream&, DayNight);
std::ostream& operator<<(std::ostream&, SceneSetting);
std::ostream& operator<<(std::ostream&, const CharacterRow&);
std::ostream& operator<<(std::ostream&, const SceneRow&);

}  // namespace qirt

namespace qirt::report {

std::vector<SceneRow> scene_rows(const Script& script);
// In the order of the character statistics; `scene_rows` are the same
// script's scene rows, computed first.
std::vector<CharacterRow> character_rows(const Script& script,
                                         const std::vector<SceneRow>& scene_rows);

// The script's own word for NIGHT, then DAY, then the built-in words.
DayNight day_or_night(std::string_view heading, const Vocabulary& vocabulary);
// The built-in prefixes, then the script's own words.
SceneSetting interior_exterior(std::string_view heading, const Vocabulary& vocabulary);

// One of the script's own words for the keyword (the English override, then
// the Urdu one), upper-cased, occurs in `text`. False when neither is stored.
bool vocabulary_word_in(const Vocabulary& vocabulary, std::string_view text, Keyword keyword);
// One of those words without its trailing "." and "۔", upper-cased, equals `text`.
bool vocabulary_word_is(const Vocabulary& vocabulary, std::string_view text, Keyword keyword);

}  // namespace qirt::report
