// Find and replace through the update entry: pre-fill, the current match,
// stepping with wrap-around, replacing one or all, whole words in both scripts.

#include <gtest/gtest.h>

#include "app/editing/find.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/typing.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;

// Checks find and replace as the user drives it, by messages to update. The query, the matches,
// the current match and the mode live in the app, and the matches run in script order, so an index
// into them is also a place in the text. A new query, new options, a replacement or typing brings
// the list up to date. The current match is then chosen from the selection, and stepping or
// replacing moves the selection in turn.
constexpr const char* find_script =
    "INT. TEA STALL - NIGHT\n\nAhmed pours tea. More tea.\n\nAHMED\nOne more tea.\n\n"
    "EXT. ROAD - DAWN\n\nچائے ٹھنڈی ہے۔ چائےخانہ بند ہے۔ چائے\n\nTea, tea and teapots.\n";
// "tea" case-folded: heading TEA, two in block 1, one in 3, three in 6 (teapots inside a word).

struct FindTest : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, find_script);
  // The bar must open before the query is sent: a closed bar drops the query, and opening may fill
  // the field from the selection. Mode 0 is find and mode 1 is replace.
  void open(std::string query, bool replace = false) {
    main::update(app, msg::OpenFind{static_cast<std::uint8_t>(replace)});
    main::update(app, msg::FindQueryChanged{std::move(query)});
  }
  std::string selected() const { return editor::selected_text(app.editor); }
};

TEST_F(FindTest, OpeningPrefillsFromAShortOneLineSelection) {
  editor::move_caret_to(app.editor, 1, 12, false);
  editor::move_caret_to(app.editor, 1, 15, true);  // "tea"
  main::update(app, msg::OpenFind{0});
  EXPECT_EQ(app.find_query, "tea");
  EXPECT_EQ(app.find_matches.size(), 7u);
  // Match 0 is TEA in the heading, so the first one in block 1 is match 1.
  EXPECT_EQ(*app.find_current, 1u) << "the selected match stays current";
  EXPECT_TRUE(app.find_focused);
  // Replace opened over find keeps replace; find over replace keeps it too.
  main::update(app, msg::OpenFind{1});
  main::update(app, msg::OpenFind{0});
  EXPECT_EQ(app.find_mode, 1u);
  // Spanning two blocks, or 80 bytes long: the field stays as it was.
  editor::move_caret_to(app.editor, 1, 0, false);
  editor::move_caret_to(app.editor, 3, 2, true);
  main::update(app, msg::OpenFind{0});
  EXPECT_EQ(app.find_query, "tea");
  // Eighty bytes is already too long to fill the field, even within one line.
  app.editor.script.blocks[3].text = std::string(80, 'x');
  editor::move_caret_to(app.editor, 3, 0, false);
  editor::move_caret_to(app.editor, 3, 80, true);
  main::update(app, msg::OpenFind{0});
  EXPECT_EQ(app.find_query, "tea");
  // Closing drops everything; the next opening starts afresh.
  main::update(app, MessageTag::CloseFind);
  // Mode 2 stands for a closed bar.
  EXPECT_EQ(app.find_mode, 2u);
  EXPECT_TRUE(app.find_query.empty());
  EXPECT_TRUE(app.find_matches.empty());
}

TEST_F(FindTest, CurrentMatchIsTheFirstAtOrAfterTheSelection) {
  open("tea");
  ASSERT_EQ(app.find_matches.size(), 7u);
  const FindMatch third = app.find_matches[2];
  // One byte past the start of match 2, that match begins before the caret, so the next one, match
  // 3, becomes current.
  editor::move_caret_to(app.editor, third.block, third.start + 1, false);
  // The caret was moved directly and not by a message, so the refresh has to be called by hand.
  find::refresh_matches(app, false);
  EXPECT_EQ(*app.find_current, 3u);
  editor::move_caret_to(app.editor, 6, 30, false);  // after every match
  find::refresh_matches(app, false);
  // With no match left after the caret, the choice goes back to the first in the script.
  EXPECT_EQ(*app.find_current, 0u);
  main::update(app, msg::FindQueryChanged{""});
  EXPECT_FALSE(app.find_current);
  EXPECT_TRUE(app.find_matches.empty());
}

TEST_F(FindTest, SteppingWrapsAtBothEnds) {
  open("tea");
  app.find_current = 6;
  main::update(app, msg::GoToMatch{1});
  EXPECT_EQ(*app.find_current, 0u);
  // The selection keeps the capitals of the script, since case is ignored when matching but not
  // changed.
  EXPECT_EQ(selected(), "TEA");
  main::update(app, msg::GoToMatch{-1});
  EXPECT_EQ(*app.find_current, 6u);
  EXPECT_EQ(app.editor.caret.block, 6u);
  app.find_current.reset();
  // Without a current match there is nothing to step back from, so this does not go to the last
  // match.
  main::update(app, msg::GoToMatch{-1});
  EXPECT_EQ(*app.find_current, 0u) << "no current match: either step selects the first";
  // Shift+Enter in the focused bar steps back.
  main::update(app, named(gui::NamedKey::Enter, shift));
  EXPECT_EQ(*app.find_current, 6u);
}

