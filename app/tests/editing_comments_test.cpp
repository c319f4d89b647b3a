// Comments through the update entry: quoting, the composer, the local day,
// edits that change nothing, and deleting while editing.

#include <gtest/gtest.h>

#include "app/editing/comments.hpp"
#include "app/state/messages/comments.hpp"
#include "app/ui/area_geometry.hpp"
#include "editing_fixture.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;

// Sends comment messages through update and checks the script, the composer and the undo history.
// The fixture parses three blocks, a heading and two action lines, and types into the composer one
// character at a time as the keyboard would. Comments live in the blocks of the script and are
// named by block and index, while the composer keeps its quote, target and editing state in the
// app. Submitting joins the two.
struct CommentsTest : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, "INT. HOUSE - NIGHT\n\nThe old house stands in the rain.\n\nShe waits.\n");
  void type_in_composer(std::string_view s) {
    // The loop has no step of its own: decode moves the position past each character, so text of
    // several bytes per character goes in whole.
    for (std::size_t at = 0; at < s.size();)
      main::update(app, msg::CommentEdited{gui::TextEdit(gui::edit::Insert{text::decode(s, at)})});
  }
  const std::vector<Comment>& comments_of(std::size_t b) const { return app.editor.script.blocks[b].comments; }
};

TEST_F(CommentsTest, QuotesASelectionInsideOneLine) {
  editor::move_caret_to(app.editor, 1, 4, false);
  // Bytes 4 up to 13 of "The old house" are "old house"; the last argument keeps the anchor and
  // extends the selection.
  editor::move_caret_to(app.editor, 1, 13, true);  // "old house"
  main::update(app, MessageTag::CommentOnCaretLine);
  ASSERT_TRUE(app.comment_composer);
  EXPECT_EQ(app.comment_composer->quote, "old house");
  EXPECT_EQ(app.comment_composer->target_block, 1u);
  editor::move_caret_to(app.editor, 2, 3, true);  // into the next line
  // The composer is already open, and asking again replaces its quote: a selection over two blocks
  // leaves it empty.
  main::update(app, MessageTag::CommentOnCaretLine);
  EXPECT_EQ(app.comment_composer->quote, "");
}

TEST_F(CommentsTest, ShortenedQuotes) {
  const std::string eighty(80, 'a');
  // Eighty characters is still within the limit, so nothing is cut.
  EXPECT_EQ(comments::shorten_quote(eighty), eighty);
  std::string hundred;
  for (int i = 0; i < 20; ++i) hundred += "word ";  // 100 characters
  const std::string q = comments::shorten_quote(hundred);
  // The cut keeps 79 characters and adds the ellipsis, 80 in all. The 79th is the last letter of
  // the sixteenth "word", so no space comes before the ellipsis.
  EXPECT_EQ(q, hundred.substr(0, 79) + "…");
}

TEST_F(CommentsTest, SubmitsWithTheLocalDayAndStaysOpen) {
  // 2026-03-01 23:30 UTC is already 2 March in Karachi (UTC+5).
  app.wall_clock.seconds = [] { return std::int64_t{1772407800}; };
  // The offset is in seconds: 23:30 plus 5 hours is 04:30 on the next day.
  app.wall_clock.utc_offset = [] { return std::int64_t{5 * 3600}; };
  editor::move_caret_to(app.editor, 1, 0, false);
  // With no block given, the comment goes to the caret line, block 1.
  main::update(app, msg::OpenComments{std::nullopt});
  type_in_composer("   ");
  const Script before = app.editor.script;
  main::update(app, MessageTag::SubmitComment);
  EXPECT_EQ(app.editor.script, before) << "a blank comment changes nothing";
  // The three spaces typed before must not show up in the stored text.
  type_in_composer("Too dark");
  main::update(app, MessageTag::SubmitComment);
  ASSERT_EQ(comments_of(1).size(), 1u);
  EXPECT_EQ(comments_of(1)[0].text, "Too dark");
  EXPECT_EQ(comments_of(1)[0].day, "2026-03-02");
  ASSERT_TRUE(app.comment_composer) << "open for another comment";
  EXPECT_TRUE(area::text(*app.comment_area).empty());
  main::update(app, letter("z", ctrl));
  EXPECT_EQ(comments_of(1).size(), 1u) << "Undo waits while the composer holds the keyboard";
  // Closing the composer gives the keyboard back to the page, so the same key now undoes the
  // comment.
  main::update(app, MessageTag::CloseOverlays);
  main::update(app, letter("z", ctrl));
  EXPECT_TRUE(comments_of(1).empty()) << "one undo step";
}

TEST_F(CommentsTest, UnchangedEditsAddNoUndoStepAndDeletingEndsEditing) {
  auto& blocks = app.editor.script.blocks;
  // These comments are put in directly and so leave no undo record of their own.
  for (const char* t : {"one", "two", "three"}) blocks[1].comments.push_back(Comment{"", t, "", "2026-01-01", false});
  blocks[2].comments.push_back(Comment{"", "elsewhere", "", "2026-01-01", false});
  main::update(app, msg::OpenComments{1});
  const std::size_t records = app.editor.history.undo.size();
  main::update(app, msg::SetCommentResolved{1, 0, false});
  EXPECT_EQ(app.editor.history.undo.size(), records) << "already open";
  main::update(app, msg::SetCommentResolved{1, 0, true});
  EXPECT_TRUE(comments_of(1)[0].resolved);
  main::update(app, msg::EditComment{1, 2});
  ASSERT_TRUE(app.comment_composer->editing);
  main::update(app, msg::DeleteComment{2, 0});
  EXPECT_TRUE(app.comment_composer->editing) << "another block's comment";
  // The comment deleted is not the one being edited, at index 2, but it is in the same block: the
  // later comments move down by one, and the index held for editing would no longer fit.
  main::update(app, msg::DeleteComment{1, 0});
  EXPECT_FALSE(app.comment_composer->editing);
  EXPECT_EQ(comments_of(1).size(), 2u);
  // Editing loads the text into the composer; submitting it unchanged adds no undo step.
  main::update(app, msg::EditComment{1, 1});
  main::update(app, MessageTag::FillPendingText);
  EXPECT_EQ(area::text(*app.comment_area), "three");
  // Counted afresh, because the resolving and deleting above came after the first count.
  const std::size_t before = app.editor.history.undo.size();
  main::update(app, MessageTag::SubmitComment);
  EXPECT_EQ(app.editor.history.undo.size(), before);
  EXPECT_FALSE(app.comment_composer->editing);
}

}  // namespace
}  // namespace qirt
