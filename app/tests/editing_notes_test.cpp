// Scene notes, character profiles and the report screen through the update
// entry: opening fills the area by the pending-text step, edits are written
// back, and panels bound to a block close when blocks shift under them.

#include <gtest/gtest.h>

#include "app/editing/after_edit.hpp"
#include "app/editing/notes.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/typing.hpp"
#include "app/ui/area_geometry.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/editor/title.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;

// Tests the panels that edit notes, profiles, comments and alternates beside the script, and the
// report screen. Opening a panel stores its block or name in App and queues any stored note in
// pending_text, which FillPendingText then types into the area. Edits of the area are written back
// to the script as they come. A panel tied to a block holds a bare index, so it has to close when
// an edit puts another block there. The tests therefore send messages in the order the window
// would, or set an index by hand to reach a stale state.
constexpr const char* noted_script =
    "INT. TEA STALL - NIGHT\n\nAHMED\nOne more cup.\n\nEXT. ROAD - DAWN\n\nEmpty.\n\n"
    "INT. HOUSE - DAY\n\nZARA\nHome.\n";
// Headings at blocks 0, 3 and 5.

Message typed(char32_t c) { return msg::SceneNoteEdited{gui::EditorAction(gui::TextEdit(gui::edit::Insert{c}))}; }

TEST(SceneNote, StoredTextDropsOnlyTrailingLineFeeds) {
  struct Case {
    const char* text;
    const char* stored;
  };
  // Only line feeds at the very end go. The carriage return stays in "Rain\r\n", and so does a
  // line feed between letters.
  const Case cases[] = {
      {"", ""}, {"Rain\n\n", "Rain"}, {"Rain\r\n", "Rain\r"}, {"\n\n", ""}, {"a\nb", "a\nb"}, {"بارش\n", "بارش"},
  };
  for (const Case& c : cases) EXPECT_EQ(notes::stored_note_text(c.text), c.stored) << c.text;
}

TEST(SceneNote, OpensOnAHeadingWithItsNoteTypedIn) {
  ManualClock clock;
  App app = app_with_script(clock, noted_script);
  app.editor.script.blocks[3].note = "Dust\nand wind";
  app.settings_open = true;
  const Task focus = main::update(app, msg::OpenSceneNote{3});
  EXPECT_FALSE(focus.is_none());
  EXPECT_FALSE(app.settings_open) << "opening closes the other overlays";
  EXPECT_EQ(app.scene_note_block, std::optional<std::uint64_t>(3));
  EXPECT_EQ(area::text(*app.scene_note_area), "") << "the area fills on the next frame";
  // Between opening and filling, the note exists only in the queue, and the area must not yet show
  // it.
  ASSERT_TRUE(app.pending_text);
  // Target 0 is the scene note's area; the profile's is 1.
  EXPECT_EQ(app.pending_text_target, 0);
  (void)main::update(app, Message(MessageTag::FillPendingText));
  EXPECT_EQ(area::text(*app.scene_note_area), "Dust\nand wind");
  EXPECT_FALSE(app.pending_text);

  // An empty note opens an emptied area and queues nothing.
  (void)main::update(app, msg::OpenSceneNote{0});
  // The area still held block 3's note, so this also shows that nothing is carried over from one
  // scene to the next.
  EXPECT_EQ(area::text(*app.scene_note_area), "");
  EXPECT_FALSE(app.pending_text);
  EXPECT_EQ(app.scene_note_block, std::optional<std::uint64_t>(0));
}

TEST(SceneNote, OpensNothingWithoutAHeading) {
  struct Case {
    std::optional<std::uint64_t> block;
    std::size_t caret;
  };
  // A dialogue line and a block past the end.
  const Case cases[] = {{2, 0}, {99, 0}};
  // The caret stands on a heading in both cases. If a bad index fell back to the caret's scene, a
  // panel would open and the test would fail.
  for (const Case& c : cases) {
    ManualClock clock;
    App app = app_with_script(clock, noted_script);
    editor::move_caret_to(app.editor, c.caret, 0, false);
    EXPECT_TRUE(main::update(app, msg::OpenSceneNote{c.block}).is_none());
    EXPECT_FALSE(app.scene_note_block);
  }
  // Without a block the caret's scene is taken.
  ManualClock clock;
  App app = app_with_script(clock, noted_script);
  editor::move_caret_to(app.editor, 4, 0, false);
  (void)main::update(app, msg::OpenSceneNote{std::nullopt});
  // Block 4 is an action line, and the nearest heading above it is block 3.
  EXPECT_EQ(app.scene_note_block, std::optional<std::uint64_t>(3));
}

