/*
 * Checks searching a script's blocks for text, replacing what was found, and renaming a character
 * throughout. Search tests hand a script straight to find_matches and compare a block index with a
 * half-open byte range, so expected offsets count UTF-8 bytes and not letters. Replace and rename
 * tests build an Editor, act on it, then inspect text, marks, caret, profiles and the undo
 * history, because a whole replacement has to be a single undo step. Matches are plain values that
 * can outlive the text they were found in, so ranges that no longer fit are tested as well.
 */
#include "qirt/editor/find.hpp"

#include <gtest/gtest.h>

#include <cctype>

#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;
using K = BlockKind;

// Wraps bare blocks in a Script whose other fields keep their defaults, for the searches that need
// no editor, caret or history.
Script script_of(std::vector<Block> blocks) {
  Script s;
  s.blocks = std::move(blocks);
  return s;
}

TEST(Find, MatchesFollowTheOptions) {
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    std::string needle;
    FindOptions options;
    std::vector<FindMatch> expected;
  };
  const FindOptions plain{};
  const FindOptions whole{true, false, FindScope::All};
  const FindOptions exact{false, true, FindScope::All};
  // Expected triples are block, first byte, byte past the end. In "Alia Ali2 Ali's (Ali)" a
  // following letter or digit makes a longer word while an apostrophe or bracket ends it, leaving
  // 10..13 and 17..20. Zabar counts as part of the word it sits on, so the first Urdu word (bytes
  // 0..8) is refused and the bare one at 9..15 is taken. Folding goes letter by letter: "ß" does
  // not equal "SS", so only the first seven bytes of the German case match.
  const Case cases[] = {
      {"empty needle", {action("abc")}, "", plain, {}},
      {"no overlaps", {action("aaaa")}, "aa", plain, {{0, 0, 2}, {0, 2, 4}}},
      {"case folded", {action("ali Ali ALI")}, "ALI", plain, {{0, 0, 3}, {0, 4, 7}, {0, 8, 11}}},
      {"match case", {action("ali Ali ALI")}, "ALI", exact, {{0, 8, 11}}},
      {"whole word", {action("Alia Ali2 Ali's (Ali)")}, "Ali", whole, {{0, 10, 13}, {0, 17, 20}}},
      {"urdu whole word with zabar", {action("علیَ علی")}, "علی", whole, {{0, 9, 15}}},
      {"urdu word after arabic punctuation", {action("علی۔")}, "علی", whole, {{0, 0, 6}}},
      {"folded across scripts", {action("Straße STRASSE")}, "straße", plain, {{0, 0, 7}}},
      {"dotted capital I", {action("İx")}, "i", plain, {{0, 0, 2}}},
      {"non-ascii text, ascii needle", {action("é ALI")}, "ali", plain, {{0, 3, 6}}},
      {"dialogue scope",
       {action("Ali"), block(K::Character, "ALI"), block(K::Dialogue, "ali"), block(K::Lyric, "Ali"),
        block(K::Transition, "ALI")},
       "ali", {false, false, FindScope::Dialogue}, {{2, 0, 3}, {3, 0, 3}}},
      {"transitions only under All",
       {block(K::Transition, "CUT"), block(K::Action, "cut")}, "cut",
       {false, false, FindScope::Action}, {{1, 0, 3}}},
      {"names and headings",
       {block(K::SceneHeading, "INT. ALI"), block(K::Character, "ALI")}, "ali",
       {false, false, FindScope::Headings}, {{0, 5, 8}}},
  };
  // The case name is streamed into each failure, since a table row has no line of its own in the
  // report.
  for (const auto& c : cases)
    EXPECT_EQ(editor_find::find_matches(script_of(c.blocks), c.needle, c.options), c.expected) << c.name;
}

// The needle is 25 bytes long. In the all-ASCII block the second hit starts at 25 plus the seven
// bytes of " over; ", giving 32..57. In the other block "é" takes two bytes and the space one, so
// the hit begins at 3. Both blocks must fold case alike.
TEST(Find, LongAsciiNeedlesMatchAsTheGeneralRuleDoes) {
  const std::string needle = "the quick brown fox jumps";
  const Script s = script_of({action("THE QUICK BROWN FOX JUMPS over; the quick brown fox jumps"),
                              action("é the quick brown fox jumps")});
  EXPECT_EQ(editor_find::find_matches(s, needle, {}),
            (std::vector<FindMatch>{{0, 0, 25}, {0, 32, 57}, {1, 3, 28}}));
}

