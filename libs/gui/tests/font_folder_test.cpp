/*
 * Checks the life of a font folder on the real file system: it goes with its owner, and a sweep
 * deletes it later if the owner's process ended without doing so. Each test works under its own
 * temporary parent, so sweeps can't touch folders of other runs. The abandoned folder comes from a
 * forked child, since it takes an ended process to leave one behind.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "qirt/gui/font_folder.hpp"

namespace qirt::gui {
namespace {

namespace fs = std::filesystem;

struct TempParent {
  fs::path path;
  TempParent() {
    // mkdtemp writes the chosen name over the X characters, so it needs a string it can change.
    std::string pattern = (fs::temp_directory_path() / "font-folder-test-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempParent() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A folder made by a process that then ends without cleaning up, as a crash or a kill leaves it.
fs::path folder_of_an_ended_process(const fs::path& parent) {
  const pid_t child = fork();
  if (child == 0) {
    auto folder = FontFolder::create(parent);
    if (!folder) _exit(1);
    std::ofstream(folder->path() / "font-0.ttf") << "font bytes";
    // _exit runs no destructors, so the folder stays. The stream was a temporary and has already
    // written its bytes.
    _exit(0);
  }
  int status = 0;
  // Waiting ensures the child has ended, and with it any lock it held, before a sweep looks.
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child chose the name in its own memory, so the parent finds the folder by the font file in
  // it.
  for (const auto& entry : fs::directory_iterator(parent))
    if (fs::exists(entry.path() / "font-0.ttf")) return entry.path();
  ADD_FAILURE() << "the child made no folder";
  return {};
}

TEST(FontFolders, AFolderIsPrivateAndGoesWithItsOwner) {
  TempParent parent;
  fs::path made;
  {
    auto folder = FontFolder::create(parent.path);
    ASSERT_TRUE(folder);
    made = folder->path();
    EXPECT_EQ(made.parent_path(), parent.path);
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
    // Moving hands over the duty to delete: the folder must survive the move and go once, at the
    // end of the scope.
    FontFolder moved = std::move(folder.value());
    EXPECT_EQ(moved.path(), made);
    EXPECT_TRUE(fs::is_directory(made));
  }
  EXPECT_FALSE(fs::exists(made));
}

TEST(FontFolders, ASweepRemovesOnlyFoldersWhoseRunEnded) {
  TempParent parent;
  const fs::path ended = folder_of_an_ended_process(parent.path);
  ASSERT_FALSE(ended.empty());
  auto live = FontFolder::create(parent.path);
  ASSERT_TRUE(live);
  // A folder of the old kind, without a lock, may still be in use: it stays.
  const fs::path unlocked = parent.path / "qirt-fonts-old";
  fs::create_directory(unlocked);
  // A link that looks like a folder is never followed.
  const fs::path target = parent.path / "elsewhere";
  fs::create_directory(target);
  // The target has a lock file nobody holds, so being reached through a link is what must protect
  // it.
  std::ofstream(target / ".lock") << "";
  fs::create_directory_symlink(target, parent.path / "qirt-fonts-link");
  // Folders of other names are not ours.
  const fs::path other = parent.path / "other-fonts-x";
  fs::create_directory(other);
  std::ofstream(other / ".lock") << "";

  EXPECT_EQ(sweep_abandoned_font_folders(parent.path), 1u);
  EXPECT_FALSE(fs::exists(ended));
  // symlink_status looks at the link itself, so this fails if the sweep removed the link but
  // spared its target.
  for (const fs::path& kept : {live->path(), unlocked, target / ".lock", parent.path / "qirt-fonts-link", other})
    EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
  EXPECT_EQ(sweep_abandoned_font_folders(parent.path), 0u);
}

// A missing parent gives an error value from create() and a count of zero from the sweep, with no
// exception from either.
TEST(FontFolders, AParentThatCannotHoldFoldersIsAnError) {
  auto folder = FontFolder::create("/nonexistent/parent");
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().text.find("font"), std::string::npos);
  EXPECT_EQ(sweep_abandoned_font_folders("/nonexistent/parent"), 0u);
}

}  // namespace
}  // namespace qirt::gui
