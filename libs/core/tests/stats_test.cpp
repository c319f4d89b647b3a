/*
 * Checks the figures drawn from a script's blocks, such as speakers, scenes and places, and those
 * drawn from daily writing records, such as busy hours and goal streaks. Small builders assemble
 * the blocks and records, and results refer to blocks by their index in the script. The figures
 * that follow an edit are compared with a full count of the edited script, so the full count is
 * the standard the update must meet. The writing tests work on day numbers, which become date text
 * in the records and are read back by the code under test.
 */
#include "qirt/core/stats.hpp"

#include "qirt/core/script.hpp"
#include "qirt/core/script_figures.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace qirt::stats {
namespace {

// ---- characters, scenes and places ----------------------------------------

Block b(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }
Block heading(std::string t) { return b(BlockKind::SceneHeading, std::move(t)); }
Block cue(std::string t) { return b(BlockKind::Character, std::move(t)); }
Block line(std::string t) { return b(BlockKind::Dialogue, std::move(t)); }
Block paren(std::string t) { return b(BlockKind::Parenthetical, std::move(t)); }
Block action(std::string t) { return b(BlockKind::Action, std::move(t)); }

// Takes the block by value, so a heading can be wrapped in place inside a block list.
Block numbered(Block b, std::string number) {
  b.scene_number = std::move(number);
  return b;
}

// Without profiles, names are grouped by their cues alone.
Script script_of(std::vector<Block> blocks, std::vector<Profile> profiles = {}) {
  Script s;
  s.blocks = std::move(blocks);
  s.profiles = std::move(profiles);
  return s;
}

TEST(PerCharacter, CuesThatDifferInCaseOrExtensionAreOneCharacter) {
  const auto stats = per_character(
      script_of({cue("JOHN"), line("one two"), cue("John"), line("three"), cue("JOHN (V.O.)")}));
  ASSERT_EQ(stats.size(), 1u);
  // The cues stand at blocks 0, 2 and 4, and the words are 2 + 1 = 3. The last cue has no line
  // under it and still counts as a cue.
  EXPECT_EQ(stats[0], (CharacterStats{"JOHN", {0, 2, 4}, {}, 3, 3}));
}

TEST(PerCharacter, ProfileSpellingsJoinTheProfileName) {
  const auto stats = per_character(script_of({cue("Mariam"), line("a"), cue("MARYAM")},
                                             {Profile{"MARYAM", "", {"Mariam"}, std::nullopt}}));
  ASSERT_EQ(stats.size(), 1u);
  // Both spellings are counted under the profile's name: two cues, at blocks 0 and 2, and one
  // word. The other spelling is listed beside the name.
  EXPECT_EQ(stats[0], (CharacterStats{"MARYAM", {0, 2}, {"Mariam"}, 2, 1}));
}

TEST(PerCharacter, SpeechRunsDecideWhoseWordsCount) {
  const auto stats = per_character(script_of({
      cue("AMINA"), paren("(softly)"), line("one two three"),  // parenthetical keeps the run
      action("She leaves."), line("nobody's words"),            // action ends it
      cue("(V.O.)"), line("also nobody"),                       // no name: no speech
      cue("BILAL"), b(BlockKind::Lyric, "la la"), line("and more"),
  }));
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[0].name, "BILAL");  // equal cues, more words
  // Lyrics count as speech: "la la" and "and more" make 4 words, against 3 for AMINA with one cue
  // each.
  EXPECT_EQ(stats[0].words, 4u);
  EXPECT_EQ(stats[1].name, "AMINA");
  EXPECT_EQ(stats[1].words, 3u);
}

TEST(PerCharacter, OrderIsCuesThenWordsThenFirstAppearance) {
  const auto stats = per_character(script_of({
      cue("A"), line("x"), cue("B"), line("x"), cue("C"), line("x y"), cue("D"), cue("D"),
  }));
  std::vector<std::string> names;
  for (const auto& s : stats) names.push_back(s.name);
  // D leads with two cues and no words, so cues outrank words. C has two words on its single cue,
  // and A and B tie on both, which leaves the order of appearance.
  EXPECT_EQ(names, (std::vector<std::string>{"D", "C", "A", "B"}));
  EXPECT_TRUE(per_character(Script{}).empty());
}

