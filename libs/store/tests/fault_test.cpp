// Damaged, foreign, newer, read-only and locked files, and a save cut short by
// the process being killed: the store reports an error or reads a whole
// script, never a broken one, and never makes a file worse.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "qirt/store/file.hpp"
#include "qirt/store/versions.hpp"
#include "qirt/store/write.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::RawDb;
using testing::TempDir;

// The word appears in every added block and in the notes, so blocks from scripts with different
// words cannot be confused and a mixture equals neither script. The blocks of full_script in front
// are the same in all of them.
Script long_script(const std::string& word, std::size_t blocks) {
  Script s = testing::full_script();
  for (std::size_t i = 0; i < blocks; ++i) {
    Block b = Block::make(i % 5 == 0 ? BlockKind::SceneHeading : BlockKind::Action,
                          word + " " + std::to_string(i) + " وہ دروازہ کھولتی ہے and walks out into the rain.");
    b.marks = {{0, 3, {true, false, false}}};
    if (i % 7 == 0) b.note = "note " + word;
    s.blocks.push_back(std::move(b));
  }
  return s;
}

// Runs `check` as an ordinary user (a child process when the tests run as
// root, who may write any file) and returns its exit code.
int as_ordinary_user(const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child == 0) {
    // The group is changed first, since a process that has given up root may no longer change it.
    // Exit code 100 reports that this step failed, and _exit ends the child without running the
    // destructors of the test it was copied from.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // 101 stands for a child that did not exit by itself, apart from the small codes a check
  // returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST(Faults, TruncatedFilesFailCleanlyOrReadWhole) {
  TempDir dir;
  const auto path = dir.file("whole.qirt");
  auto image = episode_image(long_script("other", 20));
  ASSERT_TRUE(image);
  // A second episode and a version make the file hold more than the main script, so cuts can fall
  // into any of these parts.
  ASSERT_TRUE(save_file(path, long_script("main", 300), StoredSerial{{EpisodeImage::make(1, *image)}, {}, 2, 3}));
  ASSERT_TRUE(add_named_version(path, long_script("old", 50), "v", 2));
  const auto bytes = testing::read_bytes(path);
  // The fixed seed gives the same numbers in every run, so a failing cut can be repeated.
  std::mt19937 random(20240309);
  const auto cut = dir.file("cut.qirt");
  for (int round = 0; round < 40; ++round) {
    // The first round leaves an empty file; the others keep between 0 and size - 1 bytes, so at
    // least one byte is missing each time.
    const std::size_t at = round == 0 ? 0 : random() % bytes.size();
    testing::write_bytes(cut, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(at)));
    auto doc = load_serial(cut);
    if (doc) {
      // Loading may succeed when the cut spared what the script needs, but then nothing of the
      // script may be missing.
      EXPECT_EQ(doc->script, long_script("main", 300)) << "cut at " << at;
    } else {
      EXPECT_FALSE(doc.error().text().empty());
    }
    (void)list_versions(cut, 2);
    // The result of list_versions is free to be an error; what counts is that it returns and that
    // neither reader altered the file's length.
    EXPECT_EQ(testing::read_bytes(cut).size(), at) << "reading changed a damaged file";
  }
}

TEST(Faults, FilesThatAreNotScripts) {
  TempDir dir;
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  // This file passes a first look: it begins with the SQLite signature, whose closing zero byte
  // comes from the zero fill, but the rest of the header is empty.
  std::vector<std::uint8_t> fake_header(4096, 0);
  const std::string magic = "SQLite format 3";
  std::copy(magic.begin(), magic.end(), fake_header.begin());
  std::vector<std::uint8_t> noise(5000);
  std::mt19937 random(7);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  const std::vector<Case> cases = {
      {"text.qirt", std::vector<std::uint8_t>(200, 'a')},
      {"noise.qirt", noise},
      {"header.qirt", fake_header},
  };
  for (const auto& c : cases) {
    const auto path = dir.file(c.name);
    testing::write_bytes(path, c.bytes);
    auto doc = load_serial(path);
    ASSERT_FALSE(doc) << c.name;
    // Saving has to refuse as well, since the path may hold somebody's unrelated file. The bytes
    // are compared afterwards to show that the refusal came before any write.
    EXPECT_FALSE(save_file(path, Script{}, std::nullopt)) << c.name;
    EXPECT_FALSE(add_named_version(path, Script{}, "v", 0)) << c.name;
    EXPECT_EQ(testing::read_bytes(path), c.bytes) << c.name << " was changed";
  }
  // This is SQLite's own wording, passed on unchanged.
  EXPECT_EQ(load_serial(dir.file("text.qirt")).error().text(), "file is not a database");
}

