// Opening the versions panel and renaming a version in place.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/files/save.hpp"
#include "app/files/versions.hpp"
#include "app/files/versions_panel.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/title_versions.hpp"
#include "qirt/store/versions.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

struct VersionsPanelTest : ::testing::Test {
  testing::ManualClock clock;
  testing::TempFolder folder{"qirt-versions-panel"};
  App app = testing::app_with_script(clock);
  std::filesystem::path file = folder.path / "rain.qirt";
};

TEST_F(VersionsPanelTest, OpensEmptyOutsideAQirtFileAndListedInOne) {
  // The same message opens and closes the panel. The script has no file yet, so the open panel
  // holds an empty list, which is not the same as the unset optional of a closed one.
  main::update(app, Message(MessageTag::ToggleVersions));
  ASSERT_TRUE(app.versions_panel);
  EXPECT_TRUE(app.versions_panel->empty());
  main::update(app, Message(MessageTag::ToggleVersions));
  EXPECT_FALSE(app.versions_panel);

  ASSERT_TRUE(files::save_to_path(app, file));
  (void)versions::save_named_version(app);
  main::update(app, Message(MessageTag::ToggleVersions));
  ASSERT_TRUE(app.versions_panel);
  // Only the named version is listed: the first save to a new path adds none by itself.
  EXPECT_EQ(app.versions_panel->size(), 1u);
  EXPECT_FALSE(app.versions_read_only);
}

TEST_F(VersionsPanelTest, RenameTrimsDropsControlsAndIgnoresBlank) {
  ASSERT_TRUE(files::save_to_path(app, file));
  (void)versions::save_named_version(app);
  const std::int64_t id = store::list_versions(file.string(), 0)->front().id;
  ASSERT_TRUE(app.toast);  // "Saved version …" with its Rename button
  // The message carries an unsigned id and the store a signed one, hence the cast. Starting the
  // rename also takes down the toast that offered it.
  main::update(app, msg::StartRenameVersion{static_cast<std::uint64_t>(id)});  // opens the panel first
  EXPECT_FALSE(app.toast);
  ASSERT_TRUE(app.versions_panel);
  ASSERT_EQ(app.version_rename_id, id);
  // The control character is removed, not turned into a space, and the outer spaces are trimmed,
  // which leaves "Table read" with a single space inside.
  main::update(app, msg::VersionNameChanged{"  Table\x07 read  "});
  main::update(app, Message(MessageTag::ConfirmRenameVersion));
  EXPECT_FALSE(app.version_rename_id);
  // The panel holds its own copy of the rows, so the open list and the file are checked
  // separately.
  EXPECT_EQ(app.versions_panel->front().label, "Table read");
  EXPECT_EQ(store::list_versions(file.string(), 0)->front().label, "Table read");

  main::update(app, msg::StartRenameVersion{static_cast<std::uint64_t>(id)});
  main::update(app, msg::VersionNameChanged{"   "});
  main::update(app, Message(MessageTag::ConfirmRenameVersion));
  EXPECT_EQ(store::list_versions(file.string(), 0)->front().label, "Table read");
  // A name typed with no rename under way goes nowhere.
  main::update(app, msg::VersionNameChanged{"stray"});
  EXPECT_FALSE(app.version_rename_text);
}

TEST_F(VersionsPanelTest, AFolderThatCannotBeWrittenMakesThePanelReadOnly) {
  ASSERT_TRUE(files::save_to_path(app, file));
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  ::chmod(folder.path.c_str(), 0500);
  // The toggle has to run between the two chmod calls, because the flag is settled when the panel
  // opens. Write access returns before the assertions, so a failed ASSERT, which leaves the test
  // at once, can't leave the folder locked.
  main::update(app, Message(MessageTag::ToggleVersions));
  ::chmod(folder.path.c_str(), 0700);
  ASSERT_TRUE(app.versions_panel);
  EXPECT_TRUE(app.versions_read_only);
}

}  // namespace
}  // namespace qirt
