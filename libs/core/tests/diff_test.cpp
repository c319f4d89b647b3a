/*
 * Compares an older and a newer list of blocks, and then the words within one block.
 * changed_blocks gives a flag per newer block and a count of older blocks without a match;
 * scene_diff gives an ordered list of changes; element_diff gives text segments for both sides.
 * Same and Changed hold the older index and then the newer one, Removed holds an older index and
 * Added a newer one. Large inputs switch to a cheaper method that can give another result, so
 * several tests sit exactly on either side of a size limit.
 */
#include "qirt/core/diff.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qirt::diff {
namespace {

using Added = BlockChange::Added;
using Changed = BlockChange::Changed;
using Removed = BlockChange::Removed;
using Same = BlockChange::Same;

Block block(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }
Block action(std::string text) { return block(BlockKind::Action, std::move(text)); }

// n distinct action blocks whose texts start with `stem`.
std::vector<Block> distinct(const std::string& stem, std::size_t n) {
  // Texts are the stem plus a number, such as x0 and x1. Lists made from the stems "old" and "new"
  // therefore share no block.
  std::vector<Block> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(action(stem + std::to_string(i)));
  return out;
}

// Adding a bool adds 0 or 1, so the sum is the number of flags set.
std::size_t count_true(const std::vector<bool>& v) {
  std::size_t n = 0;
  for (bool b : v) n += b;
  return n;
}

std::size_t count_same(const std::vector<BlockChange>& changes) {
  std::size_t n = 0;
  for (const auto& c : changes) n += std::holds_alternative<Same>(c.value);
  return n;
}

TEST(ChangedBlocks, EqualListsHaveNoChanges) {
  const std::vector<Block> blocks = {block(BlockKind::SceneHeading, "INT. HOUSE - DAY"),
                                     action("She waits."), block(BlockKind::Character, "AMINA")};
  const auto result = changed_blocks(blocks, blocks);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(result, (ChangedBlocks{{false, false, false}, 0}));
  EXPECT_EQ(scene_diff(blocks, blocks),
            (std::vector<BlockChange>{Same{0, 0}, Same{1, 1}, Same{2, 2}}));
}

TEST(ChangedBlocks, EditAndInsertInTheMiddle) {
  const std::vector<Block> older = {block(BlockKind::SceneHeading, "INT. HOUSE - DAY"),
                                    action("A1"), action("A2")};
  const std::vector<Block> newer = {older[0], action("A1 edited"), action("A3"), older[2]};
  // The heading and A2 match, which leaves older block 1 against newer blocks 1 and 2. The first
  // two are of the same kind and pair up as Changed; A3 has no partner left and is Added.
  EXPECT_EQ(scene_diff(older, newer),
            (std::vector<BlockChange>{Same{0, 0}, Changed{1, 1}, Added{2}, Same{2, 3}}));
  // There is no pairing here: an edited block counts on both sides, once as a changed newer block
  // and once as a removed older one. Hence two flags and a count of 1.
  EXPECT_EQ(changed_blocks(older, newer), (ChangedBlocks{{false, true, true, false}, 1}));
}

TEST(ChangedBlocks, ContentIsKindTextMarksDualAndPageBreak) {
  const Block base = block(BlockKind::Character, "AMINA");
  // Applies the edit to a copy, so the cases start from the same base and differ from it in just
  // the fields named.
  auto with = [&](auto edit) {
    Block b = base;
    edit(b);
    return b;
  };
  struct Case {
    const char* what;
    Block newer;
    bool changed;
  };
  // What counts as content decides which blocks show up as changed. Marks, dual, page break and
  // kind count; the note, the comments, the story day, the scene number and the revision do not,
  // so editing those leaves a block unchanged. A new field in Block needs a case here to settle
  // which side it falls on.
  const Case cases[] = {
      {"marks", with([](Block& b) { b.marks = {Mark{0, 2, Emphasis{true, false, false}}}; }), true},
      {"dual", with([](Block& b) { b.dual = true; }), true},
      {"page break", with([](Block& b) { b.page_break_before = true; }), true},
      {"kind", with([](Block& b) { b.kind = BlockKind::Action; }), true},
      {"note", with([](Block& b) { b.note = "check"; }), false},
      {"comments", with([](Block& b) { b.comments = {Comment{"A", "why", "me", "2024-01-01", false}}; }),
       false},
      {"story day and number",
       with([](Block& b) {
         b.story_day = 2;
         b.scene_number = "4";
         b.revision = 1;
       }),
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(changed_blocks({base}, {c.newer}).changed, std::vector<bool>{c.changed}) << c.what;
  }
}

// With one side empty there is nothing to match or pair: newer blocks are all added, or older ones
// all removed, in list order.
TEST(ChangedBlocks, EmptySides) {
  const auto blocks = distinct("x", 3);
  EXPECT_EQ(changed_blocks({}, blocks), (ChangedBlocks{{true, true, true}, 0}));
  EXPECT_EQ(changed_blocks(blocks, {}), (ChangedBlocks{{}, 3}));
  EXPECT_EQ(scene_diff({}, blocks), (std::vector<BlockChange>{Added{0}, Added{1}, Added{2}}));
  EXPECT_EQ(scene_diff(blocks, {}),
            (std::vector<BlockChange>{Removed{0}, Removed{1}, Removed{2}}));
  EXPECT_TRUE(scene_diff({}, {}).empty());
}

TEST(SceneDiff, GapsPairBlocksOfTheSameKind) {
  const Block heading = block(BlockKind::SceneHeading, "INT. HOUSE - DAY");
  const Block shot = block(BlockKind::Shot, "ANGLE ON DOOR");
  struct Case {
    const char* what;
    std::vector<Block> older;
    std::vector<Block> newer;
    std::vector<BlockChange> expected;
  };
  // Matched blocks split the lists into gaps, and pairing happens inside a gap. In the first case
  // the gap holds older 1 to 3 and newer 1 and 2. C2 takes the next older block of its kind, block
  // 3, so older 1 and 2 are removed before it; the transition finds no partner and is added. In
  // the last case keeping p and q beats keeping r alone, so r is added at the front and removed at
  // the end. Those two r blocks lie in different gaps and are not paired.
  const Case cases[] = {
      {"older blocks before the paired one are removed first; an unmatched kind is added",
       {heading, action("a"), block(BlockKind::Dialogue, "d"), block(BlockKind::Character, "C"),
        shot},
       {heading, block(BlockKind::Character, "C2"), block(BlockKind::Transition, "CUT TO:"), shot},
       {Same{0, 0}, Removed{1}, Removed{2}, Changed{3, 1}, Added{2}, Same{4, 3}}},
      {"older blocks after the last pairing are removed at the end of the gap",
       {heading, block(BlockKind::Character, "C"), action("a"), block(BlockKind::Dialogue, "d"),
        shot},
       {heading, block(BlockKind::Character, "C2"), shot},
       {Same{0, 0}, Changed{1, 1}, Removed{2}, Removed{3}, Same{4, 2}}},
      {"a block between two matches",
       {action("a"), action("b"), action("c")},
       {action("a"), action("x"), action("y"), action("c")},
       {Same{0, 0}, Changed{1, 1}, Added{2}, Same{2, 3}}},
      {"moved block in a small middle",
       {action("p"), action("q"), action("r")},
       {action("r"), action("p"), action("q")},
       {Added{0}, Same{0, 1}, Same{1, 2}, Removed{2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(scene_diff(c.older, c.newer), c.expected) << c.what;
}

// Older X, Y, then distinct blocks; newer Y, distinct blocks, X. The table can
// keep only one of X and Y in order; the unordered greedy match keeps both.
TEST(ChangedBlocks, TableUpToTheLimitThenGreedy) {
  for (const std::size_t older_len : {std::size_t{2000}, std::size_t{2001}}) {
    std::vector<Block> older = {action("X"), action("Y")};
    for (auto& b : distinct("old", older_len - 2)) older.push_back(b);
    // The lists begin and end with different blocks, so no common start or end is stripped and the
    // full lengths count towards the limit.
    std::vector<Block> newer = {action("Y")};
    for (auto& b : distinct("new", 1998)) newer.push_back(b);
    newer.push_back(action("X"));
    ASSERT_EQ(newer.size(), 2000u);

    const auto result = changed_blocks(older, newer);
    const bool table = older_len * newer.size() <= max_block_table;
    // Guards the test itself: 2000 x 2000 must fit within max_block_table and 2001 x 2000 must
    // not. If the limit moves, this line fails and the lengths above need to move with it.
    EXPECT_EQ(table, older_len == 2000);
    // The table matches one block, leaving 2000 - 1 = 1999 flagged; the greedy match finds both X
    // and Y and leaves 1998.
    EXPECT_EQ(count_true(result.changed), table ? 1999u : 1998u) << older_len;
    // The removed count is 1999 both times: 2000 - 1 with the table and 2001 - 2 with the greedy
    // match.
    EXPECT_EQ(result.removed, older_len - (table ? 1 : 2)) << older_len;
  }
}

// Older A, B, X, ...; newer X, A, B, ... The table keeps A and B; the in-order
// greedy match takes X first and then finds nothing after it.
TEST(SceneDiff, TableUpToTheLimitThenGreedy) {
  for (const std::size_t older_len : {std::size_t{2000}, std::size_t{2001}}) {
    std::vector<Block> older = {action("A"), action("B"), action("X")};
    for (auto& b : distinct("old", older_len - 3)) older.push_back(b);
    std::vector<Block> newer = {action("X"), action("A"), action("B")};
    // Three blocks plus 1997 make 2000, so older_len alone decides which side of the limit the
    // case falls on.
    for (auto& b : distinct("new", 1997)) newer.push_back(b);

    const auto changes = scene_diff(older, newer);
    EXPECT_EQ(count_same(changes), older_len == 2000 ? 2u : 1u) << older_len;
    if (older_len == 2001) {
      // Greedy matching ties older X at 2 to newer X at 0. Older A and B lie before that match
      // with no newer block to pair with, so the list opens with their removal.
      EXPECT_EQ(changes.front(), BlockChange(Removed{0}));
    }
  }
}

TEST(ChangedBlocks, CommonStartAndEndKeepTheMiddleSmall) {
  // 5,000 blocks on each side would be far over the table limit, but only
  // one differs: the stripped ends leave a middle of one block.
  auto older = distinct("line", 5000);
  auto newer = older;
  // Leaves 2500 equal blocks before the edit and 2499 after it.
  newer[2500].text = "changed";
  const auto result = changed_blocks(older, newer);
  EXPECT_EQ(count_true(result.changed), 1u);
  EXPECT_TRUE(result.changed[2500]);
  EXPECT_EQ(result.removed, 1u);
  const auto changes = scene_diff(older, newer);
  // There are 4999 Same entries and one Changed; an edited pair takes one entry, not a removal
  // plus an addition.
  ASSERT_EQ(changes.size(), 5000u);
  EXPECT_EQ(changes[2500], BlockChange(Changed{2500, 2500}));
}

TEST(ChangedBlocks, CommonEndDoesNotOverlapCommonStart) {
  // "a a" against "a": the common start takes the one newer block; the
  // common end must not reuse it.
  const std::vector<Block> older = {action("a"), action("a")};
  const std::vector<Block> newer = {action("a")};
  // If the one newer block were matched from both ends, the removed count would come out as 0
  // instead of 1.
  EXPECT_EQ(changed_blocks(older, newer), (ChangedBlocks{{false}, 1}));
  EXPECT_EQ(scene_diff(older, newer), (std::vector<BlockChange>{Same{0, 0}, Removed{1}}));
  EXPECT_EQ(scene_diff(newer, older), (std::vector<BlockChange>{Same{0, 0}, Added{1}}));
}

WordSegment same(std::string t) { return {SegmentKind::Same, std::move(t)}; }
WordSegment removed(std::string t) { return {SegmentKind::Removed, std::move(t)}; }
WordSegment added(std::string t) { return {SegmentKind::Added, std::move(t)}; }

// Puts a side back together, to show that the segments lose and add no text.
std::string joined(const std::vector<WordSegment>& segments) {
  std::string out;
  for (const auto& s : segments) out += s.text;
  return out;
}

TEST(ElementDiff, WordDifferences) {
  struct Case {
    std::string older, newer;
    std::vector<WordSegment> old, new_;
  };
  // A token is a word with the whitespace after it, and leading whitespace is a token of its own.
  // Tokens match on the word alone, so "a b" and "a  b" are the same while each side keeps its own
  // spacing. Leading whitespace has no word to match on, so it shows as removed or added when just
  // one side has it.
  const Case cases[] = {
      {"a b c", "a x c", {same("a "), removed("b "), same("c")}, {same("a "), added("x "), same("c")}},
      {"a b", "a  b", {same("a b")}, {same("a  b")}},
      {"  a", "a", {removed("  "), same("a")}, {same("a")}},
      {"a", "  a", {same("a")}, {added("  "), same("a")}},
      {"word", "word ", {same("word")}, {same("word ")}},
      {"", "", {}, {}},
      {"", "new words", {}, {added("new words")}},
      {"old words", "", {removed("old words")}, {}},
      {"one\ttwo\nthree", "one two  three", {same("one\ttwo\nthree")}, {same("one two  three")}},
      {"keep this and that", "keep that", {same("keep "), removed("this and "), same("that")},
       {same("keep "), same("that")}},
  };
  for (const auto& c : cases) {
    const auto d = element_diff(c.older, c.newer);
    // Adjacent Same segments on one side merge into one.
    std::vector<WordSegment> expected_new;
    // The table lists segments piece by piece; "keep " and "that" become one Same segment here, as
    // nothing stands between them on the newer side.
    for (const auto& s : c.new_) push_segment(expected_new, s.kind, s.text);
    EXPECT_EQ(d.old, c.old) << c.older << " / " << c.newer;
    EXPECT_EQ(d.new_, expected_new) << c.older << " / " << c.newer;
    EXPECT_EQ(joined(d.old), c.older);
    EXPECT_EQ(joined(d.new_), c.newer);
  }
}

// Replaces the word at n / 2 when changed_word is given: for 500 words that is w250. The other
// words carry their index, so no word repeats and the alignment has one answer.
std::string words(std::size_t n, const std::string& changed_word = {}) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += (i == n / 2 && !changed_word.empty()) ? changed_word : "w" + std::to_string(i);
    out += ' ';
  }
  return out;
}

TEST(ElementDiff, TokenLimit) {
  // 500 x 500 tokens is exactly the limit: still word by word.
  const auto aligned = element_diff(words(500), words(500, "other"));
  // The three segments are w0 to w249, the changed word, and w251 to w499.
  EXPECT_EQ(aligned.old.size(), 3u);
  EXPECT_EQ(aligned.old[1], removed("w250 "));
  EXPECT_EQ(aligned.new_[1], added("other "));
  // 501 x 500 is over it: one segment per side.
  const auto whole = element_diff(words(501), words(500, "other"));
  // Nearly all the words are shared, yet past the limit they are not compared, and the sides are
  // reported as fully removed and fully added.
  EXPECT_EQ(whole.old, std::vector<WordSegment>{removed(words(501))});
  EXPECT_EQ(whole.new_, std::vector<WordSegment>{added(words(500, "other"))});
}

TEST(ElementDiff, Tokens) {
  // The tokens are views into the text passed in, so that text must outlive them; string literals
  // do.
  EXPECT_EQ(word_tokens("  a b  c "), (std::vector<std::string_view>{"  ", "a ", "b  ", "c "}));
  EXPECT_EQ(word_tokens("a"), (std::vector<std::string_view>{"a"}));
  EXPECT_TRUE(word_tokens("").empty());
  EXPECT_EQ(word_tokens("\xC2\xA0x"), (std::vector<std::string_view>{"\xC2\xA0", "x"}));  // no-break space
}

// The kind of the last segment decides: an equal kind extends it, a different one starts a new
// segment, and empty text leaves the list as it was.
TEST(ElementDiff, PushSegmentMergesAndSkipsEmpty) {
  std::vector<WordSegment> s;
  push_segment(s, SegmentKind::Same, "");
  EXPECT_TRUE(s.empty());
  push_segment(s, SegmentKind::Same, "a ");
  push_segment(s, SegmentKind::Same, "b");
  push_segment(s, SegmentKind::Added, "c");
  EXPECT_EQ(s, (std::vector<WordSegment>{same("a b"), added("c")}));
}

}  // namespace
}  // namespace qirt::diff
