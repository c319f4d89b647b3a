/*
 * Exercises what a Script can work out from its blocks: scene labels, story days, continued cues,
 * profiles, word counts, dates and title page fields. Small builders make the scripts, and tables
 * pair inputs with results. Several of these results carry state from one block to the next, such
 * as the last kept scene number, the current story day or the last speaker, so the order of the
 * blocks in a case matters. Damaged and extreme values are included because files may hold them.
 */
#include "qirt/core/script.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace qirt {
namespace {

Block block(BlockKind kind, std::string text = {}) { return Block::make(kind, std::move(text)); }

// Leaving the number out differs from passing an empty string, which still counts as an override.
Block heading(std::string text, std::optional<std::string> number = std::nullopt) {
  Block b = block(BlockKind::SceneHeading, std::move(text));
  b.scene_number = std::move(number);
  return b;
}

Script script_of(std::vector<Block> blocks) {
  Script s;
  s.blocks = std::move(blocks);
  return s;
}

// Each reference holds the heading, its block index and its position among the scenes counted from
// 1, so "EXT. B" is block 3 but scene 2.
TEST(Script, ScenesAndHeadingIndices) {
  const Script s = script_of({block(BlockKind::Action, "a"), heading("INT. A"),
                              block(BlockKind::Character, "X"), heading("EXT. B")});
  EXPECT_EQ(s.scenes(), (std::vector<SceneRef>{{"INT. A", 1, 1}, {"EXT. B", 3, 2}}));
  EXPECT_EQ(script::scene_heading_indices(s.blocks), (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(script::scene_heading_indices({}), std::vector<std::size_t>{});
  EXPECT_EQ(Script{}.scenes(), std::vector<SceneRef>{});
}

// Without overrides the scenes count 1, 2, 3. Once one exists, scenes after a kept number take its
// suffixes (5, 5A, 5B) and scenes before the first one put letters in front of it (A5). A kept
// number that repeats the one before is moved on, so 3, 3 reads 3, 3A. An empty override switches
// to letters but offers no number, so 1 is used.
TEST(Script, SceneNumbers) {
  using N = std::optional<std::string>;
  struct Case {
    std::vector<N> numbers;  // one per heading
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{N{}, N{}, N{}}, {"1", "2", "3"}},
      {{N{}, N{""}, N{}}, {"A1", "B1", "C1"}},
      {{N{"3"}, N{"3"}}, {"3", "3A"}},
      {{N{}, N{"5"}, N{}, N{}, N{"6"}, N{}}, {"A5", "5", "5A", "5B", "6", "6A"}},
      {{N{"12-14"}, N{}}, {"12-14", "14A"}},
      {{N{"4"}, N{}, N{"4A"}}, {"4", "4A", "4A"}},  // generated labels may repeat kept ones
      {{}, {}},
  };
  for (const auto& c : cases) {
    Script s;
    for (const auto& n : c.numbers) {
      s.blocks.push_back(heading("INT. X", n));
      s.blocks.push_back(block(BlockKind::Action, "x"));
    }
    EXPECT_EQ(s.scene_numbers(), c.want);
  }

  // Letters count in bijective base 26 before the first kept number.
  Script many;
  // Makes indices 0 to 52. A to Z take the first 26, AA to AZ the next 26, up to index 51, and 52
  // starts at BA.
  for (int i = 0; i < 53; ++i) many.blocks.push_back(heading("INT. X"));
  many.blocks.push_back(heading("INT. X", "9"));
  const auto numbers = many.scene_numbers();
  EXPECT_EQ(numbers[0], "A9");
  EXPECT_EQ(numbers[25], "Z9");
  EXPECT_EQ(numbers[26], "AA9");
  EXPECT_EQ(numbers[27], "AB9");
  EXPECT_EQ(numbers[51], "AZ9");
  EXPECT_EQ(numbers[52], "BA9");
  EXPECT_EQ(numbers[53], "9");
}

TEST(Script, OverridesAndLocksAreDetected) {
  Script s = script_of({heading("INT. A"), block(BlockKind::Action, "a")});
  EXPECT_FALSE(s.has_scene_number_overrides());
  EXPECT_FALSE(s.has_page_locks());
  s.blocks[1].scene_number = "4";  // only scene headings count
  EXPECT_FALSE(s.has_scene_number_overrides());
  s.blocks[0].scene_number = "";
  EXPECT_TRUE(s.has_scene_number_overrides());
  s.blocks[1].page_lock = PageLock{"3", false};
  EXPECT_TRUE(s.has_page_locks());
}

// The suffix is worked out from the part after the last hyphen: "12-14B" becomes "14C". A final
// capital moves on by one, except Z, which gets an A after it. A small letter isn't counted as a
// suffix, so "12a" becomes "12aA".
TEST(Script, LabelsAndSpans) {
  const std::pair<std::string_view, std::string_view> next[] = {
      {"12", "12A"}, {"12A", "12B"}, {"12Y", "12Z"}, {"12Z", "12ZA"},
      {"12-14", "14A"}, {"12-14B", "14C"}, {"12a", "12aA"}, {"", "A"}, {"12-", "A"},
  };
  for (const auto& [label, want] : next) EXPECT_EQ(script::next_scene_suffix(label), want) << label;

  struct Span {
    std::string_view first, last, want;
  };
  const Span spans[] = {
      {"12", "14", "12-14"}, {"12-13", "13-15", "12-15"}, {"7", "7", "7"}, {"7-9", "3-7", "7"},
  };
  // Takes the start of the first label and the end of the last one. For "7-9" and "3-7" both are
  // 7, so a single number is printed instead of a range.
  for (const auto& c : spans) EXPECT_EQ(script::lock_label_span(c.first, c.last), c.want);
}

// A heading without a day takes the one in force, so C gets 2 from B. Scene A comes before any day
// is set and stays empty. The 9 on the action block must not leak into C.
TEST(Script, StoryDaysCarryForward) {
  Script s = script_of({heading("A"), heading("B"), block(BlockKind::Action), heading("C"),
                        heading("D")});
  s.blocks[1].story_day = 2;
  s.blocks[2].story_day = 9;  // not a heading
  s.blocks[4].story_day = 3;
  using D = std::optional<std::uint16_t>;
  EXPECT_EQ(s.scene_story_days(), (std::vector<D>{D{}, D{2}, D{2}, D{3}}));
}

// The name ends at the first caret or opening bracket and is then trimmed. A cue that begins with
// a bracket therefore has an empty name.
TEST(Script, CueNames) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"JOHN", "JOHN"},       {"  JOHN (V.O.)", "JOHN"}, {"JOHN ^ (CONT'D)", "JOHN"},
      {"JOHN^^", "JOHN"},     {"", ""},                  {"^^^", ""},
      {"(O.S.) JOHN", ""},    {"مریم (جاری)", "مریم"},
  };
  for (const auto& [cue, want] : cases) EXPECT_EQ(script::cue_name(cue), want) << cue;
}

