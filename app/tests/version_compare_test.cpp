// Comparing with a saved version and marking what changed since it.

#include <gtest/gtest.h>

#include "app/files/save.hpp"
#include "app/files/version_compare.hpp"
#include "app/files/versions.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/store/versions.hpp"
#include "app/tests/support/fixture.hpp"

namespace qirt {
namespace {

struct VersionCompareTest : ::testing::Test {
  testing::ManualClock clock;
  testing::TempFolder folder{"qirt-version-compare"};
  App app = testing::app_with_script(clock);
  std::filesystem::path file = folder.path / "rain.qirt";

  // Saves the script and adds one named version, then returns that version's id. The order
  // matters: a named version is kept inside the .qirt file, so the file has to exist first.
  std::int64_t saved_version() {
    EXPECT_TRUE(files::save_to_path(app, file));
    (void)versions::save_named_version(app);
    return store::list_versions(file.string(), 0)->front().id;
  }
};

TEST_F(VersionCompareTest, ComparingOpensTheScreenAndMarkingEndsIt) {
  const std::int64_t id = saved_version();
  // A failed lookup speaks only through the toast and leaves the comparison unset.
  EXPECT_TRUE(versions::compare_with_version(app, 9999).is_none());  // no such version
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(app.toast->text.starts_with("Couldn’t open that file: ")) << app.toast->text;
  EXPECT_FALSE(app.comparison);

  // Home is opened on purpose, so the check below can show that comparing leaves it.
  app.home = home::HomeState{};
  versions::compare_with_version(app, id);
  ASSERT_TRUE(app.comparison);
  EXPECT_EQ(app.comparison->version_id, id);
  EXPECT_FALSE(app.home);

  // Nothing typed since: nothing marked, the comparison ends.
  versions::mark_changes_since_version(app, id);
  EXPECT_FALSE(app.comparison);
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(app.toast->text.starts_with("Nothing has changed since “")) << app.toast->text;

  // The caret goes to the script's end, so the typing lengthens the last paragraph and starts no
  // new one. One block differs, hence "1 paragraph" and the mark on blocks.back().
  editor::move_caret_to_script_edge(app.editor, true, false);
  editor::type_text(app.editor, " And more.");
  versions::mark_changes_since_version(app, id);
  EXPECT_TRUE(app.toast->text.starts_with("1 paragraph changed since “")) << app.toast->text;
  EXPECT_TRUE(app.editor.script.blocks.back().revision) << "the changed paragraph carries the mark";
}

TEST_F(VersionCompareTest, WithoutAQirtFileNothingHappens) {
  // Unlike the unknown id above, a script without a file raises no toast: both calls return
  // without a word.
  EXPECT_TRUE(versions::compare_with_version(app, 1).is_none());
  EXPECT_TRUE(versions::mark_changes_since_version(app, 1).is_none());
  EXPECT_FALSE(app.toast);
}

}  // namespace
}  // namespace qirt
