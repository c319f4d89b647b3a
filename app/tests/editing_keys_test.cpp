// The key handler through the update entry: which stage takes a key, and
// what the script keys and shortcuts do.

#include <gtest/gtest.h>

#include "app/editing/keys.hpp"
#include "app/shell/subscription.hpp"
#include "app/state/messages/settings.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;
using gui::NamedKey;

// Sends key messages through main::update and checks which part of the app takes them: an open
// menu, bar, board or list, or the page itself. The tests open those parts by setting their fields
// in App, then look for a change in the script, the caret or the field. SetUp puts a collapsed
// caret at offset 5 of block 1, and the expected texts follow from that place. Two tests go round
// the update entry in part, calling key_message and key_to_motion themselves.
struct KeysTest : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  void SetUp() override { editor::move_caret_to(app.editor, 1, 5, false); }  // "Ahmed| pours tea."
};

TEST_F(KeysTest, ContextMenuEnterWithoutHighlightClosesItAndSplitsTheBlock) {
  const auto blocks = app.editor.script.blocks.size();
  // The last field is the highlighted row. With none, Enter has no row to run, so it closes the
  // menu and goes on to the page.
  app.context_menu = ContextMenu{0, 10, 10, std::nullopt};
  main::update(app, named(NamedKey::Shift));
  EXPECT_TRUE(app.context_menu) << "a modifier alone keeps the menu";
  main::update(app, named(NamedKey::Enter));
  EXPECT_FALSE(app.context_menu);
  EXPECT_EQ(app.editor.script.blocks.size(), blocks + 1);
  app.context_menu = ContextMenu{0, 10, 10, std::nullopt};
  main::update(app, named(NamedKey::Escape));
  EXPECT_FALSE(app.context_menu);
  EXPECT_EQ(app.editor.script.blocks.size(), blocks + 1) << "Escape only closes the menu";
}

TEST_F(KeysTest, CommandBarEnterRunsTheHighlightedRowAndNeverReachesThePage) {
  const auto blocks = app.editor.script.blocks.size();
  main::update(app, letter("k", ctrl));
  ASSERT_TRUE(app.command_query);
  // The query picks out the zoom row, so the Enter that follows has a command to run.
  main::update(app, msg::CommandQueryChanged{"zoom in"});
  main::update(app, named(NamedKey::Enter));
  EXPECT_FALSE(app.command_query) << "the row ran and closed the bar";
  EXPECT_EQ(app.editor.script.blocks.size(), blocks) << "the Enter split no block";
  EXPECT_GT(app.zoom, 1.0f);
}

TEST_F(KeysTest, EscapeStopsAReadingAndLeavesTheFindBarOpen) {
  app.readthrough.session = playing_reading(1);
  app.find_mode = 0;
  // One Escape is used up by the reading, so closing the find bar would take another.
  main::update(app, named(NamedKey::Escape));
  EXPECT_FALSE(app.readthrough.session);
  EXPECT_EQ(app.find_mode, 0u);
}

TEST_F(KeysTest, KeywordEditorTakesLettersAndCtrlBButNotTheCommonShortcuts) {
  app.keywords_open = true;
  const Script before = app.editor.script;
  main::update(app, letter("x"));
  main::update(app, letter("b", ctrl));
  EXPECT_EQ(app.editor.script, before);
  // With a collapsed selection a style key may leave the text as it is, so the pending style is
  // checked as well as the script.
  EXPECT_FALSE(app.editor.pending_style);
}

TEST_F(KeysTest, BoardTakesLettersButLetsUndoThrough) {
  // This letter is typed before the board opens, to give the later Ctrl+Z an edit to take back.
  main::update(app, letter("x"));
  ASSERT_EQ(block_text(app, 1), "Ahmedx pours tea.");
  app.board_scope = 0;
  main::update(app, letter("y"));
  main::update(app, letter("b", ctrl));
  EXPECT_EQ(block_text(app, 1), "Ahmedx pours tea.");
  EXPECT_FALSE(app.editor.pending_style);
  main::update(app, letter("z", ctrl));
  EXPECT_EQ(block_text(app, 1), "Ahmed pours tea.");
}

