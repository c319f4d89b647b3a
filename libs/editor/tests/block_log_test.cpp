// The block log: after any run of commits, the blocks it says were left at
// each end read exactly as they did at every earlier stamp it reaches; a
// stamp it does not reach (another editor, a copy's) gives nothing.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "qirt/editor/caret.hpp"
#include "qirt/editor/editor.hpp"
#include "support.hpp"

namespace qirt {
namespace {

using testing::ManualClock;
using testing::action;

// Each block has its own text, so pairing the wrong blocks makes the comparison fail.
std::vector<Block> some_blocks(std::size_t n) {
  std::vector<Block> out;
  for (std::size_t k = 0; k < n; ++k) out.push_back(action("line " + std::to_string(k)));
  return out;
}

// The changes the log gives since `stamp` hold against the blocks that had it.
void expect_changes_hold(const Editor& e, const std::vector<Block>& then, std::uint64_t stamp, const std::string& what) {
  const auto& now = e.script.blocks;
  const auto c = block_log::changes_since(e.block_log, stamp, now.size());
  // A failed ASSERT leaves this helper only, so the calling test goes on to the other stamps.
  ASSERT_TRUE(c) << what;
  EXPECT_EQ(c->count, now.size()) << what;
  EXPECT_EQ(c->old_count, then.size()) << what;
  // The unchanged front and back may not overlap in either list. This also keeps the two loops
  // below within both vectors, which is why it is an ASSERT.
  ASSERT_LE(c->front + c->back, std::min(now.size(), then.size())) << what;
  for (std::size_t i = 0; i < c->front; ++i) EXPECT_EQ(now[i], then[i]) << what << ", front block " << i;
  for (std::size_t i = 0; i < c->back; ++i)
    EXPECT_EQ(now[now.size() - 1 - i], then[then.size() - 1 - i]) << what << ", back block " << i;
}

// The edits run one after another on the same editor. After each one the log is asked about every
// state seen so far, so edit 0 is checked against one snapshot and edit 10 against eleven.
TEST(BlockLog, EveryEarlierStampGivesChangesThatHold) {
  ManualClock clock;
  Editor e = testing::editor_with(some_blocks(12), clock);
  // The order matters: the undo and redo steps need the edits before them, and the later edits act
  // on whatever blocks those have left.
  const std::function<void(Editor&)> edits[] = {
      [](Editor& ed) { editor::move_caret_to(ed, 5, 2, false); editor::type_text(ed, "typed"); },
      [](Editor& ed) { editor::move_caret_to(ed, 3, 1, false); editor::split_block(ed); },
      [](Editor& ed) { editor::move_caret_to(ed, 7, 0, false); editor::delete_backward(ed); },
      [](Editor& ed) { editor::move_caret_to(ed, 2, 0, false); editor::insert_lines(ed, "a\nb\nc\nd"); },
      [](Editor& ed) { (void)editor::undo(ed); },
      [](Editor& ed) { (void)editor::undo(ed); },
      [](Editor& ed) { (void)editor::redo(ed); },
      [](Editor& ed) {
        // The selection spans several blocks, so many old blocks are replaced at once.
        testing::select(ed, {1, 0}, {9, 2});
        editor::delete_selection(ed);
      },
      [](Editor& ed) { editor::move_caret_to(ed, 0, 0, false); editor::type_text(ed, "x"); },
      [](Editor& ed) {
        // Read when the edit runs, since the earlier edits have changed the number of blocks.
        const std::size_t last = ed.script.blocks.size() - 1;
        editor::move_caret_to(ed, last, 0, false);
        editor::type_text(ed, "end");
      },
      [](Editor& ed) { editor::select_all(ed); editor::type_text(ed, "all gone"); },
  };
  // Seeded with the starting blocks, so the first edit already has an earlier state to be compared
  // with.
  std::map<std::uint64_t, std::vector<Block>> seen{{e.block_log.stamp, e.script.blocks}};
  for (std::size_t k = 0; k < std::size(edits); ++k) {
    const std::uint64_t before = e.block_log.stamp;
    clock.advance_ms(2000);  // each its own record
    edits[k](e);
    EXPECT_NE(e.block_log.stamp, before) << "edit " << k << " is a commit";
    for (const auto& [stamp, blocks] : seen) expect_changes_hold(e, blocks, stamp, "edit " + std::to_string(k));
    // Added only after the checks, so an edit is not compared with its own result.
    seen.emplace(e.block_log.stamp, e.script.blocks);
  }
  // The log's current stamp is within reach: it gives a result that reports no changes, not an
  // empty optional.
  const auto same = block_log::changes_since(e.block_log, e.block_log.stamp, e.script.blocks.size());
  ASSERT_TRUE(same);
  EXPECT_TRUE(same->none()) << "no commit since its own stamp";
}

TEST(BlockLog, AStampTheLogDoesNotReachGivesNothing) {
  ManualClock clock;
  Editor e = testing::editor_with(some_blocks(6), clock);
  // Taken before any commit, so it shares its stamp with e. The second editor starts from it and
  // then makes a commit of its own.
  const Editor copy = e;
  editor::move_caret_to(e, 2, 0, false);
  editor::type_text(e, "a");
  const std::uint64_t typed = e.block_log.stamp;
  Editor other = copy;
  editor::move_caret_to(other, 4, 0, false);
  editor::type_text(other, "b");
  EXPECT_NE(other.block_log.stamp, typed) << "two copies' commits never share a stamp";
  EXPECT_FALSE(block_log::changes_since(other.block_log, typed, other.script.blocks.size()))
      << "the other copy's blocks never were the typed ones";
  EXPECT_FALSE(block_log::changes_since(copy.block_log, typed, copy.script.blocks.size()))
      << "a copy from before the commit";
  // The new editor has the same six blocks, so the count matches and the stamp alone has to cause
  // the refusal.
  EXPECT_FALSE(block_log::changes_since(Editor(copy.script).block_log, copy.block_log.stamp, 6))
      << "a new editor over the same script";
  EXPECT_FALSE(block_log::changes_since(e.block_log, 0, e.script.blocks.size())) << "no stamp";
  // This stamp is one e has really passed through; only the 7 is wrong, as typing "a" left six
  // blocks.
  EXPECT_FALSE(block_log::changes_since(e.block_log, copy.block_log.stamp, 7)) << "another count of blocks";
  // Past the steps kept, the log no longer reaches back.
  const std::uint64_t old = e.block_log.stamp;
  // The loop runs kept + 1 times, one commit more than the log keeps. Advancing the clock makes
  // each letter a record of its own; otherwise the keystrokes could be joined and old might still
  // be in reach.
  for (std::size_t k = 0; k <= BlockLog::kept; ++k) {
    clock.advance_ms(2000);
    editor::type_text(e, "c");
  }
  EXPECT_FALSE(block_log::changes_since(e.block_log, old, e.script.blocks.size()));
}

}  // namespace
}  // namespace qirt
