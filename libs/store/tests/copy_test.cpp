/*
 * Copies script files and checks that each copy is a complete document, that a failed copy leaves
 * the folder as it was, and that copying works while another process keeps saving the source. The
 * scripts are built from a number that is written into their title, notes and lines, so a loaded
 * copy can be tied to one save by reading the number back and building that script again. Each
 * test has a folder of its own, which lets the first two compare its full list of names.
 */
#include "qirt/store/copy.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <signal.h>

#include "qirt/store/file.hpp"
#include "qirt/store/image.hpp"
#include "qirt/store/versions.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::TempDir;

// Directory iteration has no fixed order, so the names are sorted for comparison. Hidden files are
// listed too, so a forgotten temporary would show.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A script that says which save of which writer it is, in its title and in every block.
Script numbered(int n) {
  Script s = testing::full_script();
  const std::string mark = "save " + std::to_string(n);
  s.title.fields[0].value = mark;
  // The marks came with the title text that was just replaced, so they go with it.
  s.title.fields[0].marks.clear();
  for (Block& b : s.blocks) b.note = "note of " + mark;
  // These lines carry the number in their text, so a file with blocks from two saves equals
  // neither of them.
  for (int i = 0; i < 200; ++i) s.blocks.push_back(Block::make(BlockKind::Action, "line " + std::to_string(i) + " of " + mark));
  return s;
}

// Whether a loaded script is exactly one of the numbered saves.
bool one_whole_save(const Script& loaded) {
  if (loaded.title.fields.empty()) return false;
  const std::string& title = loaded.title.fields[0].value;
  if (!title.starts_with("save ")) return false;
  // Parsing starts after the five characters of "save " and must use up the rest: "save 12" gives
  // 12 and is compared with numbered(12), while "save 12x" stops early and is refused. The
  // expected script is built only once the number has been read.
  int n = -1;
  const auto [end, error] = std::from_chars(title.data() + 5, title.data() + title.size(), n);
  return error == std::errc() && end == title.data() + title.size() && loaded == numbered(n);
}

TEST(CopyFile, TheCopyHoldsTheWholeDocumentWithItsEpisodesAndVersions) {
  TempDir dir;
  const auto source = dir.file("Drama.qirt");
  StoredSerial serial;
  serial.before.push_back(EpisodeImage::make(1, *episode_image(numbered(1))));
  serial.episode_id = 2;
  serial.next_episode_id = 3;
  ASSERT_TRUE(save_file(source, numbered(2), serial));
  // The version is filed under episode 2, the episode of the main script, and the copy is asked
  // for the same id below.
  ASSERT_TRUE(add_named_version(source, numbered(0), "First draft", 2));
  const auto copy = dir.file("Drama copy.qirt");
  ASSERT_TRUE(copy_file(source, copy));
  // Both files are loaded, so the copy is measured against what the source really holds.
  const auto original = load_serial(source), copied = load_serial(copy);
  ASSERT_TRUE(original && copied);
  EXPECT_EQ(copied->script, original->script);
  EXPECT_EQ(copied->serial, original->serial);
  const auto versions = list_versions(copy, 2);
  ASSERT_TRUE(versions);
  ASSERT_EQ(versions->size(), 1u);
  EXPECT_EQ(versions->front().label, "First draft");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"Drama copy.qirt", "Drama.qirt"})) << "no temporary is left";
}

TEST(CopyFile, FailuresLeaveNothingBehindAndReplaceNothing) {
  TempDir dir;
  const auto source = dir.file("Story.qirt");
  ASSERT_TRUE(save_file(source, numbered(1), std::nullopt));
  const auto taken = dir.file("Taken.qirt");
  testing::write_bytes(taken, {'m', 'i', 'n', 'e'});
  testing::write_bytes(dir.file("notes.qirt"), {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'});

  const Status onto_existing = copy_file(source, taken);
  ASSERT_FALSE(onto_existing);
  // The message has to contain the system's own text for an existing file, so the reason reaches
  // the user.
  EXPECT_NE(onto_existing.error().text().find(std::strerror(EEXIST)), std::string::npos) << onto_existing.error().text();
  EXPECT_EQ(testing::read_bytes(taken), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));

  const Status not_a_script = copy_file(dir.file("notes.qirt"), dir.file("notes copy.qirt"));
  ASSERT_FALSE(not_a_script);
  EXPECT_EQ(not_a_script.error().kind, StoreError::Kind::NotAScript);

  // Once the source is missing and once the target's folder; the name list below shows that
  // neither attempt created anything.
  EXPECT_FALSE(copy_file(dir.file("missing.qirt"), dir.file("missing copy.qirt")));
  EXPECT_FALSE(copy_file(source, dir.file("no folder/Story copy.qirt")));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"Story.qirt", "Taken.qirt", "notes.qirt"}));
}

// Another process saves into the file over and over; every copy taken
// meanwhile is one of its saves, whole.
TEST(CopyFile, ACopyDuringAnotherProcesssSaveIsOneWholeSave) {
  std::error_code ec;
  // Shared memory is preferred where it can be written, as saves there do not wait for a disk and
  // more of them overlap the copies. The error code keeps a missing folder from throwing.
  const bool memory = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
  TempDir dir(memory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path());
  const auto source = dir.file("shared.qirt");
  // The source has to exist before the fork, or the first copies could find no file.
  ASSERT_TRUE(save_file(source, numbered(0), std::nullopt));
  const pid_t saver = ::fork();
  if (saver == 0) {
    // The child never leaves this loop, so it runs none of the test's checks or clean-up. Its
    // pauses vary from 200 to 1699 microseconds, 619 after n = 1 and 1038 after n = 2, so copies
    // meet the saves at different moments.
    for (int n = 1;; ++n) {
      (void)save_file(source, numbered(n), std::nullopt);
      ::usleep(static_cast<useconds_t>(200 + (n * 7919) % 1500));
    }
  }
  ASSERT_GT(saver, 0);
  // Results are counted instead of asserted inside the loop, because an early return would leave
  // the child running.
  int copies = 0, torn = 0, failed = 0;
  std::string failures;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int i = 0; i < 300 && std::chrono::steady_clock::now() < until; ++i) {
    const auto copy = dir.file("copy " + std::to_string(i) + ".qirt");
    if (auto copied = copy_file(source, copy); !copied) {
      ++failed;
      failures += copied.error().text() + "\n";
      continue;
    }
    ++copies;
    const auto loaded = load_script(copy);
    // A copy that does not load counts as torn, just like one that mixes two saves.
    if (!loaded || !one_whole_save(*loaded)) ++torn;
    std::filesystem::remove(copy);
  }
  ::kill(saver, SIGKILL);
  ::waitpid(saver, nullptr, 0);
  // Finding no torn copy means little unless enough copies were made, on a slow machine too.
  EXPECT_GT(copies, 10);
  EXPECT_EQ(torn, 0) << "of " << copies << " copies";
  EXPECT_EQ(failed, 0) << failures;
}

}  // namespace
}  // namespace qirt::store
