/*
 * Turns a script into table rows, one per scene and one per character. scene_rows pairs scene
 * cards with scene numbers, splits each heading into its parts and classes it by light and
 * setting. character_rows takes those finished scene rows, so they have to be built first, and
 * counts in how many of them each character is listed. The classing compares upper-cased text with
 * the script's own vocabulary as well as with fixed English and Urdu words.
 */
#include "qirt/core/report.hpp"

#include "qirt/core/checks.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/core/text.hpp"

#include <algorithm>
#include <optional>

namespace qirt {

std::ostream& operator<<(std::ostream& out, DayNight d) {
  switch (d) {
    case DayNight::Day: return out << "Day";
    case DayNight::Night: return out << "Night";
    case DayNight::Other: return out << "Other";
  }
  // Reached only by a value outside the named cases, such as one cast from an integer; its number
  // is printed instead.
  return out << "DayNight(" << static_cast<int>(d) << ")";
}

std::ostream& operator<<(std::ostream& out, SceneSetting s) {
  switch (s) {
    case SceneSetting::Interior: return out << "Interior";
    case SceneSetting::Exterior: return out << "Exterior";
    case SceneSetting::Both: return out << "Both";
    case SceneSetting::Unmarked: return out << "Unmarked";
  }
  return out << "SceneSetting(" << static_cast<int>(s) << ")";
}

std::ostream& operator<<(std::ostream& out, const CharacterRow& r) {
  return out << "CharacterRow { name: \"" << r.name << "\", scenes: " << r.scenes
             << ", cues: " << r.cues << ", words: " << r.words << " }";
}

std::ostream& operator<<(std::ostream& out, const SceneRow& r) {
  out << "SceneRow { number: \"" << r.number << "\", prefix: \"" << r.prefix << "\", place: \""
      << r.place << "\", time: \"" << r.time << "\", characters: [";
  for (std::size_t i = 0; i < r.characters.size(); ++i) {
    out << (i ? ", " : "") << '"' << r.characters[i] << '"';
  }
  return out << "], block: " << r.block << ", light: " << r.light << ", setting: " << r.setting
             << " }";
}

}  // namespace qirt

