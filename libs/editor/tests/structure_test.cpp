/*
 * Applies edits to a script's structure (comments, dual dialogue, alternate wordings, heading
 * marks and scene notes) and checks the blocks together with the undo history. A test builds an
 * Editor from a few blocks with a ManualClock, calls the structure functions by block index, then
 * compares block fields and the size of history.undo. That size, or the revision, tells a recorded
 * edit from a call that changed nothing. Time moves only when a test advances the clock, which
 * matters for edits that can merge into one undo step.
 */
#include "qirt/editor/structure.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;
using K = BlockKind;

// The text in use is not stored among the alternates; `at` says where it stands in the combined
// order. With others {"X", "Y"}, in_use "T" and at 1, the wordings read X, T, Y. `at` may run from
// 0 to others.size().
Block with_wordings(std::vector<std::string> others, std::string in_use, std::size_t at) {
  Block b = action(std::move(in_use));
  for (auto& o : others) b.alternates.push_back({std::move(o), {}});
  b.alternate_at = at;
  return b;
}

// Takes the order from versions(), so the text in use appears at its own position among the
// alternates. Only the text is kept; marks are not compared.
std::vector<std::string> wordings(const Block& b) {
  std::vector<std::string> out;
  for (const auto& v : b.versions()) out.push_back(v.text);
  return out;
}

TEST(Structure, CommentsAreAddedAndRemovedAsOneEditEach) {
  ManualClock clock;
  Editor e = editor_with({action("a"), action("b")}, clock);
  // The two comments differ only in their second field, so the comparison after the removal shows
  // which one is left.
  const Comment first{"a", "one", "me", "2026-12-21", false};
  const Comment second{"a", "two", "me", "2026-12-21", false};
  // The script has blocks 0 and 1 only, so block 9 gives no index and the revision stays at 0.
  EXPECT_EQ(structure::add_comment(e, 9, first), std::nullopt);
  EXPECT_EQ(e.revision, 0u);
  // The result is the new comment's index in the block's list: 0 for the first, 1 for the one
  // added after it.
  EXPECT_EQ(structure::add_comment(e, 1, first), 0u);
  EXPECT_EQ(structure::add_comment(e, 1, second), 1u);
  structure::remove_comment(e, 1, 5);  // no such comment
  // Two additions are recorded; the removal at index 5 leaves no undo step.
  EXPECT_EQ(e.history.undo.size(), 2u);
  structure::remove_comment(e, 1, 0);
  EXPECT_EQ(e.script.blocks[1].comments, std::vector<Comment>{second});
  EXPECT_EQ(e.history.undo.size(), 3u);
  EXPECT_EQ(e.history.undo.back().kind, EditKind::Structure);
}

TEST(Structure, DualDialogueIsSetOnTheSecondCueOfAPairOnly) {
  const std::vector<Block> script = {
      action("They argue."),                   // 0
      block(K::Character, "ALI"),              // 1
      block(K::Dialogue, "No."),               // 2
      block(K::Character, "SARA"),             // 3
      block(K::Parenthetical, "(quietly)"),    // 4
      block(K::Dialogue, "Yes."),              // 5
      block(K::Character, "ZAIN"),             // 6
      block(K::Dialogue, "Maybe."),            // 7
  };
  struct Case {
    const char* name;
    std::size_t caret;
    // Index of the cue flagged before the toggle, or nullopt when the script starts with no pair.
    std::optional<std::size_t> dual_before;
    bool changed;
    std::optional<std::size_t> dual_after;
  };
  // The toggle works from the cue that owns the caret's block. Caret 5 belongs to cue 3, which
  // follows ALI's speech, so block 3 gets the flag. Caret 2 belongs to cue 1, which follows
  // action, so there is nothing to pair with. Caret 7 belongs to cue 6, but the speech before it
  // is already the second half of a pair, so the flag stays on 3 alone.
  const Case cases[] = {
      {"second speech", 5, std::nullopt, true, 3},
      {"on the cue itself", 3, std::nullopt, true, 3},
      {"first speech follows action", 2, std::nullopt, false, std::nullopt},
      {"third speech cannot join a pair", 7, 3, false, 3},
      {"clearing the pair", 4, 3, true, std::nullopt},
      {"action at the caret", 0, std::nullopt, false, std::nullopt},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    std::vector<Block> blocks = script;
    // The flag is set on the plain blocks before the editor exists, so the history is still empty
    // when the toggle runs.
    if (c.dual_before) blocks[*c.dual_before].dual = true;
    Editor e = editor_with(blocks, clock, {c.caret, 0});
    EXPECT_EQ(structure::toggle_dual_dialogue(e), c.changed) << c.name;
    std::optional<std::size_t> dual;
    for (std::size_t i = 0; i < e.script.blocks.size(); ++i)
      if (e.script.blocks[i].dual) dual = i;
    EXPECT_EQ(dual, c.dual_after) << c.name;
    EXPECT_EQ(e.history.undo.size(), c.changed ? 1u : 0u) << c.name;
  }
  ManualClock clock;
  // A speech with no cue above it has nothing that could carry the flag.
  Editor only_speech = editor_with({block(K::Dialogue, "x")}, clock);
  EXPECT_FALSE(structure::toggle_dual_dialogue(only_speech));
}

