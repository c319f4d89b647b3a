// A document file is outside input. A file crafted at the SQL level with
// what no script has (code that SQLite would run, values it would compute)
// is refused with a text that says what it holds, is left as it was, and
// costs no more memory than its own size; text the store could not read
// back is never written.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "qirt/store/file.hpp"
#include "qirt/store/versions.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::RawDb;
using testing::TempDir;

// One "Name:   123 kB" line of /proc/self/status, in KiB; -1 when missing.
long status_kib(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return -1;
}

// How much the peak resident size grows over the present one while `body`
// runs, in KiB. It runs in a child, so nothing it allocates stays with the
// tests, and the child's peak is reset first: it would start as the test
// process's own, which earlier tests may have raised.
long peak_growth_kib(const std::function<void()>& body) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = status_kib("VmRSS");
    body();
    const long peak = status_kib("VmHWM");
    const long growth = before < 0 || peak < 0 ? -1 : peak - before;
    const bool sent = ::write(pipe_ends[1], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth);
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  long growth = -1;
  if (::read(pipe_ends[0], &growth, sizeof growth) != static_cast<ssize_t>(sizeof growth)) growth = -1;
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return growth;
}

// Each value of this generated text is 20 MB: a few rows of a small file
// would make a load hold a hundred times the file.
constexpr const char* generated_blocks =
    "DROP TABLE blocks;"
    "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, kind TEXT NOT NULL, body TEXT NOT NULL, marks TEXT NOT NULL, "
    "dual INTEGER NOT NULL, page_break INTEGER NOT NULL, "
    "text TEXT GENERATED ALWAYS AS (hex(zeroblob(10000000))) VIRTUAL);"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
    "INSERT INTO blocks (pos, kind, body, marks, dual, page_break) SELECT i, 'action', 'a', '', 0, 0 FROM n;";

TEST(HostileFiles, WhatNoScriptHoldsIsRefusedAndTheFileLeftAsItWas) {
  struct Case {
    const char* name;
    const char* sql;
    const char* says;
  };
  const Case cases[] = {
      {"a trigger that empties the script on save",
       "CREATE TRIGGER wipe AFTER INSERT ON profiles BEGIN DELETE FROM blocks; END;", "a trigger (wipe)"},
      {"a view over the blocks", "CREATE VIEW every_block AS SELECT * FROM blocks;", "a view (every_block)"},
      {"a generated column", generated_blocks, "a generated column (text in table blocks)"},
      // Saving "007" would store the number 7, and the file would never open again.
      {"a column of a type never written",
       "DROP TABLE scene_numbers; CREATE TABLE scene_numbers (pos INTEGER PRIMARY KEY, label NUMERIC NOT NULL);",
       "a column of type NUMERIC (label in table scene_numbers)"},
      {"a table named in capitals",
       "DROP TABLE notes; CREATE TABLE Notes (pos INTEGER PRIMARY KEY, note NUMERIC NOT NULL);",
       "a column of type NUMERIC (note in table Notes)"},
      {"a known column of another type",
       "DROP TABLE notes; CREATE TABLE notes (pos INTEGER PRIMARY KEY, note BLOB NOT NULL);",
       "a column of type BLOB (note in table notes)"},
      {"a default computed for every old row",
       "DROP TABLE notes; CREATE TABLE notes (pos INTEGER PRIMARY KEY, note TEXT NOT NULL DEFAULT "
       "(hex(zeroblob(10000000))));",
       "a column with the default hex(zeroblob(10000000)) (note in table notes)"},
  };
  Script script = testing::full_script();
  script.blocks[0].scene_number = "007";
  ASSERT_FALSE(script.profiles.empty());
  for (const auto& c : cases) {
    TempDir dir;
    const auto path = dir.file("hostile.qirt");
    ASSERT_TRUE(save_file(path, script, std::nullopt));
    ASSERT_TRUE(add_named_version(path, script, "v", 0));
    { RawDb(path).exec(c.sql); }
    const auto before = testing::read_bytes(path);
    const std::string says = std::string("this file holds ") + c.says +
                             ", which Qirt scripts never have, so Qirt leaves it alone";
    const long growth = peak_growth_kib([&] {
      (void)load_serial(path);
      (void)save_file(path, script, std::nullopt);
    });
    EXPECT_GE(growth, 0) << c.name;
    EXPECT_LT(growth, 16 * 1024) << c.name << ": KiB for a file of " << before.size() << " bytes";

    auto loaded = load_serial(path);
    ASSERT_FALSE(loaded) << c.name;
    EXPECT_EQ(loaded.error().text(), says) << c.name;
    auto saved = save_file(path, script, std::nullopt);
    ASSERT_FALSE(saved) << c.name;
    EXPECT_EQ(saved.error().text(), says) << c.name;
    EXPECT_FALSE(list_versions(path, 0)) << c.name;
    EXPECT_FALSE(add_named_version(path, script, "w", 0)) << c.name;
    EXPECT_EQ(testing::read_bytes(path), before) << c.name << ": the file was changed";

  }
}

TEST(HostileFiles, AnImageWithAGeneratedColumnIsRefused) {
  TempDir dir;
  const auto path = dir.file("image.db");
  {
    auto image = script_image(testing::full_script());
    ASSERT_TRUE(image);
    testing::write_bytes(path, *image);
    RawDb(path).exec(generated_blocks);
  }
  const auto bytes = testing::read_bytes(path);
  const long growth = peak_growth_kib([&] { (void)load_image(bytes); });
  EXPECT_LT(growth, 16 * 1024) << growth;
  auto loaded = load_image(bytes);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().text(),
            "this file holds a generated column (text in table blocks), which Qirt scripts never have, so Qirt "
            "leaves it alone");
}