TEST(SceneNote, QuickTypingIsOneUndoStep) {
  ManualClock clock;
  App app = app_with_script(clock, noted_script);
  app.editor.script.blocks[3].note = "Dust";
  (void)main::update(app, msg::OpenSceneNote{3});
  (void)main::update(app, Message(MessageTag::FillPendingText));
  // The count is taken after the note is filled in, so it covers just the three keystrokes. The
  // clock does not advance between them, which makes them quick typing.
  const std::size_t records = app.editor.history.undo.size();
  for (char32_t c : {U'!', U'\n', U'\n'}) (void)main::update(app, typed(c));
  EXPECT_EQ(app.editor.script.blocks[3].note, "Dust!") << "trailing line feeds are not stored";
  EXPECT_EQ(app.editor.history.undo.size(), records + 1);
  // A move of the caret inside the area is no edit.
  const std::uint64_t revision = app.editor.revision;
  (void)main::update(app, msg::SceneNoteEdited{gui::EditorAction(gui::action::SelectAll{})});
  // An edit of the script would raise the revision, so an equal number shows that selecting text
  // wrote nothing.
  EXPECT_EQ(app.editor.revision, revision);
  (void)main::update(app, Message(MessageTag::CloseOverlays));
  (void)main::update(app, Message(MessageTag::Undo));
  // The overlays were closed before the undo, as an open note panel keeps undo away from the
  // script. One undo then takes back the whole run of typing.
  EXPECT_EQ(app.editor.script.blocks[3].note, "Dust");
}

TEST(SceneNote, AnEditForAClosedOrShiftedPanelIsDropped) {
  ManualClock clock;
  App app = app_with_script(clock, noted_script);
  const Script before = app.editor.script;
  (void)main::update(app, typed(U'x'));
  EXPECT_EQ(app.editor.script, before) << "no panel: nothing written";
  (void)main::update(app, msg::OpenSceneNote{3});
  // Setting the index by hand stands for blocks having shifted under an open panel. The edit must
  // check that the block is still a heading before it writes.
  app.scene_note_block = 2;  // the index now names a dialogue line
  (void)main::update(app, typed(U'x'));
  EXPECT_EQ(app.editor.script, before);
  EXPECT_FALSE(app.scene_note_block) << "the panel closes rather than write into another block";
}

TEST(Profile, OpensUnderTheCanonicalNameAndWritesItsNote) {
  ManualClock clock;
  App app = app_with_script(clock, noted_script);
  // The Urdu name becomes another name for AHMED, so opening by it must lead to AHMED's profile
  // and not start a second one.
  title::merge_character_alias(app.editor, "AHMED", "احمد");
  const Task t = main::update(app, msg::OpenProfile{"احمد"});
  EXPECT_FALSE(t.is_none());
  EXPECT_EQ(app.profile_character, std::optional<std::string>("AHMED"));
  for (char32_t c : {U'O', U'l', U'd'})
    (void)main::update(app, msg::ProfileNoteEdited{gui::EditorAction(gui::TextEdit(gui::edit::Insert{c}))});
  // find_profile returns a null pointer when there is no profile, so this check has to stop the
  // test before the next line reads the note.
  ASSERT_NE(app.editor.script.find_profile("AHMED"), nullptr);
  EXPECT_EQ(app.editor.script.find_profile("AHMED")->note, "Old");

  // Reopening types the stored note back in.
  (void)main::update(app, Message(MessageTag::CloseOverlays));
  (void)main::update(app, msg::OpenProfile{"AHMED"});
  // A stored note comes back through the same queue as a scene note, with the target telling the
  // two areas apart.
  EXPECT_EQ(app.pending_text, std::optional<std::string>("Old"));
  EXPECT_EQ(app.pending_text_target, 1);
  (void)main::update(app, Message(MessageTag::FillPendingText));
  EXPECT_EQ(area::text(*app.profile_note_area), "Old");
}

TEST(Profile, ClearingTheLastDetailRemovesTheProfile) {
  ManualClock clock;
  App app = app_with_script(clock, noted_script);
  (void)main::update(app, msg::OpenProfile{"ZARA"});
  const auto edit = [&](gui::TextEdit e) { (void)main::update(app, msg::ProfileNoteEdited{gui::EditorAction(e)}); };
  // The first letter creates the profile. Backspace then empties the note, and a profile with no
  // detail left is taken out of the script.
  edit(gui::edit::Insert{U'x'});
  ASSERT_NE(app.editor.script.find_profile("ZARA"), nullptr);
  edit(gui::edit::Backspace{});
  EXPECT_EQ(app.editor.script.find_profile("ZARA"), nullptr);
}