TEST(Find, LongAsciiNeedlesFoldLettersOnly) {
  // Bytes either side of A..Z and a..z ("@[`{") do not fold; letters do.
  const std::string needle = "@Az[`{aZ@Az[`{aZ@Az[`{q";  // 23 bytes: one 16-byte step and the rest
  // XOR with 0x20 switches an ASCII letter between its cases. The isalpha guard keeps the
  // punctuation as it is, so this text differs from the needle in letter case alone.
  std::string flipped = needle;
  for (char& c : flipped)
    if (std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(c ^ 0x20);
  // Starts from the flipped text, so its letters would still match when folded and the punctuation
  // alone must cause the refusal. A fold that blindly set or cleared the case bit would wrongly
  // accept it.
  std::string confused = flipped;
  for (char& c : confused)
    if (c == '@' || c == '[') c = static_cast<char>(c ^ 0x20);  // '@' <-> '`', '[' <-> '{'
  struct Case {
    const char* name;
    std::string text;
    bool match_case;
    bool found;
  };
  const Case cases[] = {
      {"letters in the other case", "xy " + flipped, false, true},
      {"exact case wanted", "xy " + flipped, true, false},
      {"punctuation one case bit away", "xy " + confused, false, false},
      {"as it is", "xy " + needle, true, true},
  };
  for (const auto& c : cases) {
    // The second block holds a non-ASCII letter, so it is searched by the general rule.
    const Script s = script_of({action(c.text), action(c.text + " é")});
    // "xy " puts the needle at byte 3, and 3 plus 23 gives the end at 26. The non-ASCII letter is
    // appended after the text, so both blocks expect the same range and a disagreement between the
    // two ways of searching shows up as a missing or extra match.
    const auto found = editor_find::find_matches(s, needle, {false, c.match_case, FindScope::All});
    const std::vector<FindMatch> expected =
        c.found ? std::vector<FindMatch>{{0, 3, 26}, {1, 3, 26}} : std::vector<FindMatch>{};
    EXPECT_EQ(found, expected) << c.name;
  }
}

// With whole_word off the answer is true even for the "y" inside "xyz". With it on, the range is
// checked first: in "aéb" byte 2 lies inside "é", which covers 1..3, and 9 is past the end of
// "ab". Both give false instead of reading a broken character.
TEST(Find, WholeWordTestRejectsRangesOffCharacters) {
  const FindOptions whole{true, false, FindScope::All};
  EXPECT_TRUE(editor_find::is_whole_word({}, "xyz", 1, 2));
  EXPECT_FALSE(editor_find::is_whole_word(whole, "aéb", 2, 3));
  EXPECT_FALSE(editor_find::is_whole_word(whole, "ab", 1, 9));
  EXPECT_TRUE(editor_find::is_whole_word(whole, "a b", 2, 3));
}

// Matches in blocks 2 and 7 make one record that spans 2 to 7, hence start 2 and inserted 6, with
// the untouched blocks between them included. A record holds one contiguous range, so this is what
// lets a single undo restore both ends. The caret in block 8 lies outside the range and stays put.
TEST(Find, ReplaceAllIsOneRecordOverTheBlocksBetweenTheMatches) {
  ManualClock clock;
  std::vector<Block> blocks;
  for (int i = 0; i < 9; ++i) blocks.push_back(action("block " + std::to_string(i)));
  blocks[2] = action("Sara and Sara");
  blocks[7] = action("sara");
  Editor e = editor_with(blocks, clock, {8, 1});
  const auto matches = editor_find::find_matches(e.script, "sara", {});
  ASSERT_EQ(matches.size(), 3u);
  editor_find::replace_matches(e, matches, "Zainab");
  EXPECT_EQ(e.script.blocks[2].text, "Zainab and Zainab");
  EXPECT_EQ(e.script.blocks[7].text, "Zainab");
  ASSERT_EQ(e.history.undo.size(), 1u);
  EXPECT_EQ(e.history.undo[0].start, 2u);
  EXPECT_EQ(e.history.undo[0].inserted, 6u);
  EXPECT_EQ(e.history.undo[0].kind, EditKind::Replacement);
  EXPECT_EQ(e.caret, (TextPos{8, 1}));
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script.blocks, blocks);
}

