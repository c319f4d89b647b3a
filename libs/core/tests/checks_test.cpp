/*
 * Builds small scripts block by block, runs them through run_checks and compares the full list of
 * findings, so a missing, surplus or misplaced finding fails a case. The indices in a finding are
 * positions in the case's block list. Because run_checks applies its checks together, a case about
 * one check must use blocks that give the others nothing to report, or list those findings too.
 * The last two tests call the text helpers directly: the time-of-day classes, the word search and
 * the reduction of a name to letters and digits.
 */
#include "qirt/core/checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qirt::checks {
namespace {

using F = Finding;

Block b(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }
Block heading(std::string t) { return b(BlockKind::SceneHeading, std::move(t)); }
Block action(std::string t = "Something happens.") { return b(BlockKind::Action, std::move(t)); }
Block cue(std::string t) { return b(BlockKind::Character, std::move(t)); }
Block line(std::string t = "Words.") { return b(BlockKind::Dialogue, std::move(t)); }
Block paren(std::string t = "(quietly)") { return b(BlockKind::Parenthetical, std::move(t)); }
// Takes the block by value and returns it, so a case can wrap a heading inside its initializer
// list. A heading without this wrapper has no story day of its own and takes over the day of the
// heading before it.
Block with_day(Block block, std::uint16_t day) {
  block.story_day = day;
  return block;
}

// `pages` holds one length per scene in heading order, not per block. Left empty, it switches off
// the length check, which is why most cases can omit it.
std::vector<Finding> check(std::vector<Block> blocks, std::vector<float> pages = {},
                           std::vector<Profile> profiles = {}) {
  Script s;
  s.blocks = std::move(blocks);
  s.profiles = std::move(profiles);
  return run_checks(s, pages);
}

// Words end in a space, so n is also the word count that the speech check sees.
std::string words(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += "word ";
  return out;
}

// A TimeRunsBackwards finding holds the heading's block index and then the story day in force
// there.
TEST(SceneChecks, TimeRunsBackwardsWithinOneStoryDay) {
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    std::vector<Finding> expected;
  };
  // Only a day that was carried over is compared. NIGHT on day 1 followed by an unmarked MORNING
  // gives {2, 1}, while marking the second heading with a day, even day 1 again, gives nothing.
  // CONTINUOUS has no class, so DAWN is still measured against EVENING. In the last case DAY is
  // reported against NIGHT and then becomes the reference, so AFTERNOON is in order.
  const Case cases[] = {
      {"no story days at all", {heading("INT. A - NIGHT"), action(), heading("INT. B - MORNING"), action()}, {}},
      {"carried-over day goes backwards",
       {with_day(heading("INT. A - NIGHT"), 1), action(), heading("INT. B - MORNING"), action()},
       {F::TimeRunsBackwards{2, 1}}},
      {"the same day marked again on the heading",
       {with_day(heading("INT. A - NIGHT"), 1), action(), with_day(heading("INT. B - MORNING"), 1), action()},
       {}},
      {"a new day", {with_day(heading("INT. A - NIGHT"), 1), action(), with_day(heading("INT. B - MORNING"), 2), action()}, {}},
      {"an unclassified time in between keeps the last class",
       {with_day(heading("INT. A - EVENING"), 1), action(), heading("INT. B - CONTINUOUS"), action(),
        heading("INT. C - DAWN"), action()},
       {F::TimeRunsBackwards{4, 1}}},
      {"a backwards scene becomes the new last class",
       {with_day(heading("INT. A - NIGHT"), 1), action(), heading("INT. B - DAY"), action(),
        heading("INT. C - AFTERNOON"), action()},
       {F::TimeRunsBackwards{2, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(check(c.blocks), c.expected) << c.what;
}

TEST(SceneChecks, TimeOfDayEmptyAndLongScenes) {
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    std::vector<float> pages;
    std::vector<Finding> expected;
  };
  // A missing time is reported when the heading has a place, so INT. alone passes. Length must
  // exceed five pages. In the last case the scene at index 1 of the page list is the heading at
  // block 2, and findings are grouped by heading. TimeRunsBackwards{3, 3} means block 3 on story
  // day 3, carried over from the first heading across one without a time.
  const Case cases[] = {
      {"prefix and place without time", {heading("INT. HOUSE"), action()}, {}, {F::NoTimeOfDay{0}}},
      {"prefix alone", {heading("INT."), action()}, {}, {}},
      {"a heading that does not parse: only empty and long checks",
       {heading("THE HOUSE"), heading("INT. ROAD - DAY"), action()}, {6.0f}, {F::EmptyScene{0}, F::LongScene{0, 6.0f}}},
      {"blank blocks then another heading", {heading("INT. A - DAY"), action("  "), line(""), heading("INT. B - DAY"), action()}, {},
       {F::EmptyScene{0}}},
      {"the last heading with nothing after it", {heading("INT. A - DAY")}, {}, {F::EmptyScene{0}}},
      {"an empty heading text", {heading("  "), heading("INT. B - DAY"), action()}, {}, {}},
      {"exactly five pages", {heading("INT. A - DAY"), action()}, {5.0f}, {}},
      {"just over five pages", {heading("INT. A - DAY"), action()}, {5.01f}, {F::LongScene{0, 5.01f}}},
      {"scenes past the page list get no length check",
       {heading("INT. A - DAY"), action(), heading("INT. B - DAY"), action()}, {1.0f}, {}},
      {"findings on one heading keep their pass order",
       {with_day(heading("INT. A - NIGHT"), 3), action(), heading("INT. B"), heading("EXT. C - MORNING")},
       {0.0f, 7.5f},
       {F::NoTimeOfDay{2}, F::EmptyScene{2}, F::LongScene{2, 7.5f}, F::TimeRunsBackwards{3, 3},
        F::EmptyScene{3}}},
  };
  for (const auto& c : cases) EXPECT_EQ(check(c.blocks, c.pages), c.expected) << c.what;
}

TEST(SpeechChecks, CuesParentheticalsAndLongSpeeches) {
  // Sits at block 0 in these cases, so the first cue is normally block 1. It has a time of day and
  // something after it, so it raises no finding itself.
  const Block heading_line = heading("INT. A - DAY");
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    std::vector<Finding> expected;
  };
  // The finding names the character without the extension: AMINA (V.O.) is reported as AMINA.
  // Blank blocks are skipped when looking for what follows a cue, so a blank parenthetical does
  // not count as its lines. Speech length adds dialogue and lyrics but not parentheticals: 40 + 40
  // is 80 and passes despite ten more words in brackets, 41 + 40 is 81 and is reported. In the
  // last case 60 + 60 would be too long if the next cue did not start a new count.
  const Case cases[] = {
      {"a cue followed by an action", {heading_line, cue("AMINA"), action()}, {F::CueWithoutLines{1, "AMINA"}}},
      {"a cue at the very end", {heading_line, action(), cue("AMINA (V.O.)")}, {F::CueWithoutLines{2, "AMINA"}}},
      {"blank blocks then a parenthetical", {heading_line, cue("AMINA"), line(" "), paren(), line()}, {}},
      {"a cue without a name", {heading_line, cue("(beat)"), action()}, {}},
      {"a blank parenthetical raises nothing itself", {heading_line, cue("AMINA"), paren(" "), action()},
       {F::CueWithoutLines{1, "AMINA"}}},
      {"parenthetical after parenthetical",
       {heading_line, cue("AMINA"), paren(), paren("(then)"), line()}, {F::ParentheticalWithoutLine{2}}},
      {"80 words is not long", {heading_line, cue("AMINA"), line(words(40)), paren(words(10)),
                                b(BlockKind::Lyric, words(40))}, {}},
      {"81 words is", {heading_line, cue("AMINA"), line(words(41)), paren(words(10)),
                       b(BlockKind::Lyric, words(40)), action()},
       {F::LongSpeech{1, "AMINA", 81}}},
      {"a speech ends at the next cue", {heading_line, cue("AMINA"), line(words(60)), cue("BILAL"), line(words(60))}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(check(c.blocks), c.expected) << c.what;
}

TEST(SpellingChecks, OneCharacterUnderTwoNames) {
  const std::string urdu_name = "\u0627\u0645\u06CC\u0646\u06C1";
  struct Case {
    const char* what;
    std::vector<std::string> cues;  // each with a line under it
    std::vector<Finding> expected;  // blocks: cue i sits at 2 * i
  };
  const Case cases[] = {
      {"one letter left out", {"AMINA", "AMINA", "AMNA"}, {F::TwoSpellings{4, "AMNA", "AMINA"}}},
      {"one letter different", {"SALMAN", "SULMAN"}, {F::TwoSpellings{2, "SULMAN", "SALMAN"}}},
      {"equal keys after dropping punctuation", {"MR. KHAN", "MR KHAN"}, {F::TwoSpellings{2, "MR KHAN", "MR. KHAN"}}},
      {"keys shorter than four letters", {"ALI", "ALY"}, {}},
      {"a Latin and an Urdu name", {"AMINA", urdu_name}, {}},
      {"two letters apart", {"AMINA", "AMNAH"}, {}},
      {"Urdu names with a vowel mark", {urdu_name, "\u0627\u0645\u064A\u06CC\u0646\u06C1"},
       {F::TwoSpellings{2, "\u0627\u0645\u064A\u06CC\u0646\u06C1", urdu_name}}},
  };
  for (const auto& c : cases) {
    std::vector<Block> blocks;
    for (const auto& name : c.cues) {
      blocks.push_back(cue(name));
      // The line keeps the cue from raising CueWithoutLines, which would otherwise appear among
      // the spelling findings.
      blocks.push_back(line());
    }
    // A heading would add its own findings; none is needed here.
    EXPECT_EQ(check(blocks), c.expected) << c.what;
  }
}

TEST(TimeOfDayClass, FirstMatchingGroupInTestOrder) {
  struct Case {
    std::string time;
    std::optional<TimeOfDay> expected;
  };
  // DAYBREAK is Day and not Dawn, so changing the words or the order of the groups can move a time
  // to another class. A time with no match gives nullopt rather than a default, which lets the
  // scene check keep the last known class.
  const Case cases[] = {
      {"MIDNIGHT", TimeOfDay::Night},     {"DAYBREAK", TimeOfDay::Day},
      {"EARLY MORNING", TimeOfDay::Morning}, {"SUNRISE", TimeOfDay::Dawn},
      {"LATE AFTERNOON", TimeOfDay::Afternoon}, {"DUSK", TimeOfDay::Evening},
      {"\u0645\u063A\u0631\u0628", TimeOfDay::Evening}, {"\u0631\u0627\u062A", TimeOfDay::Night},
      {"CONTINUOUS", std::nullopt},       {"LATER", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(time_of_day(c.time), c.expected) << c.time;
}

TEST(CheckHelpers, ContainsAnyAndLettersAndDigits) {
  // The words to look for come first and the text second. NIGHT is found inside MIDNIGHT, so whole
  // words are not required.
  const std::string_view words[] = {"DAY", "NIGHT"};
  EXPECT_TRUE(contains_any(words, "MIDNIGHT"));
  EXPECT_FALSE(contains_any(words, "DUSK"));
  // An empty word occurs in every text, while an empty list has nothing to find.
  const std::string_view empty_word[] = {""};
  EXPECT_TRUE(contains_any(empty_word, "anything"));
  EXPECT_FALSE(contains_any({}, "anything"));

  EXPECT_EQ(letters_and_digits("MR. KHAN-2 (V.O.)"), "MRKHAN2VO");
  // The vowel signs U+064E, U+0650 and U+0670 are dropped along with the space, while the Urdu
  // digit U+06F1 stays.
  EXPECT_EQ(letters_and_digits("\u0639\u064E\u0644\u0650\u06CC \u06F1\u0670"), "\u0639\u0644\u06CC\u06F1");
  // The literal is split because a hex escape takes in the hex digits after it, so the A would
  // become part of \xFF. The byte \xC3 announces a two-byte character, but N cannot continue it;
  // the byte goes and N stays.
  EXPECT_EQ(letters_and_digits("\xFF" "AMI\xC3" "NA"), "AMINA");  // stray bytes are dropped
  EXPECT_EQ(letters_and_digits("Zo\u00EB \u2167"), "Zo\u00EB\u2167");  // accented letter, Roman numeral
}

}  // namespace
}  // namespace qirt::checks
