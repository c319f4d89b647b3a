// Committed text, the clipboard's text and Fountain blocks; one undo step per command.

#include <gtest/gtest.h>

#include "app/editing/typing.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/typing.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;

// Sends messages through main::update and checks what they leave in the script: block text,
// revision, selection and undo history. The fixture starts each of its tests with the caret at
// offset 5 of block 1, right after "Ahmed" in "Ahmed pours tea.", so the expected strings show
// where the text went in. The clock is declared before the app because members are built in that
// order and the app is made from it. The plain tests call the cleaning and Fountain helpers
// directly, with no app.
struct TypingTest : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  void SetUp() override { editor::move_caret_to(app.editor, 1, 5, false); }
};

// The second text lands after the first, so the caret must move past what was inserted. Text made
// only of controls leaves the revision alone.
TEST_F(TypingTest, CommittedTextIsTypedUnmappedWithoutControls) {
  app.urdu_keys = true;
  main::update(app, msg::TypedText{"سلام"});
  EXPECT_EQ(block_text(app, 1), "Ahmedسلام pours tea.");
  main::update(app, msg::TypedText{"k\tb"});
  EXPECT_EQ(block_text(app, 1), "Ahmedسلامkb pours tea.") << "no phonetic mapping, the tab dropped";
  const auto revision = app.editor.revision;
  EXPECT_TRUE(main::update(app, msg::TypedText{"\t"}).is_none());
  EXPECT_EQ(app.editor.revision, revision);
}

// An empty command query still counts as an open box. It is reset before the second try so that
// only the focused find box can block the text.
TEST_F(TypingTest, TextIsDroppedWhileABoxTakesTheKeyboard) {
  app.command_query = "";
  main::update(app, msg::TypedText{"x"});
  app.command_query.reset();
  app.find_mode = 0;
  app.find_focused = true;
  main::update(app, msg::TypedText{"x"});
  EXPECT_EQ(block_text(app, 1), "Ahmed pours tea.");
}

// The first line joins the text before the caret and the last joins the text after it, so one CRLF
// adds exactly one block.
TEST_F(TypingTest, PasteSplitsLinesIntoBlocksAndCleansControls) {
  const auto blocks = app.editor.script.blocks.size();
  main::update(app, msg::PasteText{std::string("one\tx\r\ntwo\x01\x7f")});
  EXPECT_EQ(block_text(app, 1), "Ahmedone x");
  EXPECT_EQ(block_text(app, 2), "two pours tea.");
  EXPECT_EQ(app.editor.script.blocks.size(), blocks + 1);
  const auto revision = app.editor.revision;
  EXPECT_TRUE(main::update(app, msg::PasteText{std::nullopt}).is_none());
  EXPECT_EQ(app.editor.revision, revision);
}

// Cleaning must go by code point: U+0085 is dropped, yet ڑ is DA 91 in UTF-8, and dropping bytes
// in the 80 to 9F range would break it. The NUL is appended separately because a literal read as a
// C string would end there.
TEST(CleanPastedText, KeepsLineBreaksAndTurnsTabsIntoSpaces) {
  EXPECT_EQ(editing::clean_pasted_text(std::string("a\tb\r\nc\n", 7) + std::string(1, '\0') + "d\u0085e"), "a b\r\nc\nde");
  EXPECT_EQ(editing::clean_pasted_text("سڑک\tخالی"), "سڑک خالی");
}

// What is left of both blocks joins into one: "Ahmed " keeps its space and takes on "AHMED".
TEST_F(TypingTest, CutAcrossTwoBlocksRemovesBoth) {
  editor::set_selection(app.editor, 1, 6, 2, 0);
  EXPECT_FALSE(main::update(app, msg::ClipboardCommand{0}).is_none());
  EXPECT_EQ(block_text(app, 1), "Ahmed AHMED");
}

TEST(BlocksFromFountain, DropsHeadingsAndBlankBlocks) {
  const auto blocks = editing::blocks_from_fountain("EXT. BEACH - DAY\n\n\n\nWaves break on the sand.\n");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].kind, BlockKind::Action);
  EXPECT_EQ(blocks[0].text, "Waves break on the sand.");
  EXPECT_TRUE(editing::blocks_from_fountain("INT. ROOM - DAY\n\n").empty());
}

TEST_F(TypingTest, EachCommandIsOneUndoStep) {
  struct Case {
    const char* name;
    std::vector<Message> commands;
    bool collapsed = false;  // typing at a caret rather than over a selection
  };
  const Case cases[] = {
      {"split", {named(gui::NamedKey::Enter)}, true},
      {"multi-line paste", {msg::PasteText{std::string("a\nb\nc")}}},
      {"cut", {msg::ClipboardCommand{0}}},
      {"kind", {letter("4", ctrl)}},
      {"emphasis", {msg::ToggleEmphasis{1, 0, 0}}},
      {"typed word", {letter("w"), letter("o"), letter("r"), letter("d")}, true},
  };
  // The check that the blocks changed comes before the undo; without it, a command that did
  // nothing would pass.
  for (const Case& c : cases) {
    App a = app_with_script(clock, bilingual_script);
    editor::set_selection(a.editor, 1, 1, 1, c.collapsed ? 1 : 5);
    const Script before = a.editor.script;
    const Selection selection = a.editor.selection();
    for (const Message& m : c.commands) main::update(a, m);
    ASSERT_NE(a.editor.script.blocks, before.blocks) << c.name;
    main::update(a, letter("z", ctrl));
    EXPECT_EQ(a.editor.script.blocks, before.blocks) << c.name;
    EXPECT_EQ(a.editor.selection(), selection) << c.name;
  }
}

TEST_F(TypingTest, CommandsThatChangeNothingAddNoRecord) {
  const auto history = app.editor.history;
  main::update(app, msg::ClipboardCommand{0});  // cut with nothing selected
  main::update(app, msg::PasteText{std::nullopt});
  main::update(app, msg::TypedText{"\x02"});
  EXPECT_EQ(app.editor.history, history);
}

}  // namespace
}  // namespace qirt