TEST(Find, ReplacementTakesTheStyleOfARunReachingIt) {
  struct Case {
    std::vector<Mark> marks;
    std::vector<Mark> expected;
  };
  // "Sara" is bytes 3..7 of "Hi Sara." and "Zainab" is two bytes longer. A run that starts before
  // the match and reaches it stretches to 9, a run that starts with the match is dropped, and one
  // after it shifts by two.
  const Case cases[] = {
      {{bold(3, 7)}, {}},                 // only Sara bold: the run goes
      {{bold(0, 7)}, {bold(0, 9)}},       // Hi Sara bold: Hi Zainab bold
      {{bold(0, 3)}, {bold(0, 9)}},       // a run ending where the match begins grows
      {{italic(7, 8)}, {italic(9, 10)}},  // after the match: moves
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({block(K::Action, "Hi Sara.", c.marks)}, clock);
    editor_find::replace_matches(e, {{0, 3, 7}}, "Zainab");
    EXPECT_EQ(e.script.blocks[0].text, "Hi Zainab.");
    EXPECT_EQ(e.script.blocks[0].marks, c.expected);
  }
}

TEST(Find, ReplaceWithNothingValidRecordsNothing) {
  ManualClock clock;
  Editor e = editor_with({action("abc")}, clock);
  editor_find::replace_matches(e, {}, "x");
  // The script has one block, so blocks 4 and 9 do not exist. Neither this call nor the empty list
  // may add an undo record or raise the revision.
  editor_find::replace_matches(e, {{4, 0, 1}, {9, 0, 1}}, "x");
  EXPECT_TRUE(e.history.undo.empty());
  EXPECT_EQ(e.revision, 0u);
  // Matches off the text are skipped; the valid one is replaced.
  Editor mixed = editor_with({action("aéb")}, clock);
  // In "aéb" the range 2..3 starts in the middle of "é" and 3..9 runs past the four bytes. One bad
  // match does not cancel the others: "a" still becomes "X".
  editor_find::replace_matches(mixed, {{0, 0, 1}, {0, 2, 3}, {0, 3, 9}}, "X");
  EXPECT_EQ(mixed.script.blocks[0].text, "Xéb");
}

TEST(Find, ReplaceWithOnlyStaleMatchesRecordsNothing) {
  ManualClock clock;
  Editor e = editor_with({action("aéb")}, clock);
  // Reversed, past the text, inside é: every match is skipped.
  editor_find::replace_matches(e, {{0, 2, 1}, {0, 1, 9}, {0, 2, 3}}, "x");
  EXPECT_EQ(e.script.blocks[0].text, "aéb");
  EXPECT_TRUE(e.history.undo.empty());
  EXPECT_EQ(e.revision, 0u);
}