TEST(Structure, SwitchingAndCyclingWordings) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*act)(Editor&);
    std::vector<std::string> wordings;
    std::string in_use;
    std::size_t at;
    bool recorded;
  };
  // With three wordings, positions wrap: 4 becomes 1, which is already in use, so nothing is
  // recorded, while 1 - 2 = -1 becomes 2. Block indices do not wrap, so cycling block 9 does
  // nothing.
  const Case cases[] = {
      {"switch to 2", [](Editor& e) { structure::switch_alternate(e, 0, 2); }, {"X", "T", "Y"}, "Y", 2, true},
      {"switch to 4 = 1: nothing", [](Editor& e) { structure::switch_alternate(e, 0, 4); }, {"X", "T", "Y"}, "T", 1, false},
      {"cycle -2 from 1", [](Editor& e) { structure::cycle_alternate(e, 0, -2); }, {"X", "T", "Y"}, "Y", 2, true},
      {"cycle +1", [](Editor& e) { structure::cycle_alternate(e, 0, 1); }, {"X", "T", "Y"}, "Y", 2, true},
      {"cycle past the end", [](Editor& e) { structure::cycle_alternate(e, 9, 1); }, {"X", "T", "Y"}, "T", 1, false},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    // The caret starts at offset 0, so its move to the end of the new wording can be seen: after
    // switching to "Y" it is at {0, 1}.
    Editor e = editor_with({with_wordings({"X", "Y"}, "T", 1), action("other")}, clock, {0, 0});
    c.act(e);
    const Block& b = e.script.blocks[0];
    // Switching changes which wording is in use but not their order, so X, T, Y is expected in all
    // cases.
    EXPECT_EQ(wordings(b), c.wordings) << c.name;
    EXPECT_EQ(b.text, c.in_use) << c.name;
    EXPECT_EQ(b.alternate_at, c.at) << c.name;
    EXPECT_EQ(e.history.undo.size(), c.recorded ? 1u : 0u) << c.name;
    if (c.recorded) {
      EXPECT_EQ(e.caret, (TextPos{0, b.text.size()})) << c.name;
    }
  }
  // Cycling by -1 from position 0 of three wordings lands on 2.
  ManualClock clock;
  Editor e = editor_with({with_wordings({"X", "Y"}, "T", 0)}, clock);
  structure::cycle_alternate(e, 0, -1);
  EXPECT_EQ(e.script.blocks[0].alternate_at, 2u);
  // The caret stays where it is when it is in another block.
  Editor away = editor_with({with_wordings({"X"}, "T", 0), action("there")}, clock, {1, 3});
  structure::switch_alternate(away, 0, 0);
  EXPECT_EQ(away.caret, (TextPos{1, 3}));
}

