/*
 * Checks the tables of a script report: one row per scene with its parts, light and setting, and
 * one row per character with counts. Scene rows are built first and then handed to character_rows,
 * which takes scene counts from them and the remaining figures from the script. Light and setting
 * are judged from the heading text, using the script's own vocabulary along with the built-in
 * words.
 */
#include "qirt/core/report.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qirt::report {
namespace {

Block b(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }

// A heading without a prefix still gets a row: its trimmed text becomes the place, and prefix and
// time stay empty. The number after the cast is the block index of the heading, here 0, 3, 4 and
// 6. Names appear as typed, so "Bilal" isn't upper-cased.
TEST(SceneRows, PartsClassesAndCast) {
  Script s;
  s.blocks = {b(BlockKind::SceneHeading, "INT. HOUSE - NIGHT"), b(BlockKind::Character, "AMINA"),
              b(BlockKind::Dialogue, "Hello."), b(BlockKind::SceneHeading, "  THE ROOF  "),
              b(BlockKind::SceneHeading, "I/E. CAR - DAY"), b(BlockKind::Character, "Bilal"),
              b(BlockKind::SceneHeading, "EXT. ROAD - SUNSET")};
  const auto rows = scene_rows(s);
  const std::vector<SceneRow> expected = {
      {"1", "INT.", "HOUSE", "NIGHT", {"AMINA"}, 0, DayNight::Night, SceneSetting::Interior},
      {"2", "", "THE ROOF", "", {}, 3, DayNight::Other, SceneSetting::Unmarked},
      {"3", "I/E.", "CAR", "DAY", {"Bilal"}, 4, DayNight::Day, SceneSetting::Both},
      {"4", "EXT.", "ROAD", "SUNSET", {}, 6, DayNight::Other, SceneSetting::Exterior},
  };
  EXPECT_EQ(rows, expected);
}

TEST(SceneRows, KeptSceneNumbers) {
  Script s;
  s.blocks = {b(BlockKind::SceneHeading, "INT. A - DAY"), b(BlockKind::SceneHeading, "INT. B - DAY")};
  s.blocks[0].scene_number = "7";
  const auto rows = scene_rows(s);
  const auto numbers = s.scene_numbers();
  // Stops the test when a row is missing, because the lines below index both rows.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, "7");
  // The report must show the same label as the script itself; after a kept "7" that is a lettered
  // one, not "2".
  EXPECT_EQ(rows[1].number, numbers[1]);
}

// Night is tested before day, so "DAY/NIGHT" is Night. The words are looked for in the time part:
// "HOUSE - NIGHT" has no prefix, therefore no time, and ends as Other.
TEST(DayOrNight, BuiltInWordsInTestOrder) {
  struct Case {
    std::string heading;
    DayNight expected;
  };
  const Case cases[] = {
      {"INT. HOUSE - DAY/NIGHT", DayNight::Night}, {"INT. HOUSE - MIDNIGHT", DayNight::Night},
      {"INT. HOUSE - EVENING", DayNight::Night},   {"INT. HOUSE - NOON", DayNight::Day},
      {"INT. HOUSE - morning", DayNight::Day},     {"INT. HOUSE - CONTINUOUS", DayNight::Other},
      {"INT. HOUSE", DayNight::Other},             {"HOUSE - NIGHT", DayNight::Other},
      {"\u0627\u0646\u062F\u0631\u0648\u0646\u06CC\u06D4 \u06AF\u06BE\u0631 - \u0631\u0627\u062A", DayNight::Night},
  };
  for (const auto& c : cases) EXPECT_EQ(day_or_night(c.heading, Vocabulary{}), c.expected) << c.heading;
}

TEST(DayOrNight, ScriptWordsComeFirst) {
  Vocabulary v;
  v.set(false, Keyword::Night, "Raat");
  v.set(true, Keyword::Day, "\u062F\u0646 \u0645\u06CC\u06BA");
  // The built-in words alone would find DAY here and answer Day. The stored "Raat" is tried
  // earlier, which makes it Night.
  EXPECT_EQ(day_or_night("INT. HOUSE - DAY RAAT", v), DayNight::Night);
  EXPECT_EQ(day_or_night("INT. HOUSE - NIGHT", v), DayNight::Night);  // the built-in words remain
  EXPECT_TRUE(vocabulary_word_in(v, "EARLY RAAT", Keyword::Night));
  EXPECT_FALSE(vocabulary_word_in(v, "EARLY RAAT", Keyword::Day));
  EXPECT_TRUE(vocabulary_word_in(v, "\u062F\u0646 \u0645\u06CC\u06BA", Keyword::Day));  // the Urdu word
  // The helper knows nothing of built-in words; day_or_night adds those itself.
  EXPECT_FALSE(vocabulary_word_in(Vocabulary{}, "NIGHT", Keyword::Night));
}

// EST. counts as an exterior, and the combined forms count as Both. Script words are matched after
// the built-in prefixes, whatever their case.
TEST(InteriorExterior, BuiltInPrefixesThenScriptWords) {
  struct Case {
    std::string heading;
    SceneSetting expected;
  };
  const Case cases[] = {
      {"INT. HOUSE - DAY", SceneSetting::Interior}, {"ext. road", SceneSetting::Exterior},
      {"EST. CITY", SceneSetting::Exterior},        {"INT./EXT. CAR", SceneSetting::Both},
      {"E/I CAR", SceneSetting::Both},              {"THE ROOF", SceneSetting::Unmarked},
      {"\u0628\u06CC\u0631\u0648\u0646\u06CC\u06D4 \u0633\u0691\u06A9", SceneSetting::Exterior},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(interior_exterior(c.heading, Vocabulary{}), c.expected) << c.heading;
  }
  Vocabulary v;
  v.set(false, Keyword::Interior, "Inside.");
  v.set(false, Keyword::InteriorExterior, "IN-OUT");
  EXPECT_EQ(interior_exterior("INSIDE. KITCHEN - DAY", v), SceneSetting::Interior);
  EXPECT_EQ(interior_exterior("in-out car", v), SceneSetting::Both);
  EXPECT_TRUE(vocabulary_word_is(v, "INSIDE", Keyword::Interior));
  // Stops are taken off the stored "Inside." but not off the argument, so a caller has to strip
  // them first, and upper-case the word as these calls do.
  EXPECT_FALSE(vocabulary_word_is(v, "INSIDE.", Keyword::Interior));
  EXPECT_FALSE(vocabulary_word_is(v, "OUTSIDE", Keyword::Exterior));
}

// A lookup that stopped at the English word once it found one would pass the first row and fail
// the second.
TEST(ScriptWords, BothSidesCountWhenBothAreStored) {
  // A bilingual script keeps its own words on both sides; the heading parser
  // accepts either as a prefix, so the report must recognise either too.
  Vocabulary v;
  v.set(false, Keyword::Interior, "INSIDE");
  v.set(true, Keyword::Interior, "\u0627\u0646\u062F\u0631");
  v.set(false, Keyword::Night, "Raat");
  v.set(true, Keyword::Night, "\u0634\u0628");
  struct Case {
    std::string heading;
    SceneSetting setting;
    DayNight light;
  };
  const Case cases[] = {
      {"INSIDE KITCHEN - RAAT", SceneSetting::Interior, DayNight::Night},
      {"\u0627\u0646\u062F\u0631\u06D4 \u06AF\u06BE\u0631 - \u0634\u0628", SceneSetting::Interior,
       DayNight::Night},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(interior_exterior(c.heading, v), c.setting) << c.heading;
    EXPECT_EQ(day_or_night(c.heading, v), c.light) << c.heading;
  }
  EXPECT_TRUE(vocabulary_word_is(v, "\u0627\u0646\u062F\u0631", Keyword::Interior));
  EXPECT_TRUE(vocabulary_word_in(v, "LATE \u0634\u0628", Keyword::Night));
  EXPECT_TRUE(vocabulary_word_in(v, "LATE RAAT", Keyword::Night));
}

// Columns after the name are scenes, cues and spoken words. "AMINA" and "Amina" merge into one row
// with 2 cues and 2 + 1 = 3 words. BILAL has a cue but no dialogue, hence 1, 1, 0.
TEST(CharacterRows, CountScenesByUpperCasedName) {
  Script s;
  s.blocks = {b(BlockKind::SceneHeading, "INT. A - DAY"), b(BlockKind::Character, "AMINA"),
              b(BlockKind::Dialogue, "one two"), b(BlockKind::SceneHeading, "INT. B - DAY"),
              b(BlockKind::Character, "Amina"), b(BlockKind::Dialogue, "three"),
              b(BlockKind::Character, "BILAL")};
  auto rows = scene_rows(s);
  EXPECT_EQ(character_rows(s, rows),
            (std::vector<CharacterRow>{{"AMINA", 2, 2, 3}, {"BILAL", 1, 1, 0}}));
  // Rows from elsewhere: a name in other case still counts; an unlisted one is 0.
  rows[1].characters = {"bilal"};
  // Emptying this list drops AMINA's scene count to 0 while her cues and words stay, since those
  // are counted from the blocks.
  rows[0].characters = {};
  EXPECT_EQ(character_rows(s, rows),
            (std::vector<CharacterRow>{{"AMINA", 0, 2, 3}, {"BILAL", 1, 1, 0}}));
}

}  // namespace
}  // namespace qirt::report
