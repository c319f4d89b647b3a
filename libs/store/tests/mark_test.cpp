// The mark of a document file: what an in-place save checks before it writes
// (the file this program last read or wrote, by identity and by the
// database's own change counter) and what it leaves for the next save.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "qirt/store/file.hpp"
#include "qirt/store/mark.hpp"
#include "qirt/store/versions.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::RawDb;
using testing::TempDir;

// Makes a document that one string identifies, so a test can tell which save a file holds by
// reading its first block.
Script named(const std::string& text) {
  Script s;
  s.blocks.push_back(Block::make(BlockKind::Action, text));
  return s;
}

// For paths that hold a loadable script with at least one block; the result is used without a
// check.
std::string first_text(const std::string& path) { return load_script(path)->blocks.front().text; }

TEST(FileMark, ASaveLeavesTheMarkTheNextLoadSees) {
  TempDir dir;
  const auto path = dir.file("chai.qirt");
  // No mark is passed, so there is nothing to compare with and the save may create the file.
  auto first = save_in_place(path, named("one"), std::nullopt);
  ASSERT_TRUE(first);
  EXPECT_EQ(document_mark(path).value(), *first);
  auto loaded = load_serial(path);
  ASSERT_TRUE(loaded);
  // A load hands over the same mark as a save does, so either can supply the one that the next
  // save has to present.
  EXPECT_EQ(loaded->mark, *first);
  // Each save raises the change counter by one; the identity stays.
  auto second = save_in_place(path, named("two"), std::nullopt, {*first, std::nullopt, std::nullopt});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->changes, first->changes + 1);
  // The save writes into the existing file and does not replace it with a new one, which would
  // have another inode.
  EXPECT_EQ(second->inode, first->inode);
  EXPECT_EQ(document_mark(path).value(), *second);
  EXPECT_EQ(first_text(path), "two");
}

TEST(FileMark, ASaveThatFindsTheFileChangedWritesNothing) {
  TempDir dir;
  const auto path = dir.file("chai.qirt");
  const FileMark seen = save_in_place(path, named("one"), std::nullopt).value();
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // The first two changes keep the file and are noticed by its change counter, which SQLite itself
  // raises for the plain UPDATE. The rename puts a different file at the path, so there the
  // identity gives it away.
  const Case cases[] = {
      {"another writer saved", [&] { ASSERT_TRUE(save_file(path, named("theirs"), std::nullopt)); }},
      {"another program's SQL", [&] { RawDb(path).exec("UPDATE blocks SET text = 'theirs'"); }},
      {"a new file renamed over it", [&] {
         const auto other = dir.file("other.qirt");
         ASSERT_TRUE(save_file(other, named("theirs"), std::nullopt));
         std::filesystem::rename(other, path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left "theirs" in the file, so each one writes its own start and takes the
    // mark afterwards. An older mark would make the save fail even without the change under test.
    ASSERT_TRUE(save_file_as(path, named("one"), std::nullopt));
    const FileMark before = document_mark(path).value().value();
    c.change();
    auto saved = save_in_place(path, named("mine"), std::nullopt, {before, std::nullopt, std::nullopt});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, StoreError::Kind::ChangedElsewhere);
    EXPECT_EQ(first_text(path), "theirs");
  }
  (void)seen;
}

TEST(FileMark, AFileThatWentIsNotMadeAgain) {
  TempDir dir;
  const auto path = dir.file("chai.qirt");
  const FileMark seen = save_in_place(path, named("one"), std::nullopt).value();
  std::filesystem::remove(path);
  // Passing a mark says that the file was there before, so a missing file counts as a change and
  // not as a request to create one.
  auto saved = save_in_place(path, named("mine"), std::nullopt, {seen, std::nullopt, std::nullopt});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, StoreError::Kind::ChangedElsewhere);
  EXPECT_FALSE(std::filesystem::exists(path));
  // A missing file is not an error for document_mark: the Result succeeds and holds an empty
  // optional.
  EXPECT_FALSE(document_mark(path).value()) << "nothing at the path has no mark";
}

// The day's version and the text written over are kept by the save itself.
TEST(FileMark, AKeptVersionHoldsTheTextTheSaveReplaced) {
  TempDir dir;
  const auto path = dir.file("chai.qirt");
  // Each save changes the mark, so the variable is replaced every time; with the old one the next
  // save would be refused.
  FileMark mark = save_in_place(path, named("morning"), std::nullopt).value();
  const KeptVersion daily{0, "Start of today", VersionKind::Daily, 1000};
  mark = save_in_place(path, named("noon"), std::nullopt, {mark, daily, std::nullopt}).value();
  // Once a day: the second save keeps none.
  mark = save_in_place(path, named("evening"), std::nullopt, {mark, daily, std::nullopt}).value();
  // The last save writes over "evening", so that is the text this version must hold.
  const KeptVersion over{0, "Changed elsewhere", VersionKind::Named, std::nullopt};
  mark = save_in_place(path, named("night"), std::nullopt, {mark, over, std::nullopt}).value();
  const auto versions = list_versions(path, 0).value();
  // Four saves leave two versions, newest first: the noon save kept "morning", the evening save
  // kept nothing and the night save kept "evening".
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].label, "Changed elsewhere");
  EXPECT_EQ(load_version(path, versions[0].id)->blocks.front().text, "evening");
  EXPECT_EQ(versions[1].label, "Start of today");
  EXPECT_EQ(load_version(path, versions[1].id)->blocks.front().text, "morning");
  // Keeping a version must not leave the file newer than the mark the save returned, or the next
  // save would be refused.
  EXPECT_EQ(document_mark(path).value(), mark);
}

TEST(FileMark, TextFormRoundTripsAndRefusesAnythingElse) {
  const FileMark mark{2049, 1234567, 8192, 1700000000123456789, 42};
  EXPECT_EQ(parse_file_mark(file_mark_text(mark)), mark);
  // The form is exactly five unsigned numbers with single spaces between them and nothing after.
  // The last case has a change counter of 99999999999, too large for 32 bits.
  for (const char* bad : {"", "1 2 3 4", "1 2 3 4 5 6", "1 2 3 4 x", "1  2 3 4 5", "1 2 3 4 5 ", "-1 2 3 4 5",
                          "1 2 3 4 99999999999"})
    EXPECT_FALSE(parse_file_mark(bad)) << bad;
}

TEST(FileMark, OnlyARegularFileIsOpenedAsAScript) {
  TempDir dir;
  // Opening a pipe for reading normally waits for a writer, so a load that did not check the file
  // type first could hang here.
  const auto fifo = dir.file("fifo.qirt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto zero = dir.file("zero.qirt");
  // The link leads to a device that never runs out of bytes, so the check has to look at the
  // target and not at the link.
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const auto& path : {fifo, zero}) {
    SCOPED_TRACE(path);
    auto loaded = load_serial(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().kind, StoreError::Kind::NotAScript);
    EXPECT_FALSE(status_mark(path));
  }
}

}  // namespace
}  // namespace qirt::store