TEST(Structure, KeepingAndRemovingWordings) {
  ManualClock clock;
  Editor e = editor_with({action("T")}, clock);
  // Keeping copies the current text into the alternates and leaves the block's own text in use
  // after it. The block then has two wordings, both "T": the returned 2 equals that count, while
  // the position in use is 1.
  EXPECT_EQ(structure::keep_alternate(e, 0), 2u);
  EXPECT_EQ(structure::keep_alternate(e, 3), std::nullopt);
  EXPECT_EQ(e.script.blocks[0].alternates, (std::vector<Alternate>{{"T", {}}}));
  EXPECT_EQ(e.script.blocks[0].alternate_at, 1u);
  EXPECT_EQ(e.script.blocks[0].text, "T");

  struct Case {
    std::size_t position;
    std::vector<std::string> wordings;
    std::size_t at;
    bool recorded;
  };
  // Removing a wording ahead of the one in use moves alternate_at down by one, from 2 to 1, so
  // that it still points at "T". Positions do not wrap here as they do when switching: 4 is
  // ignored, although 4 modulo 3 would name "B".
  const Case cases[] = {
      {2, {"A", "B", "T"}, 2, false},   // the wording in use
      {4, {"A", "B", "T"}, 2, false},   // past the wordings
      {0, {"B", "T"}, 1, true},
      {1, {"A", "T"}, 1, true},
  };
  for (const auto& c : cases) {
    Editor r = editor_with({with_wordings({"A", "B"}, "T", 2)}, clock);
    structure::remove_alternate(r, 0, c.position);
    EXPECT_EQ(wordings(r.script.blocks[0]), c.wordings) << c.position;
    EXPECT_EQ(r.script.blocks[0].alternate_at, c.at) << c.position;
    EXPECT_EQ(r.history.undo.size(), c.recorded ? 1u : 0u) << c.position;
  }
  // Once the last alternate is gone the block is an ordinary one again, with no alternates and
  // position 0.
  Editor single = editor_with({with_wordings({"A"}, "T", 1)}, clock);
  structure::remove_alternate(single, 0, 0);
  EXPECT_TRUE(single.script.blocks[0].alternates.empty());
  EXPECT_EQ(single.script.blocks[0].alternate_at, 0u);
}

TEST(Structure, SceneHeadingMarksChangeHeadingsOnly) {
  ManualClock clock;
  Editor e = editor_with({block(K::SceneHeading, "INT. ROOM"), action("x")}, clock);
  structure::set_bookmark(e, 1, true);          // not a heading
  structure::set_bookmark(e, 5, true);          // no such block
  structure::set_story_day(e, 0, std::nullopt); // already none
  structure::set_scene_tag(e, 0, std::nullopt);
  // None of the four calls above changes a value, so not even the revision moves.
  EXPECT_EQ(e.revision, 0u);
  structure::set_bookmark(e, 0, true);
  structure::set_bookmark(e, 0, true);
  structure::set_story_day(e, 0, 3);
  structure::set_scene_tag(e, 0, TagColour::Green);
  structure::set_scene_tag(e, 0, TagColour::Green);
  const Block& h = e.script.blocks[0];
  EXPECT_TRUE(h.bookmark);
  EXPECT_EQ(h.story_day, 3);
  EXPECT_EQ(h.tag, TagColour::Green);
  // Five calls give three records, because setting the same bookmark or tag a second time is not
  // an edit.
  ASSERT_EQ(e.history.undo.size(), 3u);
  // Heading marks are recorded as Replacement, whereas removing a comment is recorded as
  // Structure.
  for (const Edit& r : e.history.undo) EXPECT_EQ(r.kind, EditKind::Replacement);
  structure::set_story_day(e, 0, std::nullopt);
  EXPECT_EQ(e.script.blocks[0].story_day, std::nullopt);
}

TEST(Structure, QuickNoteChangesMergeIntoOneStep) {
  ManualClock clock;
  // The caret is placed outside the heading to show that note edits and their undo leave it at {1,
  // 0}.
  Editor e = editor_with({block(K::SceneHeading, "INT. ROOM"), action("x")}, clock, {1, 0});
  structure::set_scene_note(e, 0, "");  // unchanged
  EXPECT_TRUE(e.history.undo.empty());
  for (const char* note : {"S", "Sh", "She", "She w"}) {
    // Pauses of 400 ms keep the four notes in one undo step; the later pause of 1500 ms is long
    // enough to start a second.
    clock.advance_ms(400);
    structure::set_scene_note(e, 0, note);
  }
  ASSERT_EQ(e.history.undo.size(), 1u);
  clock.advance_ms(1500);
  structure::set_scene_note(e, 0, "She waits");
  EXPECT_EQ(e.history.undo.size(), 2u);
  // The first undo goes from "She waits" back to "She w", the second takes away the whole merged
  // run and leaves the note empty.
  ASSERT_TRUE(editor::undo(e));
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script.blocks[0].note, "");
  EXPECT_EQ(e.caret, (TextPos{1, 0}));
}

}  // namespace
}  // namespace qirt
