/*
 * Checks how script blocks become the lines read aloud: which blocks are spoken, by whom, with
 * what cleaned text, and how many lines remain in a scene. Most tests build a small script, run
 * build_lines on it and compare text, speaker and block index, so the position of a block in the
 * list is part of what is expected.
 */
#include <gtest/gtest.h>

#include "qirt/readthrough/lines.hpp"

namespace qirt {
namespace {

Block block(BlockKind kind, std::string text) {
  Block b;
  b.kind = kind;
  b.text = std::move(text);
  return b;
}

using K = BlockKind;
using Expected = std::vector<std::tuple<std::string, std::optional<std::string>, std::size_t>>;

Expected spoken(const Script& script, std::size_t from) {
  Expected out;
  // 999 marks a line that has no block; it lies beyond the indexes of these small scripts, so it
  // cannot pass for a real one.
  for (const auto& line : readthrough::build_lines(script, from, script.blocks.size()))
    out.emplace_back(line.text, line.speaker, line.block.value_or(999));
  return out;
}

TEST(Lines, SpeakersFollowCuesAndEndAtNarration) {
  Script script;
  script.blocks = {
      block(K::SceneHeading, "INT. KITCHEN - NIGHT"),  // 0
      block(K::Character, "ALI (V.O.)"),               // 1
      block(K::Parenthetical, "(softly)"),             // 2
      block(K::Dialogue, "Is anyone   there?"),        // 3
      block(K::Centered, "THE END?"),                  // 4
      block(K::Dialogue, "Hello."),                    // 5
      block(K::Action, "Silence."),                    // 6
      block(K::Dialogue, "Who said that?"),            // 7
      block(K::Transition, "CUT TO:"),                 // 8
      block(K::Shot, "CLOSE ON the door"),             // 9
  };
  // The cue, the parenthetical and the transition give no line of their own. The centered text is
  // narrated but leaves ALI speaking, so block 5 is still his, while the action in block 6 ends
  // his speech and block 7 has no speaker.
  Expected all = {
      {"KITCHEN. NIGHT.", std::nullopt, 0}, {"Is anyone there?", "ALI", 3}, {"THE END?", std::nullopt, 4},
      {"Hello.", "ALI", 5},                 {"Silence.", std::nullopt, 6},  {"Who said that?", std::nullopt, 7},
      {"CLOSE ON the door", std::nullopt, 9},
  };
  EXPECT_EQ(spoken(script, 0), all);
  // Starting inside the speech, after its cue and parenthetical.
  EXPECT_EQ(spoken(script, 3), Expected(all.begin() + 1, all.end()));
  // Starting at the centered text loses nothing here, because that line has no speaker anyway.
  EXPECT_EQ(spoken(script, 4), Expected(all.begin() + 2, all.end()));
  // Only parentheticals, dialogue and lyrics are passed over looking back for the cue.
  EXPECT_EQ(std::get<1>(spoken(script, 5)[0]), std::nullopt);
  EXPECT_TRUE(spoken(script, 10).empty());
  // A start past the last block gives no lines, just as a start right at the end does.
  EXPECT_TRUE(spoken(script, 99).empty());
  // The end is exclusive: blocks 0 to 3 give the heading and ALI's first line.
  EXPECT_EQ(readthrough::build_lines(script, 0, 4).size(), 2u);
}

TEST(Lines, TextsThatAreSpoken) {
  struct Case {
    BlockKind kind;
    std::string text;
    std::optional<std::string> spoken;
    bool rtl;
  };
  // Text with no letter or digit is not spoken, while a lone "7" is. A heading loses its INT. or
  // EXT. and gets a full stop in its own script after each part, but one without such an opening,
  // or with nothing after it, is read as it stands.
  const Case cases[] = {
      {K::Action, "  \u200F!!! ... \u2066\u2069 ", std::nullopt, false},
      {K::Action, "\t\n", std::nullopt, false},
      {K::Action, "7", "7", false},
      {K::Action, "\u200F\u2067وہ آیا\u2069  \n  اور گیا", "وہ آیا اور گیا", true},
      {K::SceneHeading, "EXT. ROOF", "ROOF.", false},
      {K::SceneHeading, "اندرونی۔ باورچی خانہ - رات", "باورچی خانہ۔ رات۔", true},
      {K::SceneHeading, "KITCHEN AT NIGHT", "KITCHEN AT NIGHT", false},
      {K::SceneHeading, "INT.", "INT.", false},
  };
  for (const auto& c : cases) {
    Script script;
    script.blocks = {block(c.kind, c.text)};
    auto lines = readthrough::build_lines(script, 0, 1);
    if (!c.spoken) {
      EXPECT_TRUE(lines.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_EQ(lines[0].text, *c.spoken);
    EXPECT_EQ(lines[0].right_to_left, c.rtl) << c.text;
  }
}

TEST(Lines, OtherSpellingsOfACharacterShareTheSpeaker) {
  Script script;
  Profile mariam;
  mariam.name = "MARIAM";
  mariam.also = {"MARI"};
  script.profiles = {mariam};
  script.blocks = {block(K::Character, "MARI"), block(K::Dialogue, "One."), block(K::Character, "  MARIAM (CONT'D)"),
                   block(K::Dialogue, "Two."), block(K::Character, "(O.S.)"), block(K::Dialogue, "Three.")};
  // Both spellings lead to the profile's main name. A cue holding only "(O.S.)" names nobody, so
  // "Three." has no speaker rather than keeping MARIAM.
  Expected expected = {{"One.", "MARIAM", 1}, {"Two.", "MARIAM", 3}, {"Three.", std::nullopt, 5}};
  EXPECT_EQ(spoken(script, 0), expected);
}

TEST(Lines, CleaningAndMarks) {
  // The embedding mark U+202B is not among those removed and must come through.
  EXPECT_EQ(text::strip_bidi_marks("a\u200Eb\u200Fc\u061Cd\u2066e\u2067f\u2068g\u2069h\u202Bi"), "abcdefgh\u202Bi");
  // No-break and ideographic spaces fold into one plain space like the others, and the ends are
  // trimmed.
  EXPECT_EQ(readthrough::clean_line_text("  one\u00A0\u3000two \n\tthree  "), "one two three");
  EXPECT_EQ(readthrough::clean_line_text(""), "");
}

TEST(Lines, LinesLeftInTheScene) {
  std::vector<Block> blocks = {block(K::SceneHeading, "INT. A"), block(K::Action, "a"), block(K::Action, "b"),
                               block(K::SceneHeading, "INT. B"), block(K::Action, "c")};
  auto line = [](std::optional<std::size_t> b) { return ReadingLine{"x", std::nullopt, b, false}; };
  std::vector<ReadingLine> lines = {line(0), line(1), line(2), line(3), line(4)};
  struct Case {
    std::size_t i, count;
  };
  for (auto c : {Case{0, 3}, Case{1, 2}, Case{2, 1}, Case{3, 2}, Case{4, 1}, Case{5, 0}, Case{99, 0}})
    EXPECT_EQ(readthrough::lines_left_in_scene(blocks, lines, c.i), c.count) << c.i;
  // A line without a block searches from block 0 and stops the count at once.
  std::vector<ReadingLine> sample = {line(std::nullopt), line(1)};
  EXPECT_EQ(readthrough::lines_left_in_scene(blocks, sample, 0), 0u);
  // A block past the end: the bound is the block count.
  std::vector<ReadingLine> stale = {line(7), line(2)};
  EXPECT_EQ(readthrough::lines_left_in_scene(blocks, stale, 0), 0u);
  // Block 9 is already past the bound of 5, so counting stops at the first line and never gets to
  // the second, whose block 1 is within it.
  EXPECT_EQ(readthrough::lines_left_in_scene(blocks, std::vector<ReadingLine>{line(9), line(1)}, 0), 0u);
}

}  // namespace
}  // namespace qirt