TEST(Faults, AFileFromANewerFormat) {
  TempDir dir;
  const auto path = dir.file("newer.qirt");
  ASSERT_TRUE(save_file(path, testing::full_script(), std::nullopt));
  {
    // The raw connection lives only in this block, so it is gone before the store opens the file.
    RawDb raw(path);
    raw.exec("UPDATE meta SET value = '3' WHERE key = 'format'");
  }
  auto doc = load_serial(path);
  ASSERT_FALSE(doc);
  // The error has to carry the number found in the file, since the message shows it to the user.
  EXPECT_EQ(doc.error(), StoreError::newer_format(3));
  EXPECT_EQ(doc.error().text(), "this file was made by a newer version of Qirt (format 3)");
}

TEST(Faults, AReadOnlyFileReadsButRefusesWrites) {
  TempDir dir;
  const auto path = dir.file("locked.qirt");
  ASSERT_TRUE(save_file(path, testing::full_script(), std::nullopt));
  ASSERT_TRUE(add_named_version(path, Script{}, "v", 0));
  ::chmod(dir.path().c_str(), 0777);
  ::chmod(path.c_str(), 0444);
  // The folder is open to everyone and just the file is read-only, so the refusals below come from
  // the file's mode and not from a folder that allows no journal.
  const auto before = testing::read_bytes(path);
  // The check may run in a child process, where a failed expectation would not reach this one, so
  // each step returns its own code: a 4, for example, means that the save failed with another
  // message.
  const int code = as_ordinary_user([&] {
    auto doc = load_serial(path);
    if (!doc || doc->script != testing::full_script()) return 1;
    auto list = list_versions(path, 0);
    if (!list || list->size() != 1) return 2;
    auto saved = save_file(path, Script{}, std::nullopt);
    if (saved || saved.error().kind != StoreError::Kind::Sqlite) return 3;
    if (saved.error().text() != "attempt to write a readonly database") return 4;
    if (add_named_version(path, Script{}, "w", 0)) return 5;
    if (rename_version(path, (*list)[0].id, "renamed")) return 6;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(testing::read_bytes(path), before);
}

TEST(Faults, ALockHeldLongerThanTheBusyTimeOutFailsTheSaveAndLosesNothing) {
  TempDir dir;
  const auto path = dir.file("busy.qirt");
  ASSERT_TRUE(save_file(path, testing::full_script(), std::nullopt));
  RawDb other(path);
  // BEGIN IMMEDIATE takes the write lock at once instead of at the first write, and the open
  // transaction holds it until the ROLLBACK.
  other.exec("BEGIN IMMEDIATE; INSERT INTO meta VALUES ('other', 'writer');");
  const auto start = std::chrono::steady_clock::now();
  auto saved = save_file(path, Script{}, std::nullopt);
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().text(), "database is locked");
  EXPECT_GE(waited, std::chrono::seconds(4));  // it waited for the lock before giving up
  // Readers still see the last committed script while the other writer holds its lock.
  EXPECT_EQ(*load_script(path), testing::full_script());
  // Once the lock is gone the old script is still there, and the same save that was refused now
  // succeeds.
  other.exec("ROLLBACK");
  EXPECT_EQ(*load_script(path), testing::full_script());
  EXPECT_TRUE(save_file(path, Script{}, std::nullopt));
}

TEST(Faults, AWaitingSaveGoesThroughOnceTheLockIsReleased) {
  TempDir dir;
  const auto path = dir.file("busy.qirt");
  ASSERT_TRUE(save_file(path, testing::full_script(), std::nullopt));
  RawDb other(path);
  other.exec("BEGIN IMMEDIATE; INSERT INTO meta VALUES ('other', 'writer');");
  // The save blocks this thread while it waits, so the lock has to be released from another one.
  // The 300 milliseconds are far below the four seconds that the test above expects a save to
  // wait.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.exec("ROLLBACK");
  });
  auto saved = save_file(path, long_script("after", 10), std::nullopt);
  // Joined before the assertion, because returning early with a thread still joinable would end
  // the whole test program.
  releaser.join();
  ASSERT_TRUE(saved) << saved.error().text();
  EXPECT_EQ(*load_script(path), long_script("after", 10));
}

