/*
 * Runs tables of scene heading lines through the prefix matcher, the parser and the place
 * extractor, then checks the revision colour cycle. The functions build on one idea: find the
 * leading INT/EXT-style word, split what follows into place and time, and reduce the place to an
 * upper-cased key for grouping. A null vocabulary leaves the built-in words alone, while a
 * Vocabulary adds the words of one script. Lengths are UTF-8 bytes, not characters, which the Urdu
 * and German rows would expose.
 */
#include "qirt/core/heading.hpp"

#include <gtest/gtest.h>

#include "qirt/core/lang.hpp"

namespace qirt::heading {
namespace {

using Parts = std::optional<HeadingParts>;
using Time = std::optional<std::string>;

// The length leaves out the closing stop: "INT. kitchen" gives 3, and "INT./EXT. CAR" gives 8
// because the inner stop and slash belong to the word. Seven Urdu letters of two bytes each make
// 14. A word with nothing after it, such as "INT", is no prefix, so a half-typed line isn't yet a
// heading.
TEST(Heading, BuiltInPrefixesNeedABoundaryAfterThem) {
  struct Case {
    std::string_view text;
    std::optional<std::size_t> length;
  };
  const Case cases[] = {
      {"INT.", 3},           {"int. kitchen", 3},    {"INT", std::nullopt},
      {"EXT", std::nullopt}, {"EXT.STREET", 3},      {"EXTERIOR HOUSE", std::nullopt},
      {"EXTRA", std::nullopt}, {"I/E CAR", 3},       {"INT./EXT. CAR", 8},
      {"int/ext-yard", 7},   {"EST. CITY", 3},       {"E/I\u2013X", 3},
      {"INT\u06D4 X", 3},    {"INT\u2014X", std::nullopt},  // an em dash is no boundary
      {"اندرونی۔ باغ", 14},  {"اندرونی/بیرونی - گاڑی", 27}, {"بیرونی سڑک", 12},
      {"اندرونی", std::nullopt}, {"اندرونی/بیرونی", std::nullopt},
      {" INT. X", std::nullopt},  // callers trim first
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(prefix_len(c.text, nullptr), c.length) << c.text;

  // is_heading accepts leading spaces that prefix_len refuses in the table above, so the trimming
  // happens between the two.
  EXPECT_TRUE(is_heading("   INT. HOUSE"));
  EXPECT_FALSE(is_heading("INTERIOR"));
}

// The time is cut at the last separator, a hyphen or an en dash, so "HOUSE - KITCHEN - NIGHT"
// keeps its first hyphen in the place. A separator with nothing after it yields no time and stays
// in the place, as "HOUSE -" shows, unless the place would hold nothing else. The prefix keeps a
// Latin stop but drops the Urdu one.
TEST(Heading, Parse) {
  struct Case {
    std::string_view text;
    Parts want;
  };
  const Case cases[] = {
      {"INT./EXT. CAR - DAY", HeadingParts{"INT./EXT.", "CAR", Time{"DAY"}}},
      {"  int. kitchen \u2013 night  ", HeadingParts{"int.", "kitchen", Time{"night"}}},
      {"INT KITCHEN", HeadingParts{"INT", "KITCHEN", Time{}}},
      {"INT. HOUSE - KITCHEN - NIGHT", HeadingParts{"INT.", "HOUSE - KITCHEN", Time{"NIGHT"}}},
      {"INT. HOUSE - KITCHEN \u2013 NIGHT", HeadingParts{"INT.", "HOUSE - KITCHEN", Time{"NIGHT"}}},
      {"INT. HOUSE \u2013 KITCHEN - NIGHT", HeadingParts{"INT.", "HOUSE \u2013 KITCHEN", Time{"NIGHT"}}},
      {"INT. - NIGHT", HeadingParts{"INT.", "", Time{"NIGHT"}}},
      {"INT. -", HeadingParts{"INT.", "", Time{}}},
      {"INT. HOUSE -", HeadingParts{"INT.", "HOUSE -", Time{}}},
      {"INT. HOUSE -  ", HeadingParts{"INT.", "HOUSE -", Time{}}},
      {"EXT.STREET", HeadingParts{"EXT.", "STREET", Time{}}},
      {" INT. ", HeadingParts{"INT.", "", Time{}}},
      {"اندرونی۔ باغ - رات", HeadingParts{"اندرونی", "باغ", Time{"رات"}}},
      {"KITCHEN - NIGHT", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_builtin(c.text), c.want) << c.text;
}

// Grouping cuts at the first separator where the parser cuts at the last, so all rooms of one
// house share the key "HOUSE". A heading with no prefix, or with nothing but stops and spaces
// before the separator, has no key. Upper-casing is the full Unicode kind: "straße" becomes
// "STRASSE".
TEST(Heading, PlaceForGroupingCutsAtTheFirstSeparator) {
  struct Case {
    std::string_view text;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"INT. HOUSE - KITCHEN - NIGHT", "HOUSE"},
      {"ext. garden \u2013 day - later", "GARDEN"},
      {"INT. - NIGHT", std::nullopt},
      {"INT.  . ", std::nullopt},
      {"int. straße - day", "STRASSE"},
      {"اندرونی۔ باغ - رات", "باغ"},
      {"HOUSE", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(place(c.text, nullptr), c.want) << c.text;
}

TEST(Heading, VocabularyWordsActAsPrefixes) {
  Vocabulary v;
  // The stored word ends in a stop, yet "Interior house" must match: trailing stops are taken off
  // before comparing, and case is ignored.
  v.set(false, Keyword::Interior, "INTERIOR.");
  EXPECT_TRUE(is_heading_with("Interior house", v));
  EXPECT_FALSE(is_heading("Interior house"));
  // The extra parentheses keep the commas inside the braces from being read as further macro
  // arguments.
  EXPECT_EQ(parse("Interior house", &v), (HeadingParts{"Interior", "house", Time{}}));
  EXPECT_EQ(place("Interior house - day", &v), "HOUSE");

  // A hyphen is a boundary, so "INSIDE" alone would also fit "INSIDE-OUT YARD". The longer word
  // has to win, giving 10 bytes rather than 6.
  Vocabulary longer;
  longer.set(false, Keyword::Interior, "INSIDE");
  longer.set(false, Keyword::InteriorExterior, "INSIDE-OUT");
  EXPECT_EQ(prefix_len("INSIDE-OUT YARD", &longer), 10u);
  EXPECT_EQ(parse("INSIDE-OUT YARD", &longer), (HeadingParts{"INSIDE-OUT", "YARD", Time{}}));

  // The built-in prefix wins even over a longer override.
  Vocabulary big;
  big.set(false, Keyword::Interior, "INT. BIG");
  EXPECT_EQ(parse("INT. BIG HOUSE", &big), (HeadingParts{"INT.", "BIG HOUSE", Time{}}));

  // Urdu-side words, a word made only of stops, and words that do not apply.
  Vocabulary urdu;
  urdu.set(true, Keyword::Exterior, "باہر۔");
  // Without its stops this word is empty, and an empty prefix would fit before any boundary
  // character. It must therefore never match, as "... x" checks below.
  urdu.set(true, Keyword::Interior, "...");
  urdu.set(false, Keyword::Day, "INSIDE");  // not a heading word
  EXPECT_EQ(parse("باہر۔ میدان", &urdu), (HeadingParts{"باہر", "میدان", Time{}}));
  EXPECT_FALSE(is_heading_with("... x", urdu));
  EXPECT_FALSE(is_heading_with("INSIDE x", urdu));

  // A damaged vocabulary holding an empty word matches nothing.
  Vocabulary damaged;
  // Writes to the map directly because set() would not keep an empty word.
  damaged.words[{false, Keyword::Interior}] = "";
  EXPECT_FALSE(is_heading_with(" - x", damaged));
}

// Latin and Urdu stops are removed in any mixture, but from the end alone: ".X" keeps its leading
// stop, and the one inside "INT./EXT" stays.
TEST(Heading, WithoutStopsDropsEveryTrailingStop) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"INT.", "INT"},           {"INT./EXT..", "INT./EXT"}, {"باہر۔", "باہر"},
      {"باہر.۔.", "باہر"},        {"...", ""},                {".X", ".X"},
      {"", ""},
  };
  for (const auto& [word, want] : cases) EXPECT_EQ(without_stops(word), want) << word;
}

// The comparison takes as many bytes of the text as the word has, then upper-cases both. "straße"
// and "STRASSE" are both 7 bytes, so they meet. The cut must fall between characters and a
// boundary must follow it.
TEST(Heading, FullUpperCasingThatChangesLengthsKeepsOffsetsRight) {
  // "ß" (2 bytes) upper-cases to "SS": the text's own first n bytes are compared.
  EXPECT_TRUE(word_at_start("straße haus", "STRASSE"));
  EXPECT_TRUE(word_at_start("STRASSE HAUS", "STRAßE"));
  EXPECT_FALSE(word_at_start("straßehaus x", "STRASSE"));
  EXPECT_FALSE(word_at_start("SS", "ß"));   // nothing follows
  EXPECT_TRUE(word_at_start("SS-x", "ß"));
  EXPECT_FALSE(word_at_start("ßx y", "SS")); // byte 2 starts "x": no boundary
  EXPECT_FALSE(word_at_start("ß- y", "S"));  // byte 1 is inside "ß"
  EXPECT_FALSE(word_at_start("ﬀ x", "FF"));  // the ligature is 3 bytes, the word 2
  EXPECT_TRUE(word_at_start("ﬃ x", "FFI"));  // 3 bytes either way
  EXPECT_TRUE(word_at_start("اندر باغ", "اندر"));

  Vocabulary v;
  v.set(false, Keyword::Exterior, "STRAßE");
  // The stored "STRAßE" matches "strasse", and the 7 is measured in the text. The parts are then
  // sliced from the heading as typed, so the prefix comes back as "strasse", not as the stored
  // word.
  EXPECT_EQ(prefix_len("strasse - nacht", &v), 7u);
  EXPECT_EQ(parse("strasse - nacht", &v), (HeadingParts{"strasse", "", Time{"nacht"}}));
  EXPECT_EQ(parse("STRAßE. Ecke - Nacht", &v), (HeadingParts{"STRAßE.", "Ecke", Time{"Nacht"}}));
  EXPECT_EQ(place("straße. groß - nacht", &v), "GROSS");
  v.set(false, Keyword::Exterior, "STRASSE");
  EXPECT_EQ(parse("straße ecke", &v), (HeadingParts{"straße", "ecke", Time{}}));
}

// Colours repeat every eight levels, counted from 1: level 9 is Blue again, and 255 gives (255 -
// 1) % 8 = 6, the seventh colour, Salmon. Level 0 reads as Blue too, though it lies before the
// cycle.
TEST(Heading, RevisionColoursAndLabels) {
  struct Case {
    std::uint8_t level;
    std::string_view name;
    std::string_view label;
    std::string_view urdu_label;
  };
  const Case cases[] = {
      {0, "Blue", "BLUE REVISION", "نیلی ترمیم"},
      {1, "Blue", "BLUE REVISION", "نیلی ترمیم"},
      {2, "Pink", "PINK REVISION", "گلابی ترمیم"},
      {3, "Yellow", "YELLOW REVISION", "پیلی ترمیم"},
      {5, "Goldenrod", "GOLDENROD REVISION", "سنہری ترمیم"},
      {8, "Cherry", "CHERRY REVISION", "چیری ترمیم"},
      {9, "Blue", "BLUE REVISION", "نیلی ترمیم"},
      {255, "Salmon", "SALMON REVISION", "سامن ترمیم"},
  };
  for (const auto& c : cases) {
    // Widened to int because a std::uint8_t would be printed as a character.
    EXPECT_EQ(revision_colour(c.level).name, c.name) << int{c.level};
    EXPECT_EQ(revision_label(c.level, false), c.label);
    EXPECT_EQ(revision_label(c.level, true), c.urdu_label);
  }
  EXPECT_EQ(revision_colour(1), (RevisionColour{"Blue", "نیلی", {0x6F, 0xA8, 0xDC}}));
  EXPECT_EQ(revision_colour(7), (RevisionColour{"Salmon", "سامن", {0xF0, 0x8E, 0x76}}));
  EXPECT_EQ(revision_colour(6).rgb, (std::array<std::uint8_t, 3>{0xE2, 0xC9, 0x9A}));
}

}  // namespace
}  // namespace qirt::heading