TEST(Profile, ANameChangeRefillsTheShownProfileOnly) {
  ManualClock clock;
  App app = app_with_script(clock, noted_script);
  // The alias is added to the script all the same, but with no profile shown there is no area to
  // refill and no task to return.
  EXPECT_TRUE(main::update(app, msg::AddCharacterAlias{"AHMED", "ZARA"}).is_none()) << "no panel: nothing opens";
  EXPECT_FALSE(app.profile_character);

  ManualClock clock2;
  App shown = app_with_script(clock2, noted_script);
  title::set_character_note(shown.editor, "ZARA", "Sister");
  (void)main::update(shown, msg::OpenProfile{"AHMED"});
  (void)main::update(shown, Message(MessageTag::FillPendingText));
  const Task t = main::update(shown, msg::AddCharacterAlias{"AHMED", "احمد"});
  EXPECT_FALSE(t.is_none()) << "the panel takes the focus again";
  EXPECT_EQ(shown.profile_character, std::optional<std::string>("AHMED"));
  ASSERT_NE(shown.editor.script.find_profile("AHMED"), nullptr);
  EXPECT_EQ(shown.editor.script.find_profile("AHMED")->also, std::vector<std::string>{"احمد"});
  (void)main::update(shown, msg::RemoveCharacterAlias{"AHMED", "احمد"});
  // The alias was the profile's one detail, so removing it removes the profile. The panel stays
  // open under the name, which needs no stored profile.
  EXPECT_EQ(shown.editor.script.find_profile("AHMED"), nullptr) << "nothing left on the profile";
  EXPECT_EQ(shown.profile_character, std::optional<std::string>("AHMED"));
}

TEST(NotePanels, KeysAndUndoLeaveTheScriptAlone) {
  struct Case {
    const char* what;
    Message open;
  };
  const Case cases[] = {
      {"scene note", msg::OpenSceneNote{0}},
      {"profile", msg::OpenProfile{"AHMED"}},
      {"comment", msg::OpenComments{2}},
  };
  // Each panel gets a letter key, typed text and Ctrl+Z. The script is compared as a whole, so a
  // letter that got through or an undo of the earlier x would both fail.
  for (const Case& c : cases) {
    ManualClock clock;
    App app = app_with_script(clock, noted_script);
    editor::move_caret_to(app.editor, 2, 0, false);
    (void)main::update(app, letter("x"));  // something to undo
    (void)main::update(app, c.open);
    const Script before = app.editor.script;
    (void)main::update(app, letter("a"));
    (void)main::update(app, msg::TypedText{"یہ"});
    (void)main::update(app, letter("z", ctrl));
    EXPECT_EQ(app.editor.script, before) << c.what << ": the keys belong to the panel's area";
  }
}

TEST(Report, OpensOverTheBoardAndTogglesBackToTheSameScroll) {
  ManualClock clock;
  App app = app_with_script(clock, long_script());
  app.scroll_y = 300;
  // For the board, scope 0 is open and 2 is closed, so the report has to put the field back to 2.
  app.board_scope = 0;
  app.settings_open = true;
  int operations = 0;
  (void)emitted(main::update(app, Message(MessageTag::ToggleReport)), &operations);
  EXPECT_EQ(operations, 1) << "the report scrolls to its top";
  EXPECT_TRUE(app.report_open);
  EXPECT_EQ(app.board_scope, 2) << "the board closes";
  EXPECT_FALSE(app.settings_open);
  // The counter is reset so that the return trip's single scroll is counted apart from the first.
  operations = 0;
  (void)emitted(main::update(app, Message(MessageTag::ToggleReport)), &operations);
  EXPECT_FALSE(app.report_open);
  EXPECT_EQ(operations, 1);
  EXPECT_EQ(app.scroll_y, 300) << "the pages come back where they were";
}

