/*
 * Gathers findings about a script's scene headings, speeches and near-identical character names,
 * ordered by block. `run_checks` first builds a table giving the next non-blank block after each
 * block, which the scene and speech passes both use to see what follows a heading, cue or
 * parenthetical. The spelling pass works from the character statistics instead. Each pass appends
 * to one shared list, which is sorted at the end; the script itself is only read.
 */
#include "qirt/core/checks.hpp"

#include "qirt/core/heading.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/core/text.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace qirt {

// Each alternative of `value` must have a `block` member, or this does not compile; the final sort
// in `run_checks` depends on it.
std::size_t Finding::block() const {
  return std::visit([](const auto& f) { return f.block; }, value);
}

std::ostream& operator<<(std::ostream& out, TimeOfDay t) {
  // Indexed by the enumerator's value, so the names must stay in the enum's order; the modulo
  // keeps an out-of-range value from reading past the array.
  constexpr std::array<std::string_view, 6> names = {"Dawn", "Morning", "Day",
                                                     "Afternoon", "Evening", "Night"};
  return out << names[static_cast<std::size_t>(t) % names.size()];
}

std::ostream& operator<<(std::ostream& out, const Finding& finding) {
  std::visit(
      [&](const auto& f) {
        using T = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<T, Finding::NoTimeOfDay>) {
          out << "NoTimeOfDay { block: " << f.block << " }";
        } else if constexpr (std::is_same_v<T, Finding::EmptyScene>) {
          out << "EmptyScene { block: " << f.block << " }";
        } else if constexpr (std::is_same_v<T, Finding::CueWithoutLines>) {
          out << "CueWithoutLines { block: " << f.block << ", name: \"" << f.name << "\" }";
        } else if constexpr (std::is_same_v<T, Finding::ParentheticalWithoutLine>) {
          out << "ParentheticalWithoutLine { block: " << f.block << " }";
        } else if constexpr (std::is_same_v<T, Finding::LongSpeech>) {
          out << "LongSpeech { block: " << f.block << ", name: \"" << f.name
              << "\", words: " << f.words << " }";
        } else if constexpr (std::is_same_v<T, Finding::LongScene>) {
          out << "LongScene { block: " << f.block << ", pages: " << f.pages << " }";
        } else if constexpr (std::is_same_v<T, Finding::TimeRunsBackwards>) {
          out << "TimeRunsBackwards { block: " << f.block << ", day: " << f.day << " }";
        } else {
          // The last branch takes whatever the tests above did not name, so a new alternative
          // needs its own branch before this one.
          out << "TwoSpellings { block: " << f.block << ", name: \"" << f.name << "\", other: \""
              << f.other << "\" }";
        }
      },
      finding.value);
  return out;
}

}  // namespace qirt

