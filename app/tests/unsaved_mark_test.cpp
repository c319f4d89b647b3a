// The unsaved mark follows the text: undo back to what was saved takes it
// away, redo puts it back, and a change that undo does not reach keeps it.

#include <gtest/gtest.h>

#include "app/files/save.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/messages/typing.hpp"
#include "app/shell/update.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/editor/title.hpp"
#include "support/fixture.hpp"
#include "support/dialogs.hpp"

namespace qirt {
namespace {

struct UnsavedMarkTest : ::testing::Test {
  testing::ManualClock clock;
  testing::TempFolder folder{"qirt-unsaved-mark"};
  App app = testing::app_with_script(clock);
  std::filesystem::path file = folder.path / "tea.fountain";

  bool unsaved() const { return app.editor.revision != app.editor.saved_revision; }
  void type(const std::string& text) {
    editor::move_caret_to_script_edge(app.editor, true, false);
    main::update(app, msg::TypedText{text});
  }
  // Closing the window asks about changes only while there are some.
  bool close_asks() {
    testing::DialogContext ctx;
    ctx.run(main::update(app, msg::CloseRequested{7}));
    return ctx.desk.asked.empty() || ctx.desk.asked.front() != "close 7";
  }
};

TEST_F(UnsavedMarkTest, UndoBackToTheSavedTextClearsIt) {
  ASSERT_TRUE(files::save_to_path(app, file));
  EXPECT_FALSE(unsaved());
  type(" More.");
  EXPECT_TRUE(unsaved());
  main::update(app, Message(MessageTag::Undo));
  EXPECT_FALSE(unsaved()) << "the text is the saved one again";
  EXPECT_FALSE(close_asks());
  main::update(app, Message(MessageTag::Redo));
  EXPECT_TRUE(unsaved());
  main::update(app, Message(MessageTag::Undo));
  EXPECT_FALSE(unsaved()) << "again after a redo";

  // Saved after the edit: undoing it leaves the file behind, redoing returns to it.
  main::update(app, Message(MessageTag::Redo));
  ASSERT_TRUE(files::save_to_path(app, file));
  main::update(app, Message(MessageTag::Undo));
  EXPECT_TRUE(unsaved());
  main::update(app, Message(MessageTag::Redo));
  EXPECT_FALSE(unsaved());
}

TEST_F(UnsavedMarkTest, AChangeUndoDoesNotReachKeepsIt) {
  ASSERT_TRUE(files::save_to_path(app, file));
  type(" More.");
  title::set_title_field(app.editor, "Title", "Rain");  // the title page keeps no undo record
  main::update(app, Message(MessageTag::Undo));
  EXPECT_TRUE(unsaved());
  EXPECT_TRUE(close_asks());
}

}  // namespace
}  // namespace qirt