TEST(Report, ASceneNoteRowLeavesForTheSceneAndItsNote) {
  ManualClock clock;
  App app = app_with_script(clock, noted_script);
  app.editor.script.blocks[5].note = "Lamp lit";
  (void)main::update(app, Message(MessageTag::ToggleReport));
  (void)main::update(app, msg::GoToNoteBlock{5});
  // The row does three things in one message: it leaves the report, moves the caret to the scene
  // and opens the note with its text queued.
  EXPECT_FALSE(app.report_open);
  EXPECT_EQ(app.editor.caret.block, 5u);
  EXPECT_EQ(app.scene_note_block, std::optional<std::uint64_t>(5));
  EXPECT_EQ(app.pending_text, std::optional<std::string>("Lamp lit"));

  (void)main::update(app, Message(MessageTag::ToggleReport));
  (void)main::update(app, msg::GoToNoteBlock{999});
  EXPECT_FALSE(app.report_open) << "a stale row still leaves the report";
  // Block 5's panel was open before the report was toggled again, so this also shows that it did
  // not come back.
  EXPECT_FALSE(app.scene_note_block);
}

TEST(BlockPanels, CloseWhenBlocksComeGoOrMove) {
  struct Case {
    const char* what;
    void (*open)(App&);
    Message change;
    bool (*still_open)(const App&);
  };
  // The panels are kept as plain function pointers in the table, which works because these lambdas
  // capture nothing.
  const auto alternates_open = [](const App& a) { return a.alternates_block.has_value(); };
  const Case cases[] = {
      {"alternates, a scene moved down",
       [](App& a) {
         editor::move_caret_to(a.editor, 0, 0, false);
         a.alternates_block = 0;
       },
       msg::MoveCurrentScene{1}, alternates_open},
      {"scene note, a scene moved down",
       [](App& a) {
         editor::move_caret_to(a.editor, 0, 0, false);
         a.scene_note_block = 0;
       },
       msg::MoveCurrentScene{1}, [](const App& a) { return a.scene_note_block.has_value(); }},
  };
  // Moving the first scene down puts the road's heading at index 0 and the tea stall's at 2. The
  // number of blocks stays at 8, so a check of the count alone would leave the panel on the wrong
  // block.
  for (const Case& c : cases) {
    ManualClock clock;
    App app = app_with_script(clock, noted_script);
    c.open(app);
    const std::uint64_t revision = app.editor.revision;
    (void)main::update(app, c.change);
    // Without this check, a move that did nothing would make the next expectation meaningless.
    ASSERT_NE(app.editor.revision, revision) << c.what;
    EXPECT_FALSE(c.still_open(app)) << c.what;
  }
}

TEST(BlockPanels, TheCommentComposerClosesWhenTheCountOfBlocksChanges) {
  ManualClock clock;
  App app = app_with_script(clock, noted_script);
  app.comment_composer = CommentComposer{std::nullopt, 6, ""};
  // The mark has to be taken before the edit, because after_edit compares the app with it to find
  // what changed.
  const editing::EditMark before = editing::mark(app);
  std::vector<Block> two{Block::make(BlockKind::Action, "One."), Block::make(BlockKind::Action, "Two.")};
  // One block gives way to two, so 8 blocks become 9. ZARA moves from index 6 to 7, and index 6
  // now holds the house heading.
  editor::replace_blocks(app.editor, 4, 5, std::move(two), 4, 0, EditKind::Structure);
  (void)editing::after_edit(app, before);
  EXPECT_FALSE(app.comment_composer) << "its block index now names the block before";
}

TEST(BlockPanels, StayOpenForAChangeOfTheirOwnBlockAndCloseOnUndoingAMove) {
  ManualClock clock;
  App app = app_with_script(clock, noted_script);
  editor::move_caret_to(app.editor, 2, 0, false);
  (void)main::update(app, Message(MessageTag::KeepAlternate));
  (void)main::update(app, msg::OpenAlternates{2});
  ASSERT_EQ(app.alternates_block, std::optional<std::uint64_t>(2));
  (void)main::update(app, msg::UseAlternate{2, 0});
  // Taking up an alternate rewrites block 2 without shifting any other, so the index still names
  // the same block, and the undo below is just as harmless.
  EXPECT_EQ(app.alternates_block, std::optional<std::uint64_t>(2)) << "one block changed in place";
  (void)main::update(app, Message(MessageTag::Undo));
  EXPECT_EQ(app.alternates_block, std::optional<std::uint64_t>(2));

  editor::move_caret_to(app.editor, 0, 0, false);
  (void)main::update(app, msg::MoveCurrentScene{1});
  editor::move_caret_to(app.editor, 2, 0, false);
  // After the move, index 2 is the tea stall's heading. The undo puts the line "One more cup."
  // back there, so the panel has to close.
  app.alternates_block = 2;
  (void)main::update(app, Message(MessageTag::Undo));
  EXPECT_FALSE(app.alternates_block) << "undoing the move puts other blocks at the index";
}

}  // namespace
}  // namespace qirt