// There is one flag per block, set on a cue whose speaker also had the previous cue. Names compare
// without regard to case. A new scene, a transition or a shot breaks the chain, and a dual cue or
// one with its own extension isn't flagged. "JOHN (V.O.)" still counts as John speaking, so a
// plain JOHN after it is continued.
TEST(Script, ContinuedCues) {
  using K = BlockKind;
  struct Case {
    std::string_view what;
    std::vector<Block> blocks;
    std::vector<bool> want;
  };
  Block dual = block(K::Character, "JOHN");
  dual.dual = true;
  const Case cases[] = {
      {"again after action",
       {block(K::Character, "JOHN"), block(K::Dialogue, "Hi."), block(K::Action, "He sits."),
        block(K::Character, "John")},
       {false, false, false, true}},
      {"transition between",
       {block(K::Character, "JOHN"), block(K::Transition, "CUT TO:"), block(K::Character, "JOHN")},
       {false, false, false}},
      {"new scene",
       {block(K::Character, "JOHN"), heading("INT. X"), block(K::Character, "JOHN")},
       {false, false, false}},
      {"dual second cue", {block(K::Character, "JOHN"), dual}, {false, false}},
      {"extension", {block(K::Character, "JOHN"), block(K::Character, "JOHN (V.O.)")}, {false, false}},
      {"extension still speaks",
       {block(K::Character, "JOHN (V.O.)"), block(K::Dialogue, "x"), block(K::Character, "JOHN")},
       {false, false, true}},
      {"shot then cue resets allowed",
       {block(K::Character, "JOHN"), block(K::Shot, "ANGLE"), block(K::Character, "JOHN"),
        block(K::Character, "JOHN")},
       {false, false, false, true}},
      {"other speaker", {block(K::Character, "JOHN"), block(K::Character, "MARY")}, {false, false}},
  };
  for (const auto& c : cases) {
    Script s = script_of(c.blocks);
    EXPECT_EQ(s.continued_cues(), c.want) << c.what;
    s.settings.auto_continued = false;
    // Switching the setting off still returns one entry per block, so callers can index the result
    // by block either way.
    EXPECT_EQ(s.continued_cues(), std::vector<bool>(c.blocks.size(), false)) << c.what;
  }
}

