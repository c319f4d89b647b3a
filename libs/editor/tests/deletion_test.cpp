/*
 * Checks what Backspace, Delete, word-wise Backspace, range deletion and cut do to blocks, marks,
 * caret and undo history. The tests build an editor from literal blocks with a caret or selection,
 * run deletion functions on it and compare the result. Offsets count UTF-8 bytes, so the accented
 * and Urdu texts show whether whole characters are respected. A call with nothing to remove must
 * leave the undo list empty.
 */
#include <gtest/gtest.h>

#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;
using K = BlockKind;

// The combining acute takes two bytes, so the cluster spans bytes 1 up to 4. Backspace at 4 must
// remove all three and leave "ab"; removing only the last code point would leave a bare e.
TEST(Deletion, BackspaceAndDeleteRemoveOneGraphemeCluster) {
  const std::string accented = "ae\u0301b";  // e and a combining acute: 3 bytes
  struct Case {
    const char* name;
    void (*key)(Editor&);
    std::size_t caret;
    std::string text;
    std::size_t caret_after;
  };
  const Case cases[] = {
      {"backspace after e with accent", editor::delete_backward, 4, "ab", 1},
      {"delete before e with accent", editor::delete_forward, 1, "ab", 1},
      {"backspace after a", editor::delete_backward, 1, "e\u0301b", 0},
      {"delete at the end of the last block", editor::delete_forward, 5, accented, 5},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({block(K::Action, accented, {bold(0, 5)})}, clock, {0, c.caret});
    c.key(e);
    EXPECT_EQ(e.script.blocks[0].text, c.text) << c.name;
    EXPECT_EQ(e.caret, (TextPos{0, c.caret_after})) << c.name;
    // Text equal to the original means there was nothing to delete, so no undo record may appear.
    // Otherwise the bold mark shrinks with the text: removing 3 of 5 bytes turns bold(0, 5) into
    // bold(0, 2).
    if (c.text != accented) {
      EXPECT_EQ(e.script.blocks[0].marks, std::vector<Mark>{bold(0, c.text.size())}) << c.name;
      EXPECT_EQ(e.history.undo.back().kind, EditKind::Deletion) << c.name;
    } else {
      EXPECT_TRUE(e.history.undo.empty()) << c.name;
    }
  }
}

// The first block gives the kind, comments of both are kept, and the second block's note and
// alternates are dropped. Marks of the second block move by the length of "ALI", so italic(0, 5)
// becomes italic(3, 8), and the caret lands on the seam at 3.
TEST(Deletion, BackspaceAtTheStartJoinsWithTheBlockBefore) {
  Block cue = block(K::Character, "ALI", {bold(0, 3)});
  cue.comments.push_back({"A", "on the cue", "", "", false});
  Block line = block(K::Dialogue, "Hello", {italic(0, 5)});
  line.note = "gone";
  line.comments.push_back({"H", "on the line", "", "", false});
  line.alternates.push_back({"Hi", {}});
  ManualClock clock;
  Editor e = editor_with({cue, line}, clock, {1, 0});
  editor::delete_backward(e);
  ASSERT_EQ(e.script.blocks.size(), 1u);
  const Block& b = e.script.blocks[0];
  EXPECT_EQ(b.kind, K::Character);
  EXPECT_EQ(b.text, "ALIHello");
  EXPECT_EQ(b.marks, (std::vector<Mark>{bold(0, 3), italic(3, 8)}));
  ASSERT_EQ(b.comments.size(), 2u);
  EXPECT_EQ(b.comments[1].text, "on the line");
  EXPECT_TRUE(b.note.empty());
  EXPECT_TRUE(b.alternates.empty());
  EXPECT_EQ(e.caret, (TextPos{0, 3}));
  ASSERT_TRUE(editor::undo(e));
  EXPECT_EQ(e.script.blocks, (std::vector<Block>{cue, line}));
}

// When one side is empty, its block is simply removed, so the other keeps the note and alternates
// that an ordinary join would drop. The last scope is such an ordinary join, made by Delete.
TEST(Deletion, JoiningWithAnEmptyBlockKeepsTheOtherBlockWhole) {
  Block line = block(K::Dialogue, "Hello");
  line.note = "kept";
  line.alternates.push_back({"Hi", {}});
  {
    ManualClock clock;
    Editor e = editor_with({action("x"), block(K::Action, ""), line}, clock, {2, 0});
    editor::delete_backward(e);
    EXPECT_EQ(e.script.blocks, (std::vector<Block>{action("x"), line}));
    EXPECT_EQ(e.caret, (TextPos{1, 0}));
  }
  {
    ManualClock clock;
    Editor e = editor_with({block(K::Action, ""), line}, clock, {0, 0});
    editor::delete_forward(e);
    EXPECT_EQ(e.script.blocks, std::vector<Block>{line});
    EXPECT_EQ(e.caret, (TextPos{0, 0}));
  }
  {
    ManualClock clock;
    Editor e = editor_with({action("ab"), action("cd")}, clock, {0, 2});
    editor::delete_forward(e);
    EXPECT_EQ(texts(e), std::vector<std::string>{"abcd"});
    EXPECT_EQ(e.caret, (TextPos{0, 2}));
  }
}