TEST(Find, CaseLikeMatch) {
  struct Case {
    const char* matched;
    const char* name;
    const char* expected;
  };
  // The replaced text decides the case of the new name. All capitals need at least two letters to
  // count, so "A" gives "Zain" and not "ZAIN". Text without case, such as digits or Urdu, leaves
  // the name as typed. Raising "ß" yields "SS", so the result may have more letters than the name
  // given.
  const Case cases[] = {
      {"ALI", "Zain", "ZAIN"}, {"Ali", "zain", "Zain"}, {"ali", "Zain", "zain"},
      {"A", "zain", "Zain"},   {"علی", "Zain", "Zain"},  {"Ali", "ßara", "SSara"},
      {"AL", "straße", "STRASSE"}, {"12", "zain", "zain"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(editor_find::case_like_match(c.matched, c.name), c.expected) << c.matched << " " << c.name;
}

// Shared script for the rename tests. "Ali" is found six times: four in the first block, where
// "Alia" and "Alibaba" do not count, one in the cue with an extension, and one in the last line.
// The joint cue "ALI AND SARA" belongs to no single character and is left alone.
class Rename : public ::testing::Test {
 protected:
  ManualClock clock;
  Editor e = editor_with(
      {
          block(K::Action, "Ali enters. ALI! ali? Alia and Alibaba watch; Ali's bag.", {bold(0, 3)}),
          block(K::Character, "ALI (CONT'D)"),
          block(K::Dialogue, "Hello."),
          block(K::Character, "ALI AND SARA"),
          block(K::Dialogue, "Ali, go."),
      },
      clock, {2, 2});
};

TEST_F(Rename, ReplacesWholeWordsAndTheCharactersOwnCuesInOneRecord) {
  e.script.profiles.push_back({"Ali", "the hero", {}, std::nullopt});
  const auto before = e.script;
  // The spaces around " Ali " are trimmed before searching. The return value counts replaced
  // names, not changed blocks: six names in three blocks.
  EXPECT_EQ(editor_find::rename_character(e, " Ali ", "Zain"), 6u);
  EXPECT_EQ(texts(e), (std::vector<std::string>{
                          "Zain enters. ZAIN! zain? Alia and Alibaba watch; Zain's bag.",
                          "ZAIN (CONT'D)", "Hello.", "ALI AND SARA", "Zain, go."}));
  EXPECT_EQ(e.script.blocks[0].marks, std::vector<Mark>{});  // the run lay inside the match
  EXPECT_EQ(e.script.profiles[0].name, "Zain");
  ASSERT_EQ(e.history.undo.size(), 1u);
  EXPECT_EQ(e.history.undo[0].kind, EditKind::Replacement);
  EXPECT_FALSE(e.history.merge_open);

  // One undo restores text, marks and profile together; redo does both again.
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script, before);
  ASSERT_TRUE(editor::redo(e));
  EXPECT_EQ(e.script.profiles[0].name, "Zain");
  EXPECT_EQ(e.script.blocks[1].text, "ZAIN (CONT'D)");
}

// A profile called "ZAIN" already answers to "Zain" when case is ignored, so renaming Ali's would
// give two profiles one name. The text changes all the same, and the record carries no rename, so
// undo leaves the profiles alone too.
TEST_F(Rename, ANewNameWithAProfileLeavesProfilesAlone) {
  e.script.profiles.push_back({"Ali", "", {}, "voice"});
  e.script.profiles.push_back({"ZAIN", "", {}, "other"});
  EXPECT_EQ(editor_find::rename_character(e, "Ali", "Zain"), 6u);
  EXPECT_EQ(e.script.profiles[0].name, "Ali");
  EXPECT_EQ(e.history.undo[0].rename, std::nullopt);
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script.profiles[0].name, "Ali");
}

TEST_F(Rename, NothingToRenameChangesNothing) {
  e.script.profiles.push_back({"Omar", "note", {}, std::nullopt});
  // In order: a name that only a profile holds, an empty old name, a new name that is blank once
  // trimmed, and a new name equal to the old. The first shows that a profile is not renamed unless
  // the script text mentions the name.
  for (auto [from, to] : {std::pair{"Omar", "Umar"}, {"", "X"}, {"Ali", "  "}, {"Ali", "Ali"}})
    EXPECT_EQ(editor_find::rename_character(e, from, to), 0u) << from << " " << to;
  EXPECT_EQ(e.script.profiles[0].name, "Omar");
  EXPECT_TRUE(e.history.undo.empty());
  EXPECT_EQ(e.revision, 0u);
}

TEST_F(Rename, ACaseChangeIsARename) {
  e.script.profiles.push_back({"ali", "", {}, "v"});
  // Each name takes the case pattern of the text it replaces, so "Ali", "ALI" and "ali" all come
  // out as they were. The six are still counted and one record is still pushed, although the text
  // reads the same.
  EXPECT_EQ(editor_find::rename_character(e, "ali", "ALI"), 6u);
  EXPECT_EQ(e.script.blocks[0].text, "Ali enters. ALI! ali? Alia and Alibaba watch; Ali's bag.");
  EXPECT_EQ(e.history.undo.size(), 1u);
  // "ALI" has a profile named like it (the same one), so the profile stays.
  EXPECT_EQ(e.script.profiles[0].name, "ali");
}

// Urdu has no letter case, so the new name goes in unaltered in both cue and dialogue. The profile
// follows because no other one bears the new name, and undo brings the old name back.
TEST(RenameUrdu, UrduNameIsWrittenAsTyped) {
  ManualClock clock;
  Editor e = editor_with({block(K::Character, "علی"), block(K::Dialogue, "علی کہاں ہے؟")}, clock);
  e.script.profiles.push_back({"علی", "", {}, "v"});
  EXPECT_EQ(editor_find::rename_character(e, "علی", "زین"), 2u);
  EXPECT_EQ(texts(e), (std::vector<std::string>{"زین", "زین کہاں ہے؟"}));
  EXPECT_EQ(e.script.profiles[0].name, "زین");
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script.profiles[0].name, "علی");
}

}  // namespace
}  // namespace qirt