// canonical_cue_name turns the alias "Mariam" into the profile's name, while find_profile gives
// nothing for the same cue, so resolve an alias before looking up its profile. A name that isn't
// an alias comes back as typed, without its extension.
TEST(Script, ProfilesOfCues) {
  Script s;
  s.profiles = {Profile{"MARYAM", "", {"Mariam"}, std::nullopt}, Profile{"STRAßE", "", {}, {}}};
  EXPECT_EQ(s.canonical_cue_name("Mariam (CONT'D)"), "MARYAM");
  EXPECT_EQ(s.canonical_cue_name("maryam"), "maryam");
  EXPECT_EQ(s.canonical_cue_name("ALI"), "ALI");
  EXPECT_EQ(s.find_profile("Mariam (CONT'D)"), nullptr);
  // Ends the test on a null result, which the next line would otherwise dereference.
  ASSERT_NE(s.find_profile("maryam"), nullptr);
  EXPECT_EQ(s.find_profile("maryam")->name, "MARYAM");
  // Full upper-casing changes lengths ("ß" becomes "SS"): names still match.
  ASSERT_NE(s.find_profile("strasse"), nullptr);
  EXPECT_EQ(s.find_profile("strasse")->name, "STRAßE");

  Script plain;
  plain.profiles = {Profile{"JOHN", "", {}, {}}};
  EXPECT_EQ(plain.canonical_cue_name(" john ^ (V.O.)"), "john");
}

// The first block has five words, since the no-break space and U+3000 separate words too, and the
// Urdu line has three. Alternates and notes are not part of the count.
TEST(Script, WordCountCountsRunsBetweenWhiteSpace) {
  Script s = script_of({block(BlockKind::Action, "  He  waits.\tThen\u00A0goes\u3000on "),
                        block(BlockKind::Dialogue, "وہ رکتا ہے"), block(BlockKind::Action, "")});
  s.blocks[0].alternates = {Alternate{"not counted at all", {}}};
  s.blocks[0].note = "nor this";
  EXPECT_EQ(s.word_count(), 8u);
  EXPECT_EQ(Script{}.word_count(), 0u);
}

