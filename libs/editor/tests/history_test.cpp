/*
 * Tests the undo history by itself, with hand-made edit records and plain block vectors in place
 * of an editor. A record holds the blocks to put back, the index where they go and the number of
 * present blocks to take out. Applying it changes the vector and returns the opposite record, so a
 * second application leads back to the start. Around that, the tests pin down when typing merges
 * into the previous record, how the list is capped, and how renames and tags travel with records.
 */
#include "qirt/editor/history.hpp"

#include <gtest/gtest.h>

namespace qirt {
namespace {

Block text_block(std::string text) { return Block::make(BlockKind::Action, std::move(text)); }

// Builds a keystroke that swaps one block for one block, the shape that push can merge. Both
// selections are collapsed carets. Tests that want another shape change the kind, removed or
// inserted afterwards.
Edit typing(std::size_t start, TextPos before, TextPos after, Instant time) {
  Edit e;
  e.removed = {text_block("old")};
  e.start = start;
  e.inserted = 1;
  e.before = {before, before};
  e.after = {after, after};
  e.time = time;
  e.kind = EditKind::Typing;
  return e;
}

TEST(History, MergeWindowIsMeasuredFromThePreviousKeystroke) {
  struct Case {
    Instant earlier, later;
    bool merges;
  };
  // Instants are seconds and nanoseconds. The limit is exclusive: a gap of exactly 1.5 s no longer
  // merges. The rows from 10.9 s to 12.3 s and 12.4 s need a borrow from the seconds, which a
  // comparison of the two fields on their own would get wrong.
  const Case cases[] = {
      {{10, 0}, {10, 0}, true},
      {{10, 0}, {11, 499'000'000}, true},          // 1.499 s
      {{10, 0}, {11, 499'999'999}, true},
      {{10, 0}, {11, 500'000'000}, false},         // 1.5 s
      {{10, 900'000'000}, {12, 300'000'000}, true},   // 1.4 s across a second
      {{10, 900'000'000}, {12, 400'000'000}, false},  // 1.5 s across a second
      {{10, 0}, {12, 0}, false},
      {{20, 0}, {10, 0}, true},                    // stamped earlier: no time passed
  };
  for (const auto& c : cases)
    EXPECT_EQ(within_merge_window(c.earlier, c.later), c.merges) << c.earlier << " " << c.later;
}

TEST(History, PushMergesOnlyAQuickKeystrokeWhereTheLastOneEnded) {
  struct Case {
    const char* name;
    Edit next;
    bool open;
    std::size_t records;
  };
  // Every row is pushed after this keystroke, which leaves the caret at {2, 1} at 5 s. Apart from
  // the time row and the closed-merge row, each refused case departs from a mergeable keystroke in
  // one respect.
  const Edit first = typing(2, {2, 0}, {2, 1}, {5, 0});
  auto deletion = typing(2, {2, 1}, {2, 0}, {5, 1});
  deletion.kind = EditKind::Deletion;
  auto two_blocks = typing(2, {2, 1}, {2, 2}, {5, 1});
  two_blocks.removed.push_back(text_block("more"));
  auto inserted_two = typing(2, {2, 1}, {2, 2}, {5, 1});
  inserted_two.inserted = 2;
  // The first two rows sit 1.499 s and 1.5 s after the first keystroke. "elsewhere in the block"
  // starts at {2, 3} although typing stopped at {2, 1}, which means the caret was moved in
  // between.
  const Case cases[] = {
      {"next keystroke", typing(2, {2, 1}, {2, 2}, {6, 499'000'000}), true, 1},
      {"after the window", typing(2, {2, 1}, {2, 2}, {6, 500'000'000}), true, 2},
      {"merge closed", typing(2, {2, 1}, {2, 2}, {5, 1}), false, 2},
      {"elsewhere in the block", typing(2, {2, 3}, {2, 4}, {5, 1}), true, 2},
      {"another block", typing(3, {2, 1}, {2, 2}, {5, 1}), true, 2},
      {"not typing", deletion, true, 2},
      {"removed two blocks", two_blocks, true, 2},
      {"inserted two blocks", inserted_two, true, 2},
  };
  for (const auto& c : cases) {
    History h;
    h.push(first);
    // Set after the first push, because push itself leaves merging open. The redo entry is planted
    // so that the second push can be seen to clear it, merged or not.
    h.merge_open = c.open;
    h.redo.push_back(first);
    h.push(c.next);
    ASSERT_EQ(h.undo.size(), c.records) << c.name;
    EXPECT_TRUE(h.redo.empty()) << c.name;
    EXPECT_TRUE(h.merge_open) << c.name;
    // A merged record keeps the oldest blocks and starting selection, so one undo goes back to
    // before the first keystroke. It takes the newest end and time, which lets the next keystroke
    // be measured from the last one and continue the run.
    if (c.records == 1) {
      EXPECT_EQ(h.undo[0].removed, first.removed) << c.name;
      EXPECT_EQ(h.undo[0].before, first.before) << c.name;
      EXPECT_EQ(h.undo[0].after, c.next.after) << c.name;
      EXPECT_EQ(h.undo[0].time, c.next.time) << c.name;
    }
  }
}

TEST(History, KeepsAtMostTheLimitAndDropsTheOldest) {
  History h;
  // Tags run from 1 to limit + 1, so after one overflow the front must be tag 2. The Structure
  // kind keeps the records from merging, which would hide the overflow.
  for (std::size_t i = 0; i < History::limit + 1; ++i) {
    Edit e;
    e.tag = i + 1;
    e.kind = EditKind::Structure;
    h.push(e);
  }
  ASSERT_EQ(h.undo.size(), History::limit);
  EXPECT_EQ(h.undo.front().tag, 2u);
  EXPECT_EQ(h.undo.back().tag, History::limit + 1);
}

TEST(History, ApplyReturnsTheInverseAndTwoApplicationsRestoreTheRecord) {
  std::vector<Block> blocks = {text_block("a"), text_block("b2"), text_block("c")};
  Edit r;
  r.removed = {text_block("b"), text_block("x")};
  r.rename = std::pair{std::string("ZAIN"), std::string("Ali")};
  r.start = 1;
  r.inserted = 1;
  r.before = {{1, 0}, {1, 1}};
  r.after = {{1, 2}, {1, 2}};
  r.tag = 7;
  r.kind = EditKind::Replacement;
  r.time = {3, 4};

  // One block is taken out at index 1 ("b2") and two are put in, giving a, b, x, c. The inverse
  // therefore holds "b2" and says that two are to be taken out. Selections and the rename pair
  // change sides, while the tag stays.
  auto inverse = History::apply(r, blocks);
  ASSERT_TRUE(inverse.ok());
  EXPECT_EQ(blocks, (std::vector<Block>{text_block("a"), text_block("b"), text_block("x"),
                                        text_block("c")}));
  EXPECT_EQ(inverse->removed, std::vector<Block>{text_block("b2")});
  EXPECT_EQ(inverse->inserted, 2u);
  EXPECT_EQ(inverse->before, r.after);
  EXPECT_EQ(inverse->after, r.before);
  EXPECT_EQ(inverse->rename, (std::pair{std::string("Ali"), std::string("ZAIN")}));
  EXPECT_EQ(inverse->tag, 7u);

  auto again = History::apply(*inverse, blocks);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, r);
  EXPECT_EQ(blocks, (std::vector<Block>{text_block("a"), text_block("b2"), text_block("c")}));
}

TEST(History, ARecordThatDoesNotFitTheBlocksIsRefused) {
  struct Case {
    std::size_t start, inserted, removed;
  };
  // The script has three blocks. In the third row start plus inserted wraps round to 1, which a
  // plain sum check would accept. The last row takes out all three and puts none back, and a
  // script must keep at least one block.
  const Case cases[] = {
      {3, 1, 1},                                   // range past the end
      {1, 5, 1},                                   // too many blocks taken out
      {std::size_t(-1), 2, 1},                     // would wrap around
      {0, 3, 0},                                   // would leave no block
  };
  for (const auto& c : cases) {
    std::vector<Block> blocks = {text_block("a"), text_block("b"), text_block("c")};
    Edit r;
    r.start = c.start;
    r.inserted = c.inserted;
    r.removed.assign(c.removed, text_block("x"));
    EXPECT_FALSE(History::fits(r, blocks.size())) << c.start << "+" << c.inserted;
    // A refusal must come before any change, so the vector still has its three blocks afterwards.
    EXPECT_FALSE(History::apply(r, blocks).ok());
    EXPECT_EQ(blocks.size(), 3u);
  }
}

TEST(History, SetRenameAttachesTheReversePairAndClosesMerging) {
  History h;
  h.set_rename("Ali", "Zain");  // nothing to attach to
  EXPECT_TRUE(h.undo.empty());
  h.push(typing(0, {0, 0}, {0, 1}, {}));
  h.set_rename("Ali", "Zain");
  // Stored as new name, then old name: the record describes the way back, so applying it turns
  // "Zain" into "Ali". Merging closes so that later typing cannot join a record that also renames.
  EXPECT_EQ(h.undo.back().rename, (std::pair{std::string("Zain"), std::string("Ali")}));
  EXPECT_FALSE(h.merge_open);
}

TEST(History, DropThroughLastTagKeepsOnlyNewerRecords) {
  const auto record = [](std::uint64_t tag, std::size_t start) {
    Edit e;
    e.tag = tag;
    e.start = start;
    return e;
  };
  History tagged;
  // Tags are 0, 5, 0, 0. Everything up to and including the tagged record goes, and the records
  // with start 3 and 4 remain.
  for (auto e : {record(0, 1), record(5, 2), record(0, 3), record(0, 4)}) tagged.undo.push_back(e);
  tagged.redo.push_back(record(0, 9));
  tagged.merge_open = true;
  tagged.drop_through_last_tag();
  ASSERT_EQ(tagged.undo.size(), 2u);
  EXPECT_EQ(tagged.undo[0].start, 3u);
  EXPECT_EQ(tagged.undo[1].start, 4u);
  EXPECT_TRUE(tagged.redo.empty());
  EXPECT_FALSE(tagged.merge_open);

  // With no tagged record the undo list is kept whole, yet the redo list is emptied all the same.
  History plain;
  for (auto e : {record(0, 1), record(0, 2)}) plain.undo.push_back(e);
  plain.redo.push_back(record(0, 9));
  plain.drop_through_last_tag();
  EXPECT_EQ(plain.undo.size(), 2u);
  EXPECT_TRUE(plain.redo.empty());
}

}  // namespace
}  // namespace qirt
