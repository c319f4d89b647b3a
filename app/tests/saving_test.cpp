/*
 * Checks how scripts reach the disk, from the atomic replacement of one file up to saving the open
 * document. Tests at the lower level call the file functions directly and look at bytes,
 * permissions and stray files in a temporary folder. The `SavingTest` cases go through the app
 * instead, where a successful save also updates the path, the saved revision, the recent list and
 * the toast, while a refused one may touch only the toast. Disk-full conditions are imitated by
 * running the write under a file size limit.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/files/serial.hpp"
#include "app/files/atomic_write.hpp"
#include "app/files/save.hpp"
#include "app/files/write.hpp"
#include "support/file_size_limit.hpp"
#include "support/file_test.hpp"
#include "support/files.hpp"

namespace qirt {
namespace {

using testing::read_all;

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// as soon as this returns.
void write_all(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Names in the folder other than `keep`: what a failed write left behind.
std::vector<std::string> other_entries(const std::filesystem::path& folder, const std::vector<std::string>& keep) {
  // Directory order is unspecified, so the result is unsorted; the callers only ask whether it is
  // empty.
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(keep.begin(), keep.end(), name) == keep.end()) out.push_back(name);
  }
  return out;
}

using testing::with_file_size_limit;

TEST(AtomicWrite, ReplacesKeepingModeAndLinks) {
  testing::TempFolder folder("qirt-atomic");
  const auto target = folder.path / "a.fountain";
  ASSERT_TRUE(files::write_file_atomically(target, "first").ok());
  EXPECT_EQ(read_all(target), "first");

  ::chmod(target.c_str(), 0640);
  ASSERT_TRUE(files::write_file_atomically(target, "second").ok());
  struct stat st{};
  ::stat(target.c_str(), &st);
  // The mask drops the file-type bits and keeps the permissions. The second write must carry over
  // 0640 and not give the file a new default mode.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read_all(target), "second");

  // A link keeps pointing at the file, whose bytes are replaced.
  const auto link = folder.path / "link.fountain";
  // The link target is relative and is resolved from the link's own folder, so it leads to
  // `target`.
  std::filesystem::create_symlink("a.fountain", link);
  ASSERT_TRUE(files::write_file_atomically(link, "through the link").ok());
  // Renaming a new file onto the link's own path would replace the link with a regular file; the
  // write has to follow it to the target first.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_all(target), "through the link");
  EXPECT_TRUE(other_entries(folder.path, {"a.fountain", "link.fountain"}).empty());
}

TEST(AtomicWrite, FailuresLeaveTheOldFileAndNoTemporary) {
  testing::TempFolder folder("qirt-atomic-fail");
  const auto target = folder.path / "a.fountain";
  write_all(target, "old bytes");
  const std::string big(64 * 1024, 'x');
  // The callback returns true when the write fails as expected, and the helper reports that as 0.
  // Writing 64 KiB under a limit of 1024 bytes cannot finish.
  EXPECT_EQ(with_file_size_limit(1024, [&] { return !files::write_file_atomically(target, big).ok(); }), 0);
  EXPECT_EQ(read_all(target), "old bytes");
  // A partly written temporary would appear here as an extra name beside the old file.
  EXPECT_TRUE(other_entries(folder.path, {"a.fountain"}).empty());

  const auto in_missing_folder = folder.path / "missing" / "b.fountain";
  const Status missing = files::write_file_atomically(in_missing_folder, "x");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().text.find("No such file"), std::string::npos) << missing.error().text;

  // A folder already standing at the target path must give an error too.
  std::filesystem::create_directory(folder.path / "dir");
  EXPECT_FALSE(files::write_file_atomically(folder.path / "dir", "x").ok());
}

TEST(FileStem, TitlesBecomeSafeNames) {
  struct Case {
    std::string title, stem;
  };
  // Characters unfit for file names become hyphens, control and direction marks disappear, and
  // spaces and hyphens are trimmed from both ends. " / / " turns into hyphens and spaces, is
  // trimmed to nothing and falls back to "script".
  const Case cases[] = {
      {"Scene 1: Rain/Night", "Scene 1- Rain-Night"},
      {" / / ", "script"},
      {"", "script"},
      {"  - Dhoop -  ", "Dhoop"},
      {"a*b?c\"d<e>f|g\\h", "a-b-c-d-e-f-g-h"},
      {"tab\there\x7f", "tabhere"},
      {"\u202Bبارش\u202C\u200F", "بارش"},
      {"\u061Cرات\u2066", "رات"},
      {"\xc2\x85next", "next"},  // U+0085 is a C1 control
  };
  for (const Case& c : cases) EXPECT_EQ(files::file_stem_for_title(c.title), c.stem) << c.title;

  // Long names stop at 200 bytes without splitting a character.
  std::string long_title;
  // This letter takes two bytes in UTF-8, so 150 of them make 300 bytes and the limit of 200
  // leaves 100 whole letters.
  for (int i = 0; i < 150; ++i) long_title += "ش";
  const std::string stem = files::file_stem_for_title(long_title);
  EXPECT_EQ(stem.size(), 200u);
  EXPECT_EQ(stem, long_title.substr(0, 200));
}

TEST(WriteExport, KindsAndHiddenTitleFields) {
  Script script = fountain::parse(testing::short_script);
  // The last value marks a field as hidden, here Draft, placed between two visible ones so that
  // its removal shifts Author from index 2 to 1.
  script.title.fields = {TitleField{"Title", "Rain", {}, {}, {}, false}, TitleField{"Draft", "3", {}, {}, {}, true},
                         TitleField{"Author", "Sana", {}, {}, {}, false}};
  const Script copy = files::copy_script(script);
  ASSERT_EQ(copy.title.fields.size(), 2u);
  EXPECT_EQ(copy.title.fields[1].key, "Author");
  // The hidden field is left out of the copy only; the source script keeps all three.
  EXPECT_EQ(script.title.fields.size(), 3u);

  // Word cannot be produced from the script alone, so this kind returns an error instead of text.
  const auto word = files::write_export(FileKind::Docx, script, nullptr);
  ASSERT_FALSE(word.ok());
  EXPECT_EQ(word.error().text, "Word is written from the laid-out pages");
  EXPECT_EQ(*files::write_export(FileKind::Fountain, script, nullptr), fountain::write(script));
  EXPECT_EQ(*files::write_export(FileKind::Other, script, nullptr), fountain::write(script));
  EXPECT_NE(files::write_export(FileKind::Fdx, script, nullptr)->find("<FinalDraft"), std::string::npos);
}

struct SavingTest : testing::FileTest {
  SavingTest() : FileTest("qirt-saving") {}
  // Only the revision moves, which makes the document unsaved without altering its text.
  void edit() { ++app.editor.revision; }
};

TEST_F(SavingTest, WhichPathsSaveOverwrites) {
  struct Case {
    const char* name;
    bool several_episodes;
    bool in_place;
  };
  const Case cases[] = {
      {"a.qirt", false, true},      {"a.qirt", true, true},     {"a.fountain", false, true},
      {"a.txt", false, true},       {"a.fdx", false, true},     {"a.fdx", true, false},
      {"a.fountain", true, false},  {"a.docx", false, false},   {"a.inp", false, false},
      {"a.gz", false, false},
  };
  // A document that has never been given a path has nothing to overwrite.
  EXPECT_FALSE(files::savable_path(app));
  for (const Case& c : cases) {
    app.path = folder.path / c.name;
    // The rows share one app, so a serial from the row before must be cleared first.
    app.serial.reset();
    // With a serial present only the Qirt file may be overwritten: `a.fdx` is saved in place
    // without one and refused with one.
    if (c.several_episodes) app.serial = serial::new_serial_state({{store::EpisodeImage::make(1, {})}, {}, 2, 3});
    EXPECT_EQ(files::savable_path(app).has_value(), c.in_place) << c.name << " " << c.several_episodes;
  }
}

TEST_F(SavingTest, SaveAsWritesByKindAndUpdatesTheDocument) {
  // Without this the revisions might already match, and the later equality would not show that
  // saving updated them.
  edit();
  // A name without an extension becomes a Qirt file, which keeps everything.
  files::save_as_chosen(app, folder.path / "rain", std::nullopt);
  EXPECT_EQ(app.path, folder.path / "rain.qirt");
  ASSERT_TRUE(std::filesystem::exists(folder.path / "rain.qirt"));
  // Loading the file again and comparing blocks shows that its contents are complete, not merely
  // that a file exists.
  EXPECT_EQ(store::load_script((folder.path / "rain.qirt").string())->blocks, app.editor.script.blocks);
  EXPECT_EQ(app.editor.saved_revision, app.editor.revision);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Saved rain.qirt");
  EXPECT_EQ(app.toast->kind, ToastKind::Success);
  ASSERT_FALSE(app.recent.empty());
  EXPECT_EQ(app.recent.front(), (folder.path / "rain.qirt").string());

  edit();
  // The extension picks the format: `.txt` receives the same text as Fountain output, and the
  // document moves on to the new path.
  ASSERT_TRUE(files::save_to_path(app, folder.path / "rain.txt"));
  EXPECT_EQ(read_all(folder.path / "rain.txt"), fountain::write(app.editor.script));
  EXPECT_EQ(app.path, folder.path / "rain.txt");
  EXPECT_EQ(app.recent.front(), (folder.path / "rain.txt").string());

  // Another program's name gets a document-store file under that name.
  ASSERT_TRUE(files::save_to_path(app, folder.path / "rain.inp"));
  // An explicit save to this extension is allowed, although the table above does not let a plain
  // Save overwrite such a path.
  EXPECT_TRUE(store::load_script((folder.path / "rain.inp").string()).ok());
}

TEST_F(SavingTest, RefusalsAndFailuresChangeNothing) {
  edit();
  const auto saved = app.editor.saved_revision;
  // The toasts are compared word for word, so the interface language is fixed to English.
  app.ui_urdu = false;
  EXPECT_FALSE(files::save_to_path(app, folder.path / "rain.docx"));
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text,
            "Couldn’t save: Word is written from the laid-out pages. Check that the folder is writable and try again.");
  EXPECT_FALSE(std::filesystem::exists(folder.path / "rain.docx"));

  // From here the script belongs to a serial, and the same call is refused for another reason,
  // with a different message.
  app.serial = serial::new_serial_state({{store::EpisodeImage::make(1, {})}, {}, 2, 3});
  EXPECT_FALSE(files::save_to_path(app, folder.path / "rain.fountain"));
  EXPECT_EQ(app.toast->text,
            "A serial's episodes are kept only in a Qirt file. Save as .qirt; Export makes Final Draft or Fountain "
            "copies.");
  EXPECT_FALSE(std::filesystem::exists(folder.path / "rain.fountain"));
  EXPECT_EQ(app.editor.saved_revision, saved);
  // Neither refusal may adopt the path that was asked for, or a later Save would go to a file that
  // was never written.
  EXPECT_FALSE(app.path);
  EXPECT_TRUE(app.recent.empty());
}

// On a full disk the file on disk keeps its old bytes and the document stays unsaved.
TEST_F(SavingTest, FullDiskKeepsTheOldFile) {
  for (const char* name : {"old.fountain", "old.qirt"}) {
    const auto path = folder.path / name;
    // The previous round added thousands of blocks, so each format starts again from the short
    // script.
    app.editor.script = fountain::parse(testing::short_script);
    ASSERT_TRUE(files::save_to_path(app, path)) << name;
    const std::string before = read_all(path);
    // Each block adds at least 18 characters, over 54,000 in all, far beyond the 512 bytes of
    // growth allowed below.
    for (int i = 0; i < 3000; ++i) app.editor.script.blocks.push_back(Block{BlockKind::Action, "More rain falls. " + std::to_string(i)});
    edit();
    // The limit lies above the old size, so the write can begin and then fail partway. Toast and
    // revisions are examined inside the callback, and 0 means that all of its conditions held.
    const int status = with_file_size_limit(before.size() + 512, [&] {
      const bool saved = files::save_to_path(app, path);
      return !saved && app.toast && app.toast->text.starts_with("Couldn’t save: ") &&
             app.editor.saved_revision != app.editor.revision;
    });
    EXPECT_EQ(status, 0) << name;
    EXPECT_EQ(read_all(path), before) << name;
    EXPECT_TRUE(other_entries(folder.path, {"old.fountain", "old.qirt"}).empty()) << name;
  }
}

}  // namespace
}  // namespace qirt