namespace qirt::checks {
namespace {

constexpr std::size_t long_speech_words = 80;
constexpr float long_scene_pages = 5.0f;
// Counted in characters of the reduced key, not bytes. Below four, one changed letter easily gives
// another person's name, as SAM and PAM.
constexpr std::size_t min_spelling_key = 4;

struct TimeClass {
  TimeOfDay time;
  std::array<std::string_view, 5> words;
  // How many of `words` are filled. The slots after them are empty views, which `find` would match
  // in any text, so they must not be searched.
  std::size_t count;
};

// In test order: MIDNIGHT is Night, DAYBREAK is Day.
constexpr TimeClass time_classes[] = {
    {TimeOfDay::Dawn, {"DAWN", "SUNRISE", "فجر", "سحر"}, 4},
    {TimeOfDay::Morning, {"MORNING", "صبح"}, 2},
    {TimeOfDay::Afternoon, {"AFTERNOON", "دوپہر", "سہ پہر"}, 3},
    {TimeOfDay::Evening, {"EVENING", "DUSK", "SUNSET", "شام", "مغرب"}, 5},
    {TimeOfDay::Night, {"NIGHT", "رات"}, 2},
    {TimeOfDay::Day, {"DAY", "دن"}, 2},
};

bool is_blank(const Block& block) { return text::trim(block.text).empty(); }

// For every block, the index of the next block after it whose text is not blank.
std::vector<std::optional<std::size_t>> next_non_blank(const std::vector<Block>& blocks) {
  std::vector<std::optional<std::size_t>> next(blocks.size());
  std::optional<std::size_t> seen;
  for (std::size_t i = blocks.size(); i-- > 0;) {
    // Stored before the block itself is considered, so an entry never points at its own block.
    // With a heading, a blank block and a dialogue, the entries are 2, 2 and none.
    next[i] = seen;
    if (!is_blank(blocks[i])) seen = i;
  }
  return next;
}

std::optional<BlockKind> kind_at(const std::vector<Block>& blocks,
                                 const std::optional<std::size_t>& index) {
  if (!index) return std::nullopt;
  return blocks[*index].kind;
}

// The Arabic block alone (U+0600–U+06FF), narrower on purpose than the text
// engine's Arabic script (typeset::is_arabic_script): the two-spellings rule
// tells names of different scripts apart by this block, and a wider range
// would change which pairs of names it compares.
bool has_arabic(std::u32string_view s) {
  return std::any_of(s.begin(), s.end(), [](char32_t c) { return c >= 0x0600 && c <= 0x06FF; });
}

std::u32string decode_all(std::string_view s) {
  std::u32string out;
  for (std::size_t at = 0; at < s.size();) out.push_back(text::decode(s, at));
  return out;
}

// Equal, or one substitution, or one insertion into the shorter.
bool one_apart(std::u32string_view a, std::u32string_view b) {
  // Works on code points, so one Urdu letter counts as one edit. Two swapped letters are two
  // substitutions and do not pass.
  if (a == b) return true;
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  // The texts differ here, so at equal length `i` stopped inside both and `i + 1` is at most the
  // size. For ROSE and ROSIE, `i` is 3 and the line below compares "E" with "E".
  if (a.size() == b.size()) return a.substr(i + 1) == b.substr(i + 1);
  return a.substr(i) == b.substr(i + 1);
}

void scene_checks(const Script& script, std::span<const float> scene_pages,
                  const std::vector<std::optional<std::size_t>>& next,
                  std::vector<Finding>& findings) {
  const auto scenes = script.scenes();
  const auto days = script.scene_story_days();
  const bool any_day = std::any_of(days.begin(), days.end(), [](const auto& d) { return d.has_value(); });
  // Scenes without a recognised time or a story day leave this as it was, so the next comparison
  // reaches back over them.
  std::optional<std::pair<std::uint16_t, TimeOfDay>> last;  // last classified scene

  for (std::size_t k = 0; k < scenes.size(); ++k) {
    const std::size_t h = scenes[k].index;
    const std::string_view trimmed = text::trim(scenes[k].text);
    const auto parts = heading::parse(trimmed, &script.vocabulary);
    std::optional<TimeOfDay> time;
    if (parts && parts->time) time = time_of_day(text::to_upper(text::trim(*parts->time)));

    if (any_day && time && k < days.size() && days[k]) {
      const std::uint16_t day = *days[k];
      // An equal time is no step back, and a new day starts afresh. The comparison relies on the
      // enumerators running from early to late.
      if (!last || *time >= last->second || day != last->first) {
        last = std::pair{day, *time};
      } else {
        // A story day set on this very heading silences the finding. The time is still taken over
        // below, so Evening, Morning, Afternoon on one day gives one finding, at Morning.
        if (!script.blocks[h].story_day) findings.push_back(Finding::TimeRunsBackwards{h, day});
        last->second = *time;
      }
    }
    // A time that is present but fits no class is not reported here.
    if (parts && !parts->place.empty() && (!parts->time || text::trim(*parts->time).empty())) {
      findings.push_back(Finding::NoTimeOfDay{h});
    }
    if (!trimmed.empty()) {
      const auto following = kind_at(script.blocks, next[h]);
      if (!following || *following == BlockKind::SceneHeading) {
        findings.push_back(Finding::EmptyScene{h});
      }
    }
    // `scene_pages` runs parallel to the scenes and may be shorter; scenes beyond its end get no
    // length check. Exactly five pages is still accepted.
    if (k < scene_pages.size() && scene_pages[k] > long_scene_pages) {
      findings.push_back(Finding::LongScene{h, scene_pages[k]});
    }
  }
}

void speech_checks(const Script& script, const std::vector<std::optional<std::size_t>>& next,
                   std::vector<Finding>& findings) {
  struct Open {
    std::string name;
    std::size_t cue = 0;
    std::size_t words = 0;
  };
  std::optional<Open> open;
  // Runs at each new cue, at any block that cannot belong to a speech, and once after the loop for
  // a speech that ends the script. A speech of 80 words passes, 81 is reported at its cue.
  auto close = [&] {
    if (open && open->words > long_speech_words) {
      findings.push_back(Finding::LongSpeech{open->cue, open->name, open->words});
    }
    open.reset();
  };
  const auto& blocks = script.blocks;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Block& block = blocks[i];
    switch (block.kind) {
      case BlockKind::Character: {
        close();
        const std::string_view name = script.canonical_cue_name(block.text);
        // With no name nothing is opened, so the lines that follow are counted for nobody.
        if (name.empty()) break;
        const auto following = kind_at(blocks, next[i]);
        if (!following || !script::speaks_under_cue(*following)) {
          findings.push_back(Finding::CueWithoutLines{i, std::string(name)});
        }
        open = Open{std::string(name), i, 0};
        break;
      }
      // Leaves the speech open, so words before and after a parenthetical add up.
      case BlockKind::Parenthetical: {
        const auto following = kind_at(blocks, next[i]);
        const bool line_follows = following && (*following == BlockKind::Dialogue ||
                                                *following == BlockKind::Lyric);
        if (!line_follows && !is_blank(block)) {
          findings.push_back(Finding::ParentheticalWithoutLine{i});
        }
        break;
      }
      case BlockKind::Dialogue:
      case BlockKind::Lyric:
        if (open) open->words += stats::count_words(block.text);
        break;
      default:
        close();
        break;
    }
  }
  close();
}

void spelling_checks(const Script& script, std::vector<Finding>& findings) {
  const auto characters = stats::per_character(script);
  std::vector<std::u32string> keys;
  keys.reserve(characters.size());
  for (const auto& c : characters) {
    // Case, spacing and punctuation vanish from the key: "Mary-Ann" and "MARY ANN" both become
    // MARYANN and are reported as two spellings.
    keys.push_back(decode_all(letters_and_digits(text::to_upper(script::cue_name(c.name)))));
  }
  for (std::size_t i = 0; i < characters.size(); ++i) {
    for (std::size_t j = i + 1; j < characters.size(); ++j) {
      const auto& a = keys[i];
      const auto& b = keys[j];
      if (has_arabic(a) != has_arabic(b)) continue;
      if (a.size() < min_spelling_key || b.size() < min_spelling_key) continue;
      if (!one_apart(a, b) || characters[j].cue_blocks.empty()) continue;
      // The statistics list the character with most cues first, so the finding lands on the first
      // cue of the lesser speaker and gives the more frequent name as `other`.
      findings.push_back(Finding::TwoSpellings{characters[j].cue_blocks.front(),
                                               characters[j].name, characters[i].name});
    }
  }
}

}  // namespace