TEST(Deletion, BackspaceAtTheVeryStartDoesNothing) {
  ManualClock clock;
  Editor e = editor_with({action("ab")}, clock, {0, 0});
  editor::delete_backward(e);
  editor::delete_word_backward(e);
  EXPECT_EQ(texts(e), std::vector<std::string>{"ab"});
  EXPECT_TRUE(e.history.undo.empty());
  EXPECT_EQ(e.revision, 0u);
}

// The clock stands still between the two calls, so a pause cannot be what separates the records.
TEST(Deletion, DeletionsNeverMerge) {
  ManualClock clock;
  Editor e = editor_with({action("abcd")}, clock, {0, 4});
  editor::delete_backward(e);
  editor::delete_backward(e);
  EXPECT_EQ(e.history.undo.size(), 2u);
}

TEST(Deletion, WordBackward) {
  struct Case {
    std::string text;
    std::string left;
  };
  // Trailing spaces go together with the word before them, a final full stop goes alone, and an
  // apostrophe or decimal point inside a word does not split it.
  const Case cases[] = {
      {"hello world  ", "hello "},
      {"   ", ""},
      {"It ends.", "It ends"},
      {"It ends", "It "},
      {"say don't", "say "},
      {"pay 12.5", "pay "},
      {"وہ گھر", "وہ "},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({action(c.text)}, clock, {0, c.text.size()});
    editor::delete_word_backward(e);
    EXPECT_EQ(e.script.blocks[0].text, c.left) << c.text;
    EXPECT_EQ(e.caret, (TextPos{0, c.left.size()})) << c.text;
  }
  ManualClock clock;
  Editor e = editor_with({action("ab"), action("cd")}, clock, {1, 0});
  editor::delete_word_backward(e);  // at a block start: joins like Backspace
  EXPECT_EQ(texts(e), std::vector<std::string>{"abcd"});
}

TEST(Deletion, SelectionIsRemovedByEveryKey) {
  for (auto key : {editor::delete_backward, editor::delete_forward, editor::delete_word_backward}) {
    ManualClock clock;
    Editor e = editor_with({action("abc"), action("def")}, clock);
    select(e, {0, 1}, {1, 2});
    key(e);
    EXPECT_EQ(texts(e), std::vector<std::string>{"af"});
    EXPECT_EQ(e.caret, (TextPos{0, 1}));
    EXPECT_EQ(e.history.undo.size(), 1u);
  }
}

TEST(Deletion, RangeInBlockSnapsOffsetsToCharacters) {
  ManualClock clock;
  Editor e = editor_with({action("aéb")}, clock);
  editor::delete_range_in_block(e, 0, 2, 3);  // ends inside é: widened to the whole character
  EXPECT_EQ(texts(e), std::vector<std::string>{"ab"});
  EXPECT_EQ(e.caret, (TextPos{0, 1}));
}

TEST(Deletion, EmptyRangeInBlockDeletesNothing) {
  for (std::size_t at : {1u, 2u, 9u}) {  // on a boundary, inside é, past the end
    ManualClock clock;
    Editor e = editor_with({action("aéb")}, clock);
    // Widening each end separately would turn 2..2 into 1..3 and delete é, so an empty range has
    // to stay empty whatever its offset is.
    editor::delete_range_in_block(e, 0, at, at);
    EXPECT_EQ(texts(e), std::vector<std::string>{"aéb"}) << at;
    EXPECT_TRUE(e.history.undo.empty()) << at;
  }
}

TEST(Deletion, SelectedTextAndCut) {
  ManualClock clock;
  Editor e = editor_with({action("abc"), action(""), action("def")}, clock);
  EXPECT_EQ(editor::selected_text(e), "");
  EXPECT_EQ(editor::cut_selection(e), "");
  EXPECT_TRUE(e.history.undo.empty());
  // The anchor lies after the caret, yet the text must come out in document order. Each block end
  // crossed adds a newline, so the empty middle block yields two in a row.
  select(e, {2, 1}, {0, 2});
  EXPECT_EQ(editor::selected_text(e), "c\n\nd");
  EXPECT_EQ(editor::cut_selection(e), "c\n\nd");
  EXPECT_EQ(texts(e), std::vector<std::string>{"abef"});
  EXPECT_EQ(e.history.undo.size(), 1u);
}

}  // namespace
}  // namespace qirt