TEST_F(KeysTest, CompletionsTakeTabAndEnterOnlyWithoutCtrl) {
  // The list covers bytes 0 to 5 of block 2, the whole of AHMED. ArrowDown moves the highlight
  // from row 0 to row 1, so Tab replaces those bytes with AHMAD.
  app.completions = Completions{{"AHMED", "AHMAD"}, 2, 0, 5};
  main::update(app, named(NamedKey::ArrowDown));
  EXPECT_EQ(app.completion_selected, 1u);
  editor::move_caret_to(app.editor, 2, 5, false);
  main::update(app, named(NamedKey::Tab));
  EXPECT_EQ(block_text(app, 2), "AHMAD");
  EXPECT_EQ(app.editor.script.blocks[2].kind, BlockKind::Character) << "Tab accepted, the kind stays";
  app.completions = Completions{{"AHMED"}, 2, 0, 5};
  main::update(app, named(NamedKey::Tab, ctrl));
  EXPECT_NE(app.editor.script.blocks[2].kind, BlockKind::Character) << "Ctrl+Tab cycles the kind";
}

TEST_F(KeysTest, TextTableOfKeys) {
  struct Case {
    const char* name;
    Message key;
    bool phonetic;
    std::string expected;  // block 2 afterwards
  };
  // AltGr has a flag of its own, apart from Ctrl and Alt. That is why the @ is typed while the
  // Ctrl+Alt case below types nothing.
  const gui::Modifiers altgr{false, false, false, false, true};
  const Case cases[] = {
      {"plain letter", letter("k"), false, "Ahmedk pours tea."},
      {"phonetic keyboard", letter("k"), true, "Ahmedک pours tea."},
      {"AltGr types its character", key(gui::Key::character("@"), altgr, "@"), false, "Ahmed@ pours tea."},
      {"Ctrl+Alt on an unlisted key", key(gui::Key::character("q"), ctrl_alt, "q"), false, "Ahmed pours tea."},
      {"text with a control character", key(gui::Key::character("a"), {}, "a\x01"), false, "Ahmed pours tea."},
      {"Space types a space", key(gui::Key::named(NamedKey::Space), {}, " "), false, "Ahmed  pours tea."},
  };
  // Each case gets a new app, so a letter typed in one cannot show up in the text of the next.
  for (const Case& c : cases) {
    App a = app_with_script(clock, bilingual_script);
    editor::move_caret_to(a.editor, 1, 5, false);
    a.urdu_keys = c.phonetic;
    main::update(a, c.key);
    EXPECT_EQ(block_text(a, 1), c.expected) << c.name;
  }
}

TEST_F(KeysTest, CtrlDigitsChooseKindsAndCtrlZeroDoesNot) {
  main::update(app, letter("5", ctrl));
  EXPECT_EQ(app.editor.script.blocks[1].kind, BlockKind::Dialogue);
  // The block is already Dialogue here, so a Ctrl+0 that chose another kind would show.
  main::update(app, letter("0", ctrl));
  EXPECT_EQ(app.editor.script.blocks[1].kind, BlockKind::Dialogue);
}

TEST_F(KeysTest, ShortcutsActByThePhysicalKeyUnderAnUrduLayout) {
  main::update(app, letter("x"));
  // The layout gives an Urdu letter while the physical key is z. key_message has to turn this into
  // the Ctrl+Z that undoes the x.
  gui::KeyPressed urdu_z{gui::Key::character("ز"), 'z', ctrl, std::nullopt};
  const auto m = main::key_message(gui::Event(urdu_z));
  ASSERT_TRUE(m);
  main::update(app, *m);
  EXPECT_EQ(block_text(app, 1), "Ahmed pours tea.");
}