// The sidebar's figures follow an edit from the blocks it replaced: after
// each edit they are what a count of the whole script gives.
TEST(ScriptFigures, AnEditsBlocksBringTheFiguresUpToDate) {
  // The splices below refer to these twelve blocks, 0 to 11. AMINA speaks 2 words under one cue
  // and BILAL 1 + 3 = 4 under two. Block 10 is a blank action, and the last heading carries a
  // scene number of its own.
  Script base = script_of({heading("INT. ROOM - DAY"), action("Rain."), cue("AMINA"), line("one two"),
                           cue("BILAL"), paren("(quiet)"), line("three"), heading("EXT. YARD - NIGHT"),
                           cue("BILAL"), line("four five six"), action(" "), numbered(heading("INT. ROOM - NIGHT"), "9")});
  const auto numbers = [](const Script& s) { return s.scene_numbers(); };
  struct Case {
    const char* edit;
    // Start, blocks removed and blocks inserted: {10, 1, 3} puts three blocks in place of block
    // 10.
    BlockSplice splice;
    std::vector<Block> blocks;  // in place of the splice's removed blocks
  };
  // Many of these edits change figures outside the blocks they replace. Putting action at block 5
  // ends BILAL's run, so "three" at block 6 no longer counts for him. Deleting blocks 7 to 10
  // moves the last heading from index 11 to 7, so every index kept for a later block must shift by
  // the same amount.
  const Case cases[] = {
      {"action typed into", {1, 1, 1}, {action("Rain falls.")}},
      {"a word of dialogue", {3, 1, 1}, {line("one two more")}},
      {"dialogue that overtakes the other speaker", {3, 1, 1}, {line("one two three four five six seven")}},
      {"a word of dialogue under no cue", {1, 1, 1}, {line("Rain and wind.")}},
      {"a cue renamed", {4, 1, 1}, {cue("KAMRAN")}},
      {"a cue in another case", {2, 1, 1}, {cue("Amina")}},
      {"action between cue and line", {5, 1, 1}, {action("(quiet)")}},
      {"a heading's place", {7, 1, 1}, {heading("EXT. ROOM - NIGHT")}},
      {"a heading's time", {7, 1, 1}, {heading("EXT. YARD - DAY")}},
      {"action split in two", {1, 1, 2}, {action("Rain"), action("falls.")}},
      {"a new cue and line after the action", {1, 1, 3}, {action("Rain."), cue("CHANDA"), line("hello")}},
      {"a new scene", {10, 1, 3}, {action(" "), heading("INT. HALL - DAY"), action("Doors.")}},
      {"a scene deleted", {7, 4, 0}, {}},
      {"the first blocks deleted", {0, 2, 0}, {}},
      {"many blocks pasted", {6, 0, 4}, {heading("INT. ROOM - DAY"), cue("AMINA"), line("a b"), action("Done.")}},
      {"every block replaced", {0, 12, 1}, {heading("")}},
      {"a scene number locked", {0, 1, 1}, {numbered(heading("INT. ROOM - DAY"), "4")}},
      {"a scene number taken off", {11, 1, 1}, {heading("INT. ROOM - NIGHT")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    // The figures are taken from the script as it was before the edit. The update is then given
    // only these, the edited script and the splice, never the old blocks.
    ScriptFigures figures = figures_of(base);
    Script edited = base;
    // Removal comes before insertion, so the same start index serves both steps.
    edited.blocks.erase(edited.blocks.begin() + std::ptrdiff_t(c.splice.start),
                        edited.blocks.begin() + std::ptrdiff_t(c.splice.start + c.splice.removed));
    edited.blocks.insert(edited.blocks.begin() + std::ptrdiff_t(c.splice.start), c.blocks.begin(), c.blocks.end());
    // The splice must describe the edit that was really made. With a wrong count, the case would
    // exercise the recount tested further down instead of the update.
    ASSERT_EQ(c.splice.inserted, c.blocks.size());
    // Held across the update, so the last check can tell whether the update wrote into a list a
    // reader may still have or put a new one in its place.
    const auto held = figures.characters;
    splice_figures(figures, edited, c.splice);
    EXPECT_EQ(figures, figures_of(edited));
    // The lists are also compared with the functions that count straight from the script, so
    // agreement with figures_of is not the only evidence.
    EXPECT_EQ(*figures.characters, per_character(edited));
    EXPECT_EQ(*figures.places, scenes_by_place(edited));
    EXPECT_EQ(figures.words, edited.word_count());
    EXPECT_EQ(*figures.scene_numbers, numbers(edited));
    EXPECT_EQ(*held, per_character(base)) << "a list handed out is never changed";
  }
}

// Profiles or a vocabulary that are not the figures' own count everything again.
TEST(ScriptFigures, ASpliceThatDoesNotFitCountsAgain) {
  const Script base = script_of({heading("INT. ROOM - DAY"), cue("MARIAM"), line("a b"), cue("MARYAM"), line("c")});
  Script aliased = base;
  aliased.profiles.push_back(Profile{"MARYAM", "", {"Mariam"}, std::nullopt});
  ScriptFigures figures = figures_of(base);
  // The splice speaks of one replaced line only and says nothing of the profile just added, so
  // updating from block 2 alone would leave MARIAM and MARYAM apart.
  splice_figures(figures, aliased, {2, 1, 1});
  EXPECT_EQ(figures, figures_of(aliased));
  // The alias joins the two cues, which leaves one character where the base script has two.
  ASSERT_EQ(figures.characters->size(), 1u);
  Script shorter = base;
  shorter.blocks.pop_back();
  figures = figures_of(base);
  // The base has 5 blocks, and 5 - 1 + 1 is 5, but this script holds 4. Indices shifted by such a
  // splice would point at the wrong blocks.
  splice_figures(figures, shorter, {2, 1, 1});  // says one block for one, but one went
  EXPECT_EQ(figures, figures_of(shorter));
}

TEST(Speeches, CollectTheLinesUnderEachCue) {
  const Script s = script_of({cue("AMINA"), paren("(softly)"), line("Come."), cue("BILAL"),
                              line("No."), cue("amina"), line("Now."), action("Door."),
                              line("stray")});
  // The name asked for is matched without regard to case or extension, as cues are. The result
  // holds the cue indices as well as the lines, and block 8 is absent because the action at 7
  // ended the run.
  EXPECT_EQ(speech_of(s, "Amina (O.S.)"), (std::vector<std::size_t>{0, 1, 2, 5, 6}));
  // There is one entry for each cue, holding the blocks under it without the cue itself, followed
  // by the cue's index, here 0 and 5.
  EXPECT_EQ(speeches_of(s, "AMINA"),
            (std::vector<Speech>{
                {{{BlockKind::Parenthetical, "(softly)"}, {BlockKind::Dialogue, "Come."}}, 0},
                {{{BlockKind::Dialogue, "Now."}}, 5}}));
  EXPECT_TRUE(speech_of(s, "NOBODY").empty());
}

TEST(SceneCards, SynopsisAndCast) {
  const Script s = script_of(
      {action("before any scene"), cue("IGNORED"), heading("INT. HOUSE - DAY"), action("   "),
       action("  Amina waits.  "), cue("Amina"), cue("AMINA (V.O.)"), cue("BILAL"),
       action("Later."), heading("EXT. ROAD - NIGHT"), cue("(beat)")},
      {});
  // The synopsis is the first action that is not blank, trimmed: block 3 is passed over and
  // "Later." is not used. The cast keeps the first spelling of each name, so "AMINA (V.O.)" adds
  // nothing to "Amina", and "(beat)" names nobody. The action and cue before the first heading
  // belong to no card.
  EXPECT_EQ(scene_cards(s),
            (std::vector<SceneCard>{{"Amina waits.", {"Amina", "BILAL"}, 2}, {"", {}, 9}}));
  // One card read on its own stops at the next heading, also for the last scene.
  EXPECT_EQ(scene_card(s, 2), (SceneCard{"Amina waits.", {"Amina", "BILAL"}, 2}));
  EXPECT_EQ(scene_card(s, 9), (SceneCard{"", {}, 9}));
}

TEST(ScenesByPlace, GroupedByUpperCasedPlaceMostScenesFirst) {
  const Script s = script_of({heading("EXT. STREET - NIGHT"), heading("INT. HOUSE - DAY"),
                              action("x"), heading("int. house - night"), heading("INT. - DAY"),
                              heading("INT. HOUSE - KITCHEN - DAY")});
  // The place ends at the first dash, so "HOUSE - KITCHEN" joins HOUSE. "INT. - DAY" has no place
  // and appears nowhere. The numbers are block indices, which is why the action at 2 leaves a gap.
  EXPECT_EQ(scenes_by_place(s), (std::vector<PlaceScenes>{{"HOUSE", {1, 3, 5}}, {"STREET", {0}}}));
}

TEST(CountWords, RunsOfNonWhiteSpace) {
  EXPECT_EQ(count_words(""), 0u);
  EXPECT_EQ(count_words("  one\ttwo\n three "), 3u);
  EXPECT_EQ(count_words("a\u00A0b"), 2u);  // no-break space separates words
}

// ---- writing tallies ------------------------------------------------------

WritingDay day_with_hours(std::string day, std::vector<std::pair<int, std::uint32_t>> hours) {
  WritingDay d;
  d.day = std::move(day);
  for (auto [h, n] : hours) d.hours[static_cast<std::size_t>(h)] = n;
  return d;
}

// The words of a day are finish minus start, so 1000 to 1600 is 600 words. The two are stored as
// running counts, and finish may be the lower one.
WritingDay day_with_words(std::int64_t number, std::uint32_t start, std::uint32_t finish) {
  WritingDay d;
  d.day = script::format_date(number);
  d.start = start;
  d.finish = finish;
  return d;
}

TEST(HourTotals, SumsEachHourOverAllDays) {
  EXPECT_EQ(hour_totals({}), (std::array<std::uint64_t, 24>{}));
  const auto totals = hour_totals({day_with_hours("2024-01-01", {{0, 5}, {23, 7}}),
                                   day_with_hours("2024-01-02", {{0, 1}})});
  EXPECT_EQ(totals[0], 6u);
  EXPECT_EQ(totals[23], 7u);
  EXPECT_EQ(totals[12], 0u);
}

TEST(HourTotals, LargeCountsDoNotWrap) {
  // A damaged file can hold any 32-bit count; the sums stay exact in 64 bits.
  const std::uint32_t big = std::numeric_limits<std::uint32_t>::max();
  const std::vector<WritingDay> days(3, day_with_hours("2024-01-01", {{4, big}}));
  // The exact sum is 12884901885; a 32-bit sum would have wrapped to 4294967293.
  EXPECT_EQ(hour_totals(days)[4], 3ull * big);
  EXPECT_EQ(peak_hours(days), (HourRange{4, 5}));
}

TEST(PeakHours, NeedsThreeActiveDaysAndThreeHundredWords) {
  struct Case {
    const char* what;
    std::vector<WritingDay> days;
    // The range runs from the first hour to the one after the last. It counts on past 24 instead
    // of wrapping, so 23 to 26 covers hours 23, 0 and 1, and the end stays above the start.
    std::optional<HourRange> expected;
  };
  // Both limits must be met: 10000 words on two days give no range, and neither do 299 words on
  // three. A record without words is not an active day. In the tie, hours 9 and 14 each hold 200 +
  // 1 = 201 words.
  const Case cases[] = {
      {"no days", {}, std::nullopt},
      {"two active days however many words",
       {day_with_hours("2024-01-01", {{9, 5000}}), day_with_hours("2024-01-02", {{9, 5000}}),
        day_with_hours("2024-01-03", {})},
       std::nullopt},
      {"three days, 299 words",
       {day_with_hours("2024-01-01", {{9, 100}}), day_with_hours("2024-01-02", {{9, 100}}),
        day_with_hours("2024-01-03", {{9, 99}})},
       std::nullopt},
      {"three days, 300 words",
       {day_with_hours("2024-01-01", {{9, 100}}), day_with_hours("2024-01-02", {{9, 100}}),
        day_with_hours("2024-01-03", {{9, 100}})},
       HourRange{9, 10}},
      {"window across midnight",
       {day_with_hours("2024-01-01", {{23, 100}}), day_with_hours("2024-01-02", {{0, 100}}),
        day_with_hours("2024-01-03", {{1, 100}})},
       HourRange{23, 26}},
      {"equal sums: the earlier window wins",
       {day_with_hours("2024-01-01", {{9, 200}}), day_with_hours("2024-01-02", {{14, 200}}),
        day_with_hours("2024-01-03", {{9, 1}, {14, 1}})},
       HourRange{9, 10}},
      {"a window starting on an empty hour is narrowed",
       {day_with_hours("2024-01-01", {{10, 100}}), day_with_hours("2024-01-02", {{11, 100}}),
        day_with_hours("2024-01-03", {{10, 50}, {11, 50}})},
       HourRange{10, 12}},
  };
  for (const auto& c : cases) EXPECT_EQ(peak_hours(c.days), c.expected) << c.what;
}

TEST(WritingStreak, CountsRunsOfGoalDays) {
  // The optional is dereferenced unchecked, which holds because this literal is a valid date.
  const std::int64_t today = *script::parse_date("2024-06-10");
  // These are 500, 600 and 700 words on the three days just before today, each reaching a goal of
  // 500.
  const std::vector<WritingDay> three_before = {day_with_words(today - 3, 0, 500),
                                                day_with_words(today - 2, 1000, 1600),
                                                day_with_words(today - 1, 2000, 2700)};
  struct Case {
    const char* what;
    std::vector<WritingDay> days;
    // Given separately from the records, because today's words may not have been stored yet.
    std::int64_t today_words;
    std::uint32_t goal;
    // The run that is still alive comes first, then the longest run.
    Streak expected;
  };
  // A run stays alive while it reaches yesterday, so 499 words today leave it at 3 and 500 extend
  // it to 4. One that ended two days ago gives 0 but is still the longest. With goal 0, going from
  // 10 to 11 is a goal day, while going from 50 down to 40 is not, so subtracting without regard
  // to sign would wrongly count it. Today's stored 9000 words give way to the 10 passed in.
  const Case cases[] = {
      {"no days", {}, 0, 500, {0, 0}},
      {"today below the goal", three_before, 499, 500, {3, 3}},
      {"today reaches the goal before its record exists", three_before, 500, 500, {4, 4}},
      {"last goal day before yesterday",
       {day_with_words(today - 4, 0, 500), day_with_words(today - 3, 0, 500),
        day_with_words(today - 2, 0, 500)},
       0, 500, {0, 3}},
      {"goal 0: any word counts, fewer words never",
       {day_with_words(today - 2, 10, 11), day_with_words(today - 1, 50, 40)},
       0, 0, {0, 1}},
      {"two records for one day count once",
       {day_with_words(today - 1, 0, 600), day_with_words(today - 1, 0, 700)},
       0, 500, {1, 1}},
      {"malformed and future days are ignored",
       {WritingDay{"2024-06-xx", {}, 0, 900}, day_with_words(today + 1, 0, 900),
        day_with_words(today - 1, 0, 900)},
       0, 500, {1, 1}},
      {"a year beyond the day-number range gives no day",
       {WritingDay{"9223372036854775807-12-31", {}, 0, 900},
        WritingDay{"-9223372036854775807-01-01", {}, 0, 900}},
       0, 500, {0, 0}},
      {"today's record is replaced by the words so far",
       {day_with_words(today, 0, 9000)}, 10, 500, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writing_streak(c.days, today, c.today_words, c.goal), c.expected) << c.what;
  }
}

TEST(WritingStreak, GoalDaysOneToEightWithAGap) {
  std::vector<WritingDay> days;
  for (std::int64_t d : {1, 2, 3, 7, 8}) days.push_back(day_with_words(d, 0, 100));
  // Today is 9, so days 7 and 8 form the live run of 2, and days 1 to 3 the longest run of 3.
  EXPECT_EQ(writing_streak(days, 9, 0, 100), (Streak{2, 3}));
  EXPECT_EQ(goal_days(days, 9, 0, 100), (std::vector<std::int64_t>{1, 2, 3, 7, 8}));
  // Seen from day 2, days 3, 7 and 8 lie in the future, and day 2's own record is set aside for
  // the 0 words passed in.
  EXPECT_EQ(goal_days(days, 2, 0, 100), (std::vector<std::int64_t>{1}));  // today's words are 0
}

TEST(WritingStreak, ExtremeDayNumbersDoNotOverflow) {
  const auto lowest = std::numeric_limits<std::int64_t>::min();
  const auto highest = std::numeric_limits<std::int64_t>::max();
  // With goal 0, one word makes today a goal day. At the lowest number there is no day before and
  // at the highest none after, so stepping to a neighbour without a check would overflow.
  EXPECT_EQ(writing_streak({}, lowest, 1, 0), (Streak{1, 1}));
  EXPECT_EQ(writing_streak({}, highest, 1, 0), (Streak{1, 1}));
  // Day 0 is a goal day too, but it is far from today, so both runs stay at 1.
  EXPECT_EQ(writing_streak({day_with_words(0, 0, 5)}, highest, 1, 0), (Streak{1, 1}));
}

}  // namespace
}  // namespace qirt::stats
