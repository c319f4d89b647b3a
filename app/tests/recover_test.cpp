/*
 * Checks what becomes of a recovery copy when the writer accepts the offer to restore it. A
 * readable copy replaces the document, takes its path from the .origin file beside it and is then
 * removed from the folder. An unreadable one leaves the open document alone and is moved aside.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/files/recovery.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/saving.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/store/file.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

TEST(RecoverSession, RestoresTheCopyUnderItsOriginAndKeepsItUnsaved) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-recover");
  const auto copy = folder.path / "session-5-5.qirt";
  const auto origin = folder.path / "draft.fountain";
  { std::ofstream(origin) << "INT. KEPT - NIGHT\n"; }  // unchanged since the copy was made
  // The copy holds one paragraph more than the file at its origin, so there is something unsaved
  // to restore.
  ASSERT_TRUE(store::save_file(copy.string(), fountain::parse("INT. KEPT - NIGHT\n\nUnsaved words.\n"), std::nullopt).ok());
  { std::ofstream(folder.path / "session-5-5.origin") << origin.string(); }
  App app = testing::app_with_script(clock);
  // The offer is put up by hand, as a start would do, so that the last check can show that
  // restoring takes it down.
  app.toast = Toast{"Qirt found unsaved changes from your last session.", toast_action::RecoverSession{copy.string()}, std::nullopt};
  (void)main::update(app, msg::RecoverSession{{copy.string(), 0}});
  EXPECT_EQ(app.editor.script.blocks[0].text, "INT. KEPT - NIGHT");
  ASSERT_TRUE(app.path);
  EXPECT_EQ(*app.path, origin);
  // Differing revisions mark the document as changed: its text has not yet reached the origin
  // file.
  EXPECT_NE(app.editor.revision, app.editor.saved_revision) << "unsaved until saved";
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_FALSE(std::filesystem::exists(folder.path / "session-5-5.origin"));
  EXPECT_FALSE(app.toast);
}

TEST(RecoverSession, AnUnreadableCopyIsSetAsideAndSaysWhy) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-recover-bad");
  const auto copy = folder.path / "session-6-6.qirt";
  { std::ofstream(copy) << "not a database"; }
  App app = testing::app_with_script(clock);
  const auto generation = app.document_generation;
  (void)main::update(app, msg::RecoverSession{{copy.string(), 0}});
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text.rfind("Couldn’t open that file: ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(copy)) << "never offered again";
  EXPECT_TRUE(std::filesystem::exists(folder.path / "refused" / copy.filename())) << "but kept";
  // An unchanged generation shows that the failed load did not replace the open document.
  EXPECT_EQ(app.document_generation, generation);
}

}  // namespace
}  // namespace qirt