TEST_F(KeysTest, UndoWaitsWhileABoxOrTheFindFieldHasTheKeyboard) {
  main::update(app, letter("x"));
  app.find_mode = 0;
  app.find_focused = true;
  main::update(app, MessageTag::Undo);
  EXPECT_EQ(block_text(app, 1), "Ahmedx pours tea.");
  app.find_focused = false;
  app.export_open = true;
  main::update(app, MessageTag::Undo);
  EXPECT_EQ(block_text(app, 1), "Ahmedx pours tea.");
  app.export_open = false;
  // The find bar is still open at this point, as find_mode was never cleared. It is the field's
  // focus that holds undo back, not the bar.
  main::update(app, MessageTag::Undo);
  EXPECT_EQ(block_text(app, 1), "Ahmed pours tea.");
}

TEST_F(KeysTest, EditingKeysAndCaretMoves) {
  main::update(app, named(NamedKey::Backspace));
  EXPECT_EQ(block_text(app, 1), "Ahme pours tea.");
  // The caret now stands after "Ahme", so Delete takes the space in front of "pours" and joins the
  // words.
  main::update(app, named(NamedKey::Delete));
  EXPECT_EQ(block_text(app, 1), "Ahmepours tea.");
  main::update(app, named(NamedKey::Enter, shift));
  EXPECT_EQ(block_text(app, 1), "Ahme\npours tea.");
  main::update(app, named(NamedKey::ArrowDown, ctrl));
  EXPECT_EQ(app.editor.caret.block, app.editor.script.blocks.size() - 1);
  // Shift leaves the anchor in the last block while the caret goes to the start, which gives the
  // Escape below a selection to collapse.
  main::update(app, named(NamedKey::ArrowUp, ctrl_shift));
  EXPECT_EQ(app.editor.caret, (TextPos{0, 0}));
  EXPECT_NE(app.editor.anchor, app.editor.caret);
  main::update(app, named(NamedKey::Escape));
  EXPECT_EQ(app.editor.anchor, app.editor.caret) << "Escape collapses the selection";
}

TEST_F(KeysTest, PageDownOnTheLastLineGoesToTheScriptEnd) {
  const std::size_t last = app.editor.script.blocks.size() - 1;
  editor::move_caret_to(app.editor, last, 0, false);
  main::update(app, named(NamedKey::PageDown));
  // Offsets count bytes, and the last line is Urdu, so the end is the string's size and not its
  // number of letters.
  EXPECT_EQ(app.editor.caret, (TextPos{last, block_text(app, last).size()}));
}

TEST(KeyToMotion, TableOfKeys) {
  struct Case {
    gui::Key key;
    gui::Modifiers mods;
    bool urdu;
    editing::BoardMotion motion;
  };
  using editing::BoardMotion;
  // The left arrow follows the reading direction: back in English, forward in Urdu. An arrow with
  // Ctrl gives NoMotion, while keys the board has no use for give Nothing.
  const Case cases[] = {
      {gui::Key::named(NamedKey::ArrowLeft), {}, false, BoardMotion::Previous},
      {gui::Key::named(NamedKey::ArrowLeft), {}, true, BoardMotion::Next},
      {gui::Key::named(NamedKey::Enter), {}, false, BoardMotion::Open},
      {gui::Key::named(NamedKey::Escape), {}, false, BoardMotion::Close},
      {gui::Key::named(NamedKey::ArrowDown), ctrl, false, BoardMotion::NoMotion},
      {gui::Key::character("a"), {}, false, BoardMotion::Nothing},
      {gui::Key::named(NamedKey::F5), {}, false, BoardMotion::Nothing},
  };
  for (const Case& c : cases) EXPECT_EQ(editing::key_to_motion(c.key, c.mods, c.urdu), c.motion);
}

}  // namespace
}  // namespace qirt