// Dates are day numbers counted from 1970-01-01 as 0, negative before it. Parsing is lenient: an
// impossible day runs on into the next month, so 30 February 2024 equals 1 March, padding is
// optional, and text after a third hyphen is ignored. Each of the three parts must still have
// digits and nothing else, apart from a leading plus.
TEST(Script, Dates) {
  EXPECT_EQ(script::parse_date("1970-01-01"), 0);
  EXPECT_EQ(script::parse_date("2000-03-01"), 11017);
  EXPECT_EQ(script::parse_date("2024-02-30"), script::parse_date("2024-03-01"));
  EXPECT_EQ(script::parse_date("2024-1-5"), script::parse_date("2024-01-05"));
  EXPECT_EQ(script::parse_date("+2024-01-05-extra"), script::parse_date("2024-01-05"));
  EXPECT_EQ(script::parse_date("0000-01-01"), -719528);
  for (std::string_view bad : {"2024--05", "2024-01", "+-01-01", "", "2024-01-0x", " 2024-01-01",
                               "99999999999999999999-01-01"})
    EXPECT_EQ(script::parse_date(bad), std::nullopt) << bad;
  // Parts that fit 64 bits but give a day number beyond them are refused, not wrapped.
  EXPECT_EQ(script::parse_date("9223372036854775807-01-01"), std::nullopt);

  EXPECT_EQ(script::format_date(0), "1970-01-01");
  EXPECT_EQ(script::format_date(11017), "2000-03-01");
  EXPECT_EQ(script::format_date(-719528), "0000-01-01");
  // These days sit next to awkward spots: a leap day, a year's end, and March of 2100, which is no
  // leap year.
  for (std::string_view day : {"2024-02-29", "1999-12-31", "2100-03-01", "0001-01-01"})
    EXPECT_EQ(script::format_date(*script::parse_date(day)), day);
  // No particular text is expected at the 64-bit limits; the conversion just has to return
  // something.
  EXPECT_FALSE(script::format_date(std::numeric_limits<std::int64_t>::max()).empty());
  EXPECT_FALSE(script::format_date(std::numeric_limits<std::int64_t>::min()).empty());
}

// Keys match whole and without regard to case, and the first match wins. title() returns the value
// untrimmed, whereas the episode title is trimmed and a blank one counts as absent. The label is
// found in a Source field because its trimmed value has the form of one.
TEST(TitlePage, FieldsByKey) {
  TitlePage page;
  page.fields = {TitleField{"Title", " The Road ", {}, {}, {}, false},
                 TitleField{"title", "second", {}, {}, {}, false},
                 TitleField{"EPISODE TITLE", "  ", {}, {}, {}, false},
                 TitleField{"Source", "  Episode 12 ", {}, {}, {}, false}};
  // The result points into page.fields, so it stays usable just as long as that vector isn't
  // resized.
  EXPECT_EQ(page.field("TITLE"), &page.fields[0]);
  EXPECT_EQ(page.field("titles"), nullptr);
  EXPECT_EQ(page.title(), " The Road ");
  EXPECT_EQ(page.field_value("author"), std::nullopt);
  EXPECT_EQ(page.episode_title(), std::nullopt);
  EXPECT_EQ(page.episode_label(), "Episode 12");
  page.fields[2].value = " Night Bus ";
  EXPECT_EQ(page.episode_title(), "Night Bus");
  page.fields[3].value = "Episode twelve";
  EXPECT_EQ(page.episode_label(), std::nullopt);
  EXPECT_EQ(TitlePage{}.title(), std::nullopt);
  EXPECT_EQ(TitlePage{}.episode_label(), std::nullopt);
}

// A label needs a known word, white space and a run of digits from one set. ASCII digits and the
// Urdu ones from U+06F0 are accepted, but not mixed, and the Arabic digit U+0661 is refused.
TEST(Script, EpisodeLabels) {
  const std::pair<std::string_view, bool> cases[] = {
      {"Episode 12", true},  {"EP. 3", true},          {"قسط نمبر \u06F1\u06F2", true},
      {"قسط \u06F5", true},  {"  episode   7 ", true}, {"Episode twelve", false},
      {"Episode 1\u06F2", false}, {"Episode12", false}, {"Chapter 12", false},
      {"Episode \u0661", false},  {"", false},
  };
  for (const auto& [label, want] : cases) EXPECT_EQ(script::is_episode_label(label), want) << label;
}

// Kind, marks, dual and page break take part in the comparison. Notes, tags and revision marks
// don't, so changing those leaves the content the same.
TEST(Block, SameContentComparesOnlyTheWording) {
  Block a = block(BlockKind::Dialogue, "Hi.");
  a.marks = {{0, 2, {true, false, false}}};
  Block b = a;
  b.note = "note";
  b.tag = TagColour::Blue;
  b.revision = 2;
  EXPECT_TRUE(Block::same_content(a, b));
  b.dual = true;
  EXPECT_FALSE(Block::same_content(a, b));
  // Copies the original again before each change, so that one difference is tested at a time.
  b = a;
  b.marks[0].emphasis.italic = true;
  EXPECT_FALSE(Block::same_content(a, b));
  b = a;
  b.kind = BlockKind::Action;
  EXPECT_FALSE(Block::same_content(a, b));
  b = a;
  b.page_break_before = true;
  EXPECT_FALSE(Block::same_content(a, b));
}