// Chooses what the child in kill_during_saves repeats: a full save plus a new version, a save
// given the last one to compare with, or a save under the same path through save_file_as.
enum class Saving { InPlace, ChangedRows, SaveAs };

// A child saves two scripts in turn until it is killed; the file must then
// open as one of them.
void kill_during_saves(Saving saving) {
  TempDir dir;
  const auto path = dir.file("killed.qirt");
  const Script a = long_script("alpha", 1500);
  Script b = long_script("beta", 1600);
  if (saving == Saving::ChangedRows) {
    // What a writer does between two autosaves: some blocks changed, some pasted.
    b = a;
    // Every tenth block is changed and a hundred are pasted at 700, so a kill can fall among
    // updates as well as insertions. The pasted blocks come from a, which stays as it is.
    for (std::size_t i = 0; i < b.blocks.size(); i += 10) b.blocks[i].text += " changed";
    b.blocks.insert(b.blocks.begin() + 700, a.blocks.begin(), a.blocks.begin() + 100);
  }
  ASSERT_TRUE(save_file(path, a, std::nullopt));
  // The three ways of saving get the seeds 11, 12 and 13, so each has its own repeatable series of
  // delays.
  std::mt19937 random(11 + static_cast<int>(saving));
  // The file is not made anew between rounds: each child starts from what the previous kill left,
  // so damage would carry on and be seen.
  for (int round = 0; round < 8; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each child starts without a last save, so its first save has nothing to compare with;
      // later ones use the state kept after the latest success.
      std::optional<SavedFile> last;
      for (int i = 0;; ++i) {
        // The scripts alternate, so every save after the first has real changes to write.
        const Script& s = i % 2 == 0 ? b : a;
        switch (saving) {
          case Saving::InPlace:
            (void)save_file(path, s, std::nullopt);
            (void)add_version(path, s, "auto", 0, VersionKind::Export);
            break;
          case Saving::ChangedRows:
            if (auto saved = save_in_place(path, s, std::nullopt, {std::nullopt, std::nullopt, last}))
              last = saved_file(path, *saved, std::make_shared<const Script>(s));
            break;
          case Saving::SaveAs:
            (void)save_file_as(path, s, std::nullopt);
            break;
        }
      }
    }
    // Waits of 20 to 219 milliseconds spread the kills over different stages of a save.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 200));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that ended in any other way was not stopped in its saving loop, and the round would
    // prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Opening is part of the test: if the kill left a journal behind, SQLite first has to undo the
    // unfinished transaction.
    auto doc = load_serial(path);
    ASSERT_TRUE(doc) << "round " << round << ": " << doc.error().text();
    EXPECT_TRUE(doc->script == a || doc->script == b) << "round " << round << ": a mixed script";
    auto list = list_versions(path, 0);
    ASSERT_TRUE(list) << list.error().text();
    // Versions are added by the InPlace child alone; for the others the list is empty and this
    // loop does nothing.
    for (const auto& v : *list) {
      auto version = load_version(path, v.id);
      ASSERT_TRUE(version) << version.error().text();
      EXPECT_TRUE(*version == a || *version == b);
    }
  }
}

