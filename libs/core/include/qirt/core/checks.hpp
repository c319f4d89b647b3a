#pragma once
// Gentle warnings about what producers send scripts back for: headings without
// a time of day, empty scenes, cues and parentheticals with nothing under
// them, very long speeches and scenes, a time of day running backwards within
// one story day, and one character spelled two ways. Each finding names the
// block it concerns; the checks panel words them and jumps there.

#include "qirt/core/model.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qirt {

struct Finding {
  // Block: the scene heading.
  struct NoTimeOfDay {
    std::size_t block = 0;
    bool operator==(const NoTimeOfDay&) const = default;
  };
  struct EmptyScene {
    std::size_t block = 0;
    bool operator==(const EmptyScene&) const = default;
  };
  // Block: the cue; `name` its canonical name.
  struct CueWithoutLines {
    std::size_t block = 0;
    std::string name;
    bool operator==(const CueWithoutLines&) const = default;
  };
  // Block: the parenthetical.
  struct ParentheticalWithoutLine {
    std::size_t block = 0;
    bool operator==(const ParentheticalWithoutLine&) const = default;
  };
  // Block: the cue that opens the speech.
  struct LongSpeech {
    std::size_t block = 0;
    std::string name;
    std::size_t words = 0;
    bool operator==(const LongSpeech&) const = default;
  };
  // Block: the scene heading; `pages` the scene's length.
  struct LongScene {
    std::size_t block = 0;
    float pages = 0;
    bool operator==(const LongScene&) const = default;
  };
  // Block: the scene heading whose time is earlier than the scene before it
  // on the same story day.
  struct TimeRunsBackwards {
    std::size_t block = 0;
    std::uint16_t day = 0;
    bool operator==(const TimeRunsBackwards&) const = default;
  };
  // Block: the first cue of `name`; `other` the more frequent spelling.
  struct TwoSpellings {
    std::size_t block = 0;
    std::string name;
    std::string other;
    bool operator==(const TwoSpellings&) const = default;
  };
  using Value = std::variant<NoTimeOfDay, EmptyScene, CueWithoutLines, ParentheticalWithoutLine,
                             LongSpeech, LongScene, TimeRunsBackwards, TwoSpellings>;

  template <class T>
    requires std::is_constructible_v<Value, T>
  Finding(T finding) : value(std::move(finding)) {}

  // The index of the block the finding concerns.
  std::size_t block() const;

  Value value;
  bool operator==(const Finding&) const = default;
};

// The class of a heading's time of day, in the order of the day.
enum class TimeOfDay : std::uint8_t { Dawn, Morning, Day, Afternoon, Evening, Night };

std::ostream& operator<<(std::ostream&, const Finding&);
std::ostream& operator<<(std::ostream&, TimeOfDay);

}  // namespace qirt

namespace qirt::checks {

// Findings in block order (several on one block keep the order of the passes).
// `scene_pages` holds each scene's length in pages, in scene order; scenes past
// its end get no length check.
std::vector<Finding> run_checks(const Script& script, std::span<const float> scene_pages);

// The class of an upper-cased time text; none for CONTINUOUS, LATER and the like.
std::optional<TimeOfDay> time_of_day(std::string_view upper_time);

// Any of the words occurs in the text; an empty word always does.
bool contains_any(std::span<const std::string_view> words, std::string_view text);
// The text's letters and digits only (Unicode alphabetic or numeric), without
// the Arabic vowel marks U+064B to U+065F and U+0670.
std::string letters_and_digits(std::string_view text);

}  // namespace qirt::checks