// versions() lists the alternates with the wording in use inserted at alternate_at: "one", "two",
// "three" for position 1. Picking another wording keeps that list as it is and moves the position.
// Fields outside the wording, such as the note, stay with the block.
TEST(Block, VersionsAndAlternates) {
  Block b = block(BlockKind::Dialogue, "two");
  b.marks = {{0, 3, {true, false, false}}};
  b.alternates = {Alternate{"one", {}}, Alternate{"three", {}}};
  b.alternate_at = 1;
  b.note = "kept";
  const std::vector<Alternate> all = {{"one", {}}, {"two", b.marks}, {"three", {}}};
  EXPECT_EQ(b.versions(), all);

  // Indices wrap by the number of versions, so 7 % 3 = 1 comes back to "two".
  for (std::size_t index : {0u, 2u, 3u, 7u}) {
    const Block moved = b.with_alternate(index);
    EXPECT_EQ(moved.versions(), all) << index;
    EXPECT_EQ(moved.alternate_at, index % 3);
    EXPECT_EQ(moved.text, all[index % 3].text);
    EXPECT_EQ(moved.note, "kept");
  }
  EXPECT_EQ(b.with_alternate(3).text, "one");  // wraps to the first wording

  // A damaged position beyond the list puts the wording in use last.
  Block damaged = b;
  damaged.alternate_at = std::numeric_limits<std::size_t>::max();
  EXPECT_EQ(damaged.versions().back().text, "two");
  EXPECT_EQ(damaged.with_alternate(std::numeric_limits<std::size_t>::max()).alternate_at,
            std::numeric_limits<std::size_t>::max() % 3);

  EXPECT_EQ(block(BlockKind::Action, "x").versions(), (std::vector<Alternate>{{"x", {}}}));
  // A block without alternates has one version, so each index wraps to 0 and the block comes back
  // unchanged.
  EXPECT_EQ(block(BlockKind::Action, "x").with_alternate(5), block(BlockKind::Action, "x"));

  Block marked = b.with_marks({{1, 2, {false, true, false}}});
  EXPECT_EQ(marked.marks, (std::vector<Mark>{{1, 2, {false, true, false}}}));
  // Restoring the old marks makes the copy equal to b, which proves that with_marks altered
  // nothing else.
  marked.marks = b.marks;
  EXPECT_EQ(marked, b);
}

// Several stored names share one colour, such as "pink" and "rani" with Rose. Names are matched in
// lower case exactly, and an unknown one gives no colour, not a default.
TEST(Script, TagColoursByStoredName) {
  const std::pair<std::string_view, std::optional<TagColour>> cases[] = {
      {"rose", TagColour::Rose},       {"pink", TagColour::Rose},      {"rani", TagColour::Rose},
      {"orange", TagColour::Orange},   {"yellow", TagColour::Orange},  {"saffron", TagColour::Orange},
      {"goldenrod", TagColour::Orange}, {"green", TagColour::Green},   {"blue", TagColour::Blue},
      {"peacock", TagColour::Blue},    {"violet", TagColour::Violet},  {"Rose", std::nullopt},
      {"", std::nullopt},              {"red", std::nullopt},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(tag_colour_from_name(name), want) << name;
}

// The level is the larger of the finish and the start plus all hourly counts: 1000 + 30 + 10 =
// 1040 beats 1030, but not 1100.
TEST(WritingDay, CreditedLevel) {
  WritingDay day;
  day.start = 1000;
  day.hours[9] = 30;
  day.hours[10] = 10;
  day.finish = 1030;
  EXPECT_EQ(day.credited_level(), 1040u);
  day.finish = 1100;
  EXPECT_EQ(day.credited_level(), 1100u);
  // Adding 40 here passes the 32-bit limit. The sum stops at the largest value; wrapping round
  // would give a tiny level and let the finish of 1100 win.
  day.start = 4294967290u;
  EXPECT_EQ(day.credited_level(), 4294967295u);
}

}  // namespace
}  // namespace qirt