std::vector<Finding> run_checks(const Script& script, std::span<const float> scene_pages) {
  const auto next = next_non_blank(script.blocks);
  std::vector<Finding> findings;
  scene_checks(script, scene_pages, next, findings);
  speech_checks(script, next, findings);
  spelling_checks(script, findings);
  // A long speech is added only when it closes, after findings on later blocks, so the list is not
  // yet in order. Stability keeps scene, speech and spelling findings on one block in that
  // sequence.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.block() < b.block(); });
  return findings;
}

// Expects upper-cased text, as the Latin words are matched byte for byte. The first class in table
// order wins: "SUNDAY NIGHT" contains both NIGHT and DAY and gives Night, because Day is tested
// last.
std::optional<TimeOfDay> time_of_day(std::string_view upper_time) {
  for (const auto& c : time_classes) {
    if (contains_any(std::span(c.words.data(), c.count), upper_time)) return c.time;
  }
  return std::nullopt;
}

bool contains_any(std::span<const std::string_view> words, std::string_view s) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return s.find(w) != std::string_view::npos; });
}

std::string letters_and_digits(std::string_view s) {
  std::string out;
  for (std::size_t at = 0; at < s.size();) {
    const char32_t c = text::decode(s, at);
    if (c < 0x80) {
      if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) {
        out.push_back(static_cast<char>(c));
      }
      continue;
    }
    // Arabic vowel marks go, so a name written with and without them gives one key. This must
    // precede the property test below, since Unicode counts many of these marks as alphabetic.
    if ((c >= 0x064B && c <= 0x065F) || c == 0x0670) continue;
    const auto cp = static_cast<UChar32>(c);
    const auto type = u_charType(cp);
    const bool numeric = type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER ||
                         type == U_OTHER_NUMBER;
    // Digits of other scripts are kept as they are, not converted. A malformed byte decodes to
    // U+FFFD, which is neither letter nor number, and drops out.
    if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC) || numeric) text::append(out, c);
  }
  return out;
}

}  // namespace qirt::checks