// Older shapes and tables of the store's own kind stay readable.
TEST(HostileFiles, OlderShapesAndExtraTablesAreNoReasonToRefuse) {
  TempDir dir;
  const auto path = dir.file("old.qirt");
  ASSERT_TRUE(save_file(path, testing::full_script(), std::nullopt));
  {
    RawDb raw(path);
    raw.exec(
        "DROP TABLE profiles; CREATE TABLE profiles (pos INTEGER PRIMARY KEY, name text NOT NULL, note TEXT NOT NULL, "
        "also TEXT NOT NULL); INSERT INTO profiles VALUES (0, 'ZARA', '', '');"
        "CREATE TABLE beats (id INTEGER, weight REAL, body); CREATE INDEX beat_ids ON beats (id);"
        // Named in capitals, still the table of notes that saving writes.
        "DROP TABLE notes; CREATE TABLE Notes (pos INTEGER PRIMARY KEY, note TEXT NOT NULL);");
  }
  auto loaded = load_script(path);
  ASSERT_TRUE(loaded) << loaded.error().text();
  EXPECT_EQ(loaded->profiles, (std::vector<Profile>{Profile{"ZARA", "", {}, std::nullopt}}));
  EXPECT_TRUE(save_file(path, testing::full_script(), std::nullopt));
  EXPECT_EQ(*load_script(path), testing::full_script());
}

TEST(InvalidText, IsNeverWrittenSoEverySavedFileReopens) {
  TempDir dir;
  const auto path = dir.file("kept.qirt");
  ASSERT_TRUE(save_file(path, testing::full_script(), std::nullopt));
  const std::string overlong = "a\xC0\xAF" "b";  // "/" spelled in two bytes
  struct Case {
    const char* name;
    std::function<void(Script&)> spoil;
  };
  const Case cases[] = {
      {"block text", [&](Script& s) { s.blocks[0].text = overlong; }},
      {"title value", [&](Script& s) { s.title.fields[0].value = overlong; }},
      {"comment", [&](Script& s) { s.blocks[0].comments.push_back(Comment{"q", overlong, "A", "2024-01-01", false}); }},
      {"scene number", [&](Script& s) { s.blocks[0].scene_number = "\xFF"; }},
      {"lone surrogate", [&](Script& s) { s.blocks[1].note = "\xED\xA0\x80"; }},
  };
  const std::string says = "text that is not valid UTF-8 cannot be saved";
  for (const auto& c : cases) {
    Script spoiled = testing::full_script();
    c.spoil(spoiled);
    auto saved = save_file(path, spoiled, std::nullopt);
    ASSERT_FALSE(saved) << c.name;
    EXPECT_EQ(saved.error().text(), says) << c.name;
    auto as = save_file_as(dir.file("other.qirt"), spoiled, std::nullopt);
    ASSERT_FALSE(as) << c.name;
    EXPECT_EQ(as.error().text(), says) << c.name;
    auto version = add_named_version(path, spoiled, "v", 0);
    ASSERT_FALSE(version) << c.name;
    EXPECT_EQ(version.error().text(), says) << c.name;
    EXPECT_FALSE(episode_image(spoiled)) << c.name;
    auto reopened = load_script(path);
    ASSERT_TRUE(reopened) << c.name << ": " << reopened.error().text();
    EXPECT_EQ(*reopened, testing::full_script()) << c.name;
  }
  EXPECT_TRUE(save_file(path, testing::full_script(), std::nullopt));
  EXPECT_FALSE(add_named_version(path, testing::full_script(), "bad \xC3", 0));
  EXPECT_TRUE(list_versions(path, 0)->empty());
}

// A NUL written into a file's text by another program reads as U+FFFD, as
// in every reader of a script: no NUL reaches the pages, and emphasis stays
// on the characters it was on.
TEST(InvalidText, ANulInStoredTextReadsAsAReplacementCharacter) {
  TempDir dir;
  const std::string path = dir.file("nul.qirt");
  ASSERT_TRUE(save_file(path, testing::full_script(), std::nullopt));
  {
    RawDb raw(path);
    raw.exec("UPDATE blocks SET text = 'a' || char(0) || 'bc' || char(0) || 'd', marks = '2-4:b;1-5:i' WHERE pos = 0;"
             "UPDATE title SET value = char(0) || 'T', marks = '1-2:u' WHERE pos = 0;");
  }
  auto loaded = load_script(path);
  ASSERT_TRUE(loaded) << loaded.error().text();
  EXPECT_EQ(loaded->blocks[0].text, "a\uFFFDbc\uFFFDd");
  EXPECT_EQ(loaded->blocks[0].marks, (std::vector<Mark>{Mark{4, 6, Emphasis{true, false, false}},
                                                        Mark{1, 9, Emphasis{false, true, false}}}));
  EXPECT_EQ(loaded->title.fields[0].value, "\uFFFDT");
  EXPECT_EQ(loaded->title.fields[0].marks, (std::vector<Mark>{Mark{3, 4, Emphasis{false, false, true}}}));
}

}  // namespace
}  // namespace qirt::store