namespace qirt::report {
namespace {

// Times are upper-cased before they are tried against these two lists, so Latin entries must be in
// capitals to match.
constexpr std::string_view night_words[] = {"NIGHT", "EVENING", "رات", "شام"};
constexpr std::string_view day_words[] = {"DAY", "MORNING", "AFTERNOON", "NOON",
                                          "دن",  "صبح",     "دوپہر",     "سہ پہر"};

// Whether `test` holds for the script's own word for the keyword: the English
// override first, then the Urdu one. Both sides are tried, since a bilingual
// script keeps its own words on both and headings may use either.
template <class Test>
bool any_own_word(const Vocabulary& vocabulary, Keyword keyword, Test test) {
  for (bool rtl : {false, true}) {
    if (const auto word = vocabulary.get(rtl, keyword); word && test(*word)) return true;
  }
  return false;
}

}  // namespace

// Finds the word anywhere in `s`. Only the word is upper-cased here, so the caller must pass `s`
// already upper-cased.
bool vocabulary_word_in(const Vocabulary& vocabulary, std::string_view s, Keyword keyword) {
  return any_own_word(vocabulary, keyword, [&](std::string_view word) {
    return s.find(text::to_upper(word)) != std::string_view::npos;
  });
}

// Needs the whole of `s` to equal the word, so that a short interior word does not match inside a
// combined prefix. `s` must come upper-cased and without stops, as the word is brought to that
// form here.
bool vocabulary_word_is(const Vocabulary& vocabulary, std::string_view s, Keyword keyword) {
  return any_own_word(vocabulary, keyword, [&](std::string_view word) {
    return text::to_upper(heading::without_stops(word)) == s;
  });
}

// The script's own words for both night and day go before the built-in lists, so an own day word
// wins over a built-in night word. Within each pair night is tested first. A heading that does not
// parse, or has no time, gives Other.
DayNight day_or_night(std::string_view heading, const Vocabulary& vocabulary) {
  const auto parts = heading::parse(heading, &vocabulary);
  if (!parts || !parts->time) return DayNight::Other;
  const std::string time = text::to_upper(*parts->time);
  if (vocabulary_word_in(vocabulary, time, Keyword::Night)) return DayNight::Night;
  if (vocabulary_word_in(vocabulary, time, Keyword::Day)) return DayNight::Day;
  if (checks::contains_any(night_words, time)) return DayNight::Night;
  if (checks::contains_any(day_words, time)) return DayNight::Day;
  return DayNight::Other;
}

SceneSetting interior_exterior(std::string_view heading, const Vocabulary& vocabulary) {
  const auto parts = heading::parse(heading, &vocabulary);
  if (!parts) return SceneSetting::Unmarked;
  // Kept in a named string because `p` is a view that must stay valid through all the comparisons
  // below.
  const std::string upper = text::to_upper(parts->prefix);
  const std::string_view p = heading::without_stops(upper);
  for (std::string_view both : {"I/E", "E/I", "INT/EXT", "INT./EXT", "اندرونی/بیرونی"}) {
    if (p == both) return SceneSetting::Both;
  }
  if (p == "INT" || p == "اندرونی") return SceneSetting::Interior;
  if (p == "EXT" || p == "EST" || p == "بیرونی") return SceneSetting::Exterior;
  // Own words come after the built-in prefixes, so they can add spellings but cannot change what
  // INT or EXT means.
  if (vocabulary_word_is(vocabulary, p, Keyword::InteriorExterior)) return SceneSetting::Both;
  if (vocabulary_word_is(vocabulary, p, Keyword::Interior)) return SceneSetting::Interior;
  if (vocabulary_word_is(vocabulary, p, Keyword::Exterior)) return SceneSetting::Exterior;
  return SceneSetting::Unmarked;
}

// Rows follow the order of the scene cards. The k-th card takes the k-th scene number, so both
// lists must run through the scenes in the same order; a card past the end of the numbers gets its
// plain count, k + 1.
std::vector<SceneRow> scene_rows(const Script& script) {
  const auto numbers = script.scene_numbers();
  const auto cards = stats::scene_cards(script);
  std::vector<SceneRow> rows;
  rows.reserve(cards.size());
  for (std::size_t k = 0; k < cards.size(); ++k) {
    const std::size_t h = cards[k].heading;
    // A card may point past the last block; its heading then reads as empty text instead of
    // indexing out of range.
    const std::string_view heading_text =
        h < script.blocks.size() ? std::string_view(script.blocks[h].text) : std::string_view();
    SceneRow row;
    row.number = k < numbers.size() ? numbers[k] : std::to_string(k + 1);
    if (auto parts = heading::parse(heading_text, &script.vocabulary)) {
      row.prefix = std::move(parts->prefix);
      row.place = std::move(parts->place);
      row.time = parts->time.value_or("");
    } else {
      // A heading that cannot be split is still shown: its whole text stands as the place, with
      // prefix and time left empty.
      row.place = text::trim(heading_text);
    }
    row.characters = cards[k].characters;
    row.block = h;
    row.light = day_or_night(heading_text, script.vocabulary);
    row.setting = interior_exterior(heading_text, script.vocabulary);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Gives one row per character, in the order of stats::per_character. `scene_rows` should come from
// the same script, since the scene counts are read from it and the cues and words from `script`.
std::vector<CharacterRow> character_rows(const Script& script,
                                         const std::vector<SceneRow>& scene_rows) {
  // Each scene's names upper-cased once.
  std::vector<std::vector<std::string>> scene_keys;
  scene_keys.reserve(scene_rows.size());
  for (const auto& row : scene_rows) {
    auto& keys = scene_keys.emplace_back();
    for (const auto& name : row.characters) keys.push_back(text::to_upper(name));
  }
  std::vector<CharacterRow> rows;
  for (const auto& c : stats::per_character(script)) {
    const std::string key = text::to_upper(c.name);
    // Counts scenes, not mentions: a name listed twice in one scene's characters still adds one.
    // Both sides are upper-cased, so "Ali" and "ALI" meet.
    const auto scenes = std::count_if(scene_keys.begin(), scene_keys.end(), [&](const auto& keys) {
      return std::find(keys.begin(), keys.end(), key) != keys.end();
    });
    rows.push_back(CharacterRow{c.name, static_cast<std::size_t>(scenes), c.cues, c.words});
  }
  return rows;
}

}  // namespace qirt::report