TEST_F(FindTest, ReplacingTheCurrentMatchSelectsTheNextAfterTheNewText) {
  open("tea", true);
  main::update(app, msg::ReplaceTextChanged{"tea tea"});
  app.find_current = 1;  // the first "tea" of block 1
  main::update(app, MessageTag::ReplaceMatch);
  EXPECT_EQ(block_text(app, 1), "Ahmed pours tea tea. More tea.");
  // The replacement covers bytes 12 to 19 and itself holds matches 1 and 2. Looking on from byte
  // 19 finds "tea" at 26, match 3; starting again at 12 would replace inside the new text.
  EXPECT_EQ(*app.find_current, 3u) << "past the two inside the replacement";
  EXPECT_EQ(app.editor.selection().start(), (TextPos{1, 26}));
  // The bar is closed first so that Ctrl+Z reaches the script.
  main::update(app, MessageTag::CloseFind);
  main::update(app, letter("z", ctrl));
  EXPECT_EQ(block_text(app, 1), "Ahmed pours tea. More tea.") << "one undo step";
}

TEST_F(FindTest, ReplaceAllIsOneUndoStepAndToastsTheCount) {
  open("tea", true);
  main::update(app, msg::SetFindOptions{1, 0, 0});
  EXPECT_EQ(app.find_matches.size(), 6u) << "whole words leave teapots out";
  main::update(app, msg::ReplaceTextChanged{"chai"});
  const Script before = app.editor.script;
  main::update(app, MessageTag::ReplaceAll);
  EXPECT_EQ(block_text(app, 6), "chai, chai and teapots.");
  // The replacement goes in as typed and does not take on the capitals of TEA.
  EXPECT_EQ(block_text(app, 0), "INT. chai STALL - NIGHT");
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Replaced 6");
  // The list is searched again after replacing, and with whole words on, teapots does not count.
  EXPECT_TRUE(app.find_matches.empty());
  main::update(app, MessageTag::CloseFind);
  main::update(app, letter("z", ctrl));
  // A single undo brings back all six places across the blocks.
  EXPECT_EQ(app.editor.script.blocks, before.blocks);
}

TEST_F(FindTest, UrduWholeWordsAndTheUrduToast) {
  app.ui_urdu = true;
  open("چائے");
  EXPECT_EQ(app.find_matches.size(), 3u);
  main::update(app, msg::SetFindOptions{1, 0, 0});
  // The full stop after the last compound ends a word, but letters joined straight on do not, so
  // the match inside the longer word drops out.
  EXPECT_EQ(app.find_matches.size(), 2u) << "چائےخانہ is one word";
  main::update(app, msg::ReplaceTextChanged{"قہوہ"});
  main::update(app, MessageTag::ReplaceAll);
  EXPECT_EQ(block_text(app, 5), "قہوہ ٹھنڈی ہے۔ چائےخانہ بند ہے۔ قہوہ");
  EXPECT_EQ(app.toast->text, "۲ جگہ بدل دیا گیا");
}

TEST_F(FindTest, TypingRefreshesMatchesAndLateFieldMessagesAreDropped) {
  open("tea");
  editor::move_caret_to(app.editor, 3, 0, false);
  app.find_focused = false;  // as after a click on the page
  main::update(app, msg::TypedText{"tea "});
  // The typed "tea " adds a match to the seven without a new query being sent.
  EXPECT_EQ(app.find_matches.size(), 8u);
  // The new match at byte 0 of block 3 is number 3, but the caret now stands at byte 4, so the
  // older one at byte 13 is the first ahead.
  EXPECT_EQ(*app.find_current, 4u) << "the first at or after the caret";
  main::update(app, MessageTag::CloseFind);
  // Messages from the fields can still arrive after closing; taking them would bring back a query
  // and matches with no bar to show them.
  main::update(app, msg::FindQueryChanged{"more"});
  main::update(app, msg::ReplaceTextChanged{"less"});
  EXPECT_TRUE(app.find_query.empty());
  EXPECT_TRUE(app.find_replacement.empty());
  EXPECT_TRUE(app.find_matches.empty());
  // A query keeps no control characters.
  open("te\ta\x01");
  // The tab becomes a space, while the other control character is dropped with nothing in its
  // place.
  EXPECT_EQ(app.find_query, "te a");
}

}  // namespace
}  // namespace qirt