TEST(Faults, SaveAsOverAFileWithAStaleJournalKeepsTheNewScript) {
  TempDir dir;
  const auto path = dir.file("crashed.qirt");
  ASSERT_TRUE(save_file(path, long_script("theirs", 2000), std::nullopt));
  // Another writer dies half-way through a transaction and leaves its journal.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RawDb raw(path);
    // With a cache of two pages SQLite has to write changed pages into the file before any commit,
    // so the file really is half changed and depends on its journal for recovery.
    raw.exec("PRAGMA cache_size = 2; BEGIN; DELETE FROM blocks; DELETE FROM notes; UPDATE meta SET value = 'x';");
    ::raise(SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Without a journal left behind the rest of the test would show nothing, so this is made sure of
  // first.
  ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
  const Script mine = long_script("mine", 30);
  // SQLite finds a journal by the name of its database. If the new file took over the path with
  // the old journal still beside it, the next open would write old pages into it.
  ASSERT_TRUE(save_file_as(path, mine, std::nullopt));
  auto loaded = load_script(path);
  ASSERT_TRUE(loaded) << loaded.error().text();
  EXPECT_TRUE(*loaded == mine) << "the old journal was played back into the new file";
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

TEST(Faults, TheNextSaveAsRemovesWhatKilledOnesLeftBesideTheTarget) {
  TempDir dir;
  const auto path = dir.file("killed.qirt");
  ASSERT_TRUE(save_file(path, long_script("alpha", 10), std::nullopt));
  // With 3000 blocks a save takes long enough for the kill to have a good chance of landing while
  // a temporary exists.
  const Script big = long_script("beta", 3000);
  // Each round forks a new child, so leftovers can bear several process ids and a single later
  // save has to clear them all.
  for (int round = 0; round < 3; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) (void)save_file_as(path, big, std::nullopt);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  // A live process's temporary, another target's, and a file that only looks like ours stay.
  const std::string mine = ".killed.qirt.saving-" + std::to_string(::getpid()) + "-0-1";
  // In order: the number of this running process, a different target name, a tail that is not made
  // of numbers, and a name without the leading dot.
  const std::string kept[] = {mine, ".other.qirt.saving-1-0-1", ".killed.qirt.saving-notes",
                              "killed.qirt.saving-2-0-1"};
  for (const auto& name : kept) testing::write_bytes(dir.file(name), {1, 2, 3});
  ASSERT_TRUE(save_file_as(path, long_script("gamma", 10), std::nullopt));
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    left.insert(entry.path().filename().string());
  std::set<std::string> expected(std::begin(kept), std::end(kept));
  expected.insert("killed.qirt");
  // The whole set is compared, so a leftover that stayed and a kept file that vanished both fail:
  // four kept names and the target make five.
  EXPECT_EQ(left, expected);
  EXPECT_EQ(*load_script(path), long_script("gamma", 10));
}

TEST(Faults, ASaveKilledInPlaceLeavesTheOldOrTheNewScript) { kill_during_saves(Saving::InPlace); }
TEST(Faults, ASaveOfTheChangedRowsKilledLeavesTheOldOrTheNewScript) { kill_during_saves(Saving::ChangedRows); }
TEST(Faults, ASaveAsKilledLeavesTheOldOrTheNewScript) { kill_during_saves(Saving::SaveAs); }

// A save of the changed rows killed between two of them, early, in the middle
// and late: the file reopens as the last save left it, and a save of the
// changes from that last save then makes it the new script.
TEST(Faults, AChangedRowsSaveKilledBetweenRowsLeavesTheLastSave) {
  const Script a = long_script("alpha", 400);
  Script b = a;
  // Even indices from 100 to 298 give 100 changed blocks. With nine blocks from full_script, the
  // paste adds 9 + 60 - 4 = 65, so the save has 165 block rows to write and even a cut after 160
  // comes before its end.
  for (std::size_t i = 100; i < 300; i += 2) b.blocks[i].text += " changed";
  const auto pasted = long_script("pasted", 60).blocks;
  b.blocks.insert(b.blocks.begin() + 50, pasted.begin() + 4, pasted.end());
  for (const int cut_after : {1, 80, 160}) {
    SCOPED_TRACE(cut_after);
    TempDir dir;
    const auto path = dir.file("copy.qirt");
    auto saved = save_in_place(path, a, std::nullopt);
    ASSERT_TRUE(saved);
    // Taken before the fork, so the child and the later save in this process start from the same
    // last state.
    const auto last = saved_file(path, *saved, std::make_shared<const Script>(a));
    ASSERT_TRUE(last);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int rows = 0;
      // The count and the hook exist in the child's memory alone, so the parent's saves are not
      // affected. The kill comes from inside the save itself, which puts it at a known row instead
      // of a random moment.
      RowHook kill_at = [&](std::int64_t) {
        if (++rows == cut_after) ::raise(SIGKILL);
      };
      inject_row_hook(&kill_at);
      (void)save_in_place(path, b, std::nullopt, {std::nullopt, std::nullopt, last});
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child exits normally if the hook never reaches cut_after, so this also catches a save
    // that writes fewer rows than expected.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ran to its end";
    ASSERT_TRUE(std::filesystem::exists(path + "-journal")) << "killed inside its transaction";
    // This load is the first to open the file after the kill, so it is the one that has to roll
    // the journal back.
    auto doc = load_serial(path);
    ASSERT_TRUE(doc) << doc.error().text();
    EXPECT_EQ(doc->script, a);
    // The state from before the kill is handed in once more, though the file has been through an
    // unfinished save and a rollback since. Whichever way the store chooses to write, the file has
    // to end as b.
    auto again = save_in_place(path, b, std::nullopt, {std::nullopt, std::nullopt, last});
    ASSERT_TRUE(again) << again.error().text();
    EXPECT_EQ(*load_script(path), b);
  }
}

}  // namespace
}  // namespace qirt::store
