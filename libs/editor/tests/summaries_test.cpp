// The word count, the characters' statistics and the places are worked out
// from facts kept per block between calls; after every kind of edit they
// must equal what a pass over the whole script gives on a thread that has
// kept nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "qirt/core/script_figures.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/editor/editor.hpp"
#include "support.hpp"

namespace qirt {
namespace {

using namespace testing;

// Groups the three results so that one == compares them all, element by element.
struct Summaries {
  std::uint64_t words = 0;
  std::vector<stats::CharacterStats> characters;
  std::vector<stats::PlaceScenes> places;
  bool operator==(const Summaries&) const = default;
};

Summaries through_editor(const Editor& e) {
  // The statistics and places are copied out of what the editor returns, so a Summaries keeps its
  // values when the editor changes later.
  return {editor::word_count(e), *editor::character_stats(e), *editor::locations(e)};
}

// On a new thread, whose kept facts are empty.
Summaries afresh(const Script& script) {
  Summaries out;
  // The thread is joined within the same statement, so `out` is filled before it is returned and
  // the captured references outlive the thread's use of them.
  std::thread([&] {
    out = {script.word_count(), stats::per_character(script), stats::scenes_by_place(script)};
  }).join();
  return out;
}

// The tests address these blocks by index: headings at 0, 7, 11 and 14, cues at 2, 4, 9, 12 and
// 15. AHMED appears in capitals, in mixed case and with a trailing ^, ZARA with an extension, and
// TEA STALL under two times of day, so names and places have to be matched, not just listed.
// Adding or removing a block here shifts the indices used below.
std::vector<Block> bilingual_blocks() {
  return {
      block(BlockKind::SceneHeading, "INT. TEA STALL - NIGHT"),
      action("Ahmed pours tea for the last customer."),
      block(BlockKind::Character, "AHMED"),
      block(BlockKind::Dialogue, "One more cup, then we close."),
      block(BlockKind::Character, "ZARA (V.O.)"),
      block(BlockKind::Parenthetical, "(softly)"),
      block(BlockKind::Dialogue, "میں یہیں ہوں، ابھی آتی ہوں۔"),
      block(BlockKind::SceneHeading, "EXT. ROAD - DAWN"),
      action("سڑک خالی ہے اور ہوا ٹھنڈی ہے"),
      block(BlockKind::Character, "Ahmed"),
      block(BlockKind::Lyric, "The road is long and the night is short"),
      block(BlockKind::SceneHeading, "اندرونی۔ چائے خانہ - رات"),
      block(BlockKind::Character, "زارا"),
      block(BlockKind::Dialogue, "چائے ٹھنڈی ہو گئی۔"),
      block(BlockKind::SceneHeading, "INT. TEA STALL - DAY"),
      block(BlockKind::Character, "AHMED ^"),
      block(BlockKind::Dialogue, "Morning already."),
  };
}

TEST(Summaries, KeptPerBlockTheyEqualAWholeScriptPassAfterEveryEdit) {
  ManualClock clock;
  Editor edited = editor_with(bilingual_blocks(), clock);
  struct Edit {
    const char* name;
    std::function<void(Editor&)> apply;
    bool by_hand = false;  // script fields set outside the editor's edits
  };
  // The edits build on one another and must run in this order: joining relies on the caret that
  // the split left behind, and redoing relies on the undo before it. After "undone twice" the
  // pasted lines are gone, so the indices 3, 1, 8 and 12 mean the blocks of bilingual_blocks()
  // again. Within a step the comma operator runs the caret move before the typing.
  const std::vector<Edit> edits = {
      {"a letter typed in dialogue", [](Editor& e) { editor::move_caret_to(e, 3, 3, false), editor::type_text(e, " x"); }},
      {"a cue renamed letter by letter",
       [](Editor& e) { editor::move_caret_to(e, 2, 5, false), editor::type_text(e, "A"), editor::type_text(e, "B"); }},
      {"an Urdu word typed", [](Editor& e) { editor::move_caret_to(e, 13, 0, false), editor::type_text(e, "ہاں "); }},
      {"a heading's place edited", [](Editor& e) { editor::move_caret_to(e, 7, 8, false), editor::type_text(e, "NEW "); }},
      {"a block split", [](Editor& e) { editor::move_caret_to(e, 3, 8, false), editor::split_block(e); }},
      {"the blocks joined again", [](Editor& e) { editor::delete_backward(e); }},
      {"lines pasted", [](Editor& e) { editor::move_caret_to(e, 1, 5, false), editor::insert_lines(e, "AHMED\nthree more words\nEXT. FIELD - DAY"); }},
      {"blocks deleted", [](Editor& e) { editor::set_selection(e, 2, 1, 6, 4), editor::delete_selection(e); }},
      {"undone", [](Editor& e) { editor::undo(e); }},
      {"redone", [](Editor& e) { editor::redo(e); }},
      {"undone twice", [](Editor& e) { editor::undo(e), editor::undo(e); }},
      {"a dialogue made action", [](Editor& e) { editor::move_caret_to(e, 3, 0, false), editor::set_kind(e, BlockKind::Action); }},
      {"an action made a heading", [](Editor& e) { editor::move_caret_to(e, 1, 0, false), editor::set_kind(e, BlockKind::SceneHeading); }},
      {"an action made a cue", [](Editor& e) { editor::move_caret_to(e, 8, 0, false), editor::set_kind(e, BlockKind::Character); }},
      {"a cue emptied", [](Editor& e) { editor::set_selection(e, 12, 0, 12, e.script.blocks[12].text.size()), editor::delete_selection(e); }},
      {"an alias given to a profile", [](Editor& e) { e.script.profiles.push_back(Profile{"AHMED", "", {"زارا", "Zara"}, {}}); }, true},
      {"a second profile taking the same alias",
       [](Editor& e) { e.script.profiles.push_back(Profile{"ZARA", "", {"zara", "ZARA (V.O.)"}, {}}); }, true},
      {"the script's own word for INT.", [](Editor& e) { e.script.vocabulary.set(false, Keyword::Interior, "INSIDE"); }, true},
      {"a heading typed with that word", [](Editor& e) { editor::move_caret_to(e, 0, 0, false), editor::type_text(e, "INSIDE "); }},
      {"everything selected and replaced", [](Editor& e) { editor::select_all(e), editor::type_text(e, "gone"); }},
      {"undone at last", [](Editor& e) { editor::undo(e); }},
  };
  // Besides checking the start, this reads the summaries once, so the first edit is tested against
  // facts already kept and not against a first count.
  ASSERT_EQ(through_editor(edited), afresh(edited.script)) << "before any edit";
  for (const Edit& edit : edits) {
    edit.apply(edited);
    // Writing to the script's fields directly leaves the revision as it was, so it is raised here,
    // before the summaries are read.
    if (edit.by_hand) ++edited.revision;  // as the application counts them
    const Summaries kept = through_editor(edited), fresh = afresh(edited.script);
    // The parts are compared one at a time so that a failure shows which summary went wrong, and
    // after which edit.
    EXPECT_EQ(kept.words, fresh.words) << edit.name;
    EXPECT_EQ(kept.characters, fresh.characters) << edit.name;
    EXPECT_EQ(kept.places, fresh.places) << edit.name;
    // Unlike the other three, the figures are compared with a pass made on this same thread.
    EXPECT_EQ(editor::figures(edited), stats::figures_of(edited.script)) << edit.name;
  }
}

TEST(Summaries, PlacesStayTheSameListWhileNoHeadingChanges) {
  ManualClock clock;
  Editor edited = editor_with(bilingual_blocks(), clock);
  // Later comparisons with `before` are made without dereferencing, so they ask whether it is the
  // same list, not whether the contents are equal.
  const SharedPlaces before = editor::locations(edited);
  editor::move_caret_to(edited, 3, 3, false);
  editor::type_text(edited, "x");
  EXPECT_EQ(editor::locations(edited), before) << "a letter in dialogue";
  // Offset 6 of "EXT. ROAD - DAWN" falls after the R, so the letter goes into the place name
  // itself.
  editor::move_caret_to(edited, 7, 6, false);
  editor::type_text(edited, "x");
  const SharedPlaces renamed = editor::locations(edited);
  EXPECT_NE(renamed, before) << "a heading's place changed";
  // A new list alone is not enough; its contents must also match a count made from nothing.
  EXPECT_EQ(*renamed, afresh(edited.script).places);
}

TEST(Summaries, HeadingsStayTheSameListWhileNoHeadingChanges) {
  ManualClock clock;
  Editor edited = editor_with(bilingual_blocks(), clock);
  // `auto` takes a copy of the member, so the later calls to figures cannot change what `before`
  // refers to.
  const auto before = editor::figures(edited).headings;
  editor::move_caret_to(edited, 3, 3, false);
  editor::type_text(edited, "x");
  // The edit has changed the script, yet the headings are handed out again as the same list,
  // because the letter went into dialogue.
  EXPECT_EQ(editor::figures(edited).headings, before) << "a letter in dialogue";
  editor::move_caret_to(edited, 7, 6, false);
  editor::type_text(edited, "x");
  const auto typed = editor::figures(edited).headings;
  EXPECT_NE(typed, before) << "a letter in a heading";
  // Both sides are dereferenced here, which compares the headings themselves.
  EXPECT_EQ(*typed, *stats::figures_of(edited.script).headings);
}

TEST(Summaries, TwoScriptsReadInTurnOnOneThreadKeepTheirOwnCounts) {
  Script a, b;
  a.blocks = bilingual_blocks();
  b.blocks = bilingual_blocks();
  // The scripts begin alike and then differ at the same indices: in the text of blocks 3 and 7, in
  // the blocks after 8 (one cue and its lyric are removed, leaving 15 of 17) and in the word for
  // an exterior. Facts mixed up between the two would therefore give wrong results.
  b.blocks[3].text = "Nothing at all.";
  b.blocks[7].text = "EXT. RIVER - DAWN";
  b.blocks.erase(b.blocks.begin() + 9, b.blocks.begin() + 11);
  b.vocabulary.set(false, Keyword::Exterior, "OUTSIDE");
  // The expected values come from threads of their own, so working them out leaves nothing kept on
  // this one.
  const Summaries fresh_a = afresh(a), fresh_b = afresh(b);
  // The first round starts with nothing kept from this test; in later rounds each script is read
  // again just after the other one.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ((Summaries{a.word_count(), stats::per_character(a), stats::scenes_by_place(a)}), fresh_a) << round;
    EXPECT_EQ((Summaries{b.word_count(), stats::per_character(b), stats::scenes_by_place(b)}), fresh_b) << round;
  }
}

}  // namespace
}  // namespace qirt
