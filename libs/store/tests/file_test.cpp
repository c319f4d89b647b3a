/*
 * Saves scripts and serials to real SQLite files in a temporary folder and checks what comes back.
 * Results are read in two ways: through the store's own loaders, and through a raw SQL connection
 * that sees the rows and meta values beneath them. The raw connection also prepares states the
 * store is not asked to write itself, such as odd meta values, zeroed hashes or databases of
 * another kind. A serial is passed as the open script plus images of the episodes before and after
 * it, so the open episode has no row of its own.
 */
#include "qirt/store/file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "qirt/store/schema.hpp"
#include "qirt/store/versions.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::RawDb;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// The text is all that differs between scripts made here, so comparing it is enough to tell which
// one came back.
Script named(const std::string& text) {
  Script s;
  s.blocks.push_back(Block::make(BlockKind::Action, text));
  return s;
}

EpisodeImage episode(std::int64_t id, const std::string& text) {
  auto image = episode_image(named(text));
  EXPECT_TRUE(image);
  return EpisodeImage::make(id, std::move(image).value());
}

// A failed load and a script without blocks both give "<bad>", so a comparison reports a wrong
// text instead of reading a block that is not there.
std::string text_of(const EpisodeImage& e) {
  auto s = load_image(e.bytes());
  if (!s || s->blocks.empty()) return "<bad>";
  return s->blocks[0].text;
}

// Marks every stored episode row as seen, in a column of the test's own that
// the store never writes: a row the store writes again loses the mark, a row
// it deletes is gone. (The store runs no trigger a file holds.)
void watch_episodes(const std::string& path) {
  RawDb raw(path);
  // SQLite's ADD COLUMN fails on a name that exists, so the column is added only when the table
  // lacks it, and a file can be watched more than once.
  if (raw.one("SELECT count(*) FROM pragma_table_info('episodes') WHERE name = 'seen'") == "0")
    raw.exec("ALTER TABLE episodes ADD COLUMN seen INTEGER");
  // Only rows present now get 1. A row inserted later without naming this column holds NULL, which
  // is how a rewrite shows.
  raw.exec("UPDATE episodes SET seen = 1");
}

class FileTest : public ::testing::Test {
 protected:
  // Must stay declared before path, whose initialiser calls dir.file: members are built in the
  // order of their declaration.
  TempDir dir;
  std::string path = dir.file("script.qirt");
};

TEST_F(FileTest, RoundTripsEveryFieldAndRaisesTheFormatForAlternates) {
  const Script script = testing::full_script();
  ASSERT_TRUE(save_file(path, script, std::nullopt));
  auto doc = load_serial(path);
  ASSERT_TRUE(doc) << doc.error().text();
  EXPECT_EQ(doc->script, script);
  EXPECT_FALSE(doc->serial);
  RawDb raw(path);
  EXPECT_EQ(raw.one("SELECT value FROM meta WHERE key = 'format'"), "2");

  // Saving a plain script over the same file takes the format from 2 back to 1, so it follows the
  // content of the present save, not the highest value the file ever had.
  ASSERT_TRUE(save_file(path, named("plain"), std::nullopt));
  EXPECT_EQ(raw.one("SELECT value FROM meta WHERE key = 'format'"), "1");
  EXPECT_EQ(raw.one("SELECT count(*) FROM meta WHERE key IN ('serial', 'episode_id')"), "0");
  EXPECT_EQ(*load_script(path), named("plain"));
}

TEST_F(FileTest, SerialOfThreeWithTheSecondCurrent) {
  StoredSerial serial;
  serial.before = {episode(1, "one")};
  serial.after = {episode(3, "three")};
  // Id 2 appears in neither list: it belongs to the script passed beside the serial.
  serial.episode_id = 2;
  serial.next_episode_id = 4;
  ASSERT_TRUE(save_file(path, named("two"), serial));
  {
    RawDb raw(path);
    // Position 1 is left free for the open episode, so the stored positions are 0 and 2 and agree
    // with an episode_open of 1.
    EXPECT_EQ(raw.rows("SELECT pos, id FROM episodes ORDER BY pos"), (Rows{{"0", "1"}, {"2", "3"}}));
    // Format is 2 although none of these scripts has alternates; the serial without other
    // episodes, tested further down, stays at 1.
    EXPECT_EQ(raw.rows("SELECT key, value FROM meta WHERE key IN ('serial', 'episode_id', 'episode_open', "
                       "'next_episode_id', 'format') ORDER BY key"),
              (Rows{{"episode_id", "2"}, {"episode_open", "1"}, {"format", "2"}, {"next_episode_id", "4"},
                    {"serial", "1"}}));
  }
  auto doc = load_serial(path);
  ASSERT_TRUE(doc) << doc.error().text();
  EXPECT_EQ(doc->script, named("two"));
  ASSERT_TRUE(doc->serial);
  EXPECT_EQ(*doc->serial, serial);
  EXPECT_EQ(text_of(doc->serial->before[0]), "one");
  EXPECT_EQ(text_of(doc->serial->after[0]), "three");
}

TEST_F(FileTest, SeveralEpisodesRoundTripAndReadBackAsTheirScripts) {
  std::vector<Script> scripts;
  StoredSerial serial;
  for (int i = 0; i < 5; ++i) {
    Script s = testing::full_script();
    s.blocks[0].text = "EPISODE " + std::to_string(i);
    // Cleared before the image is made, so the comparison of each image with its script at the end
    // does not depend on these three parts.
    s.profiles.clear();
    s.writing.clear();
    s.vocabulary = Vocabulary{};
    scripts.push_back(s);
    auto image = episode_image(s);
    ASSERT_TRUE(image);
    serial.before.push_back(EpisodeImage::make(10 + i, *image));
  }
  // The stored episodes take ids 10 to 14, so 99 is free for the open one and 100 is above them
  // all.
  serial.episode_id = 99;
  serial.next_episode_id = 100;
  const Script current = testing::full_script();
  ASSERT_TRUE(save_file(path, current, serial));
  auto doc = load_serial(path);
  ASSERT_TRUE(doc && doc->serial);
  EXPECT_EQ(doc->script, current);
  ASSERT_EQ(doc->serial->before.size(), 5u);
  EXPECT_TRUE(doc->serial->after.empty());
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_EQ(doc->serial->before[i].id, static_cast<std::int64_t>(10 + i));
    auto back = load_image(doc->serial->before[i].bytes());
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == scripts[i]) << "episode " << i;
  }
  // Saved again as loaded: nothing to rewrite.
  watch_episodes(path);
  // Both counts are needed: five marked rows show that none was written again, and five rows in
  // total that none was added.
  ASSERT_TRUE(save_file(path, doc->script, doc->serial));
  RawDb raw(path);
  EXPECT_EQ(raw.one("SELECT count(*) FROM episodes WHERE seen = 1"), "5");
  EXPECT_EQ(raw.one("SELECT count(*) FROM episodes"), "5");
}

// With no neighbours there are no episode rows at all, so the meta values alone must tell a serial
// of one from a plain script.
TEST_F(FileTest, SerialOfOneEpisode) {
  StoredSerial serial;
  serial.episode_id = 5;
  serial.next_episode_id = 6;
  ASSERT_TRUE(save_file(path, named("only"), serial));
  RawDb raw(path);
  EXPECT_EQ(raw.one("SELECT count(*) FROM episodes"), "0");
  EXPECT_EQ(raw.one("SELECT value FROM meta WHERE key = 'serial'"), "1");
  EXPECT_EQ(raw.one("SELECT value FROM meta WHERE key = 'episode_open'"), "0");
  EXPECT_EQ(raw.one("SELECT value FROM meta WHERE key = 'format'"), "1");
  auto doc = load_serial(path);
  ASSERT_TRUE(doc && doc->serial);
  EXPECT_EQ(doc->serial->episode_id, 5);
  EXPECT_EQ(doc->serial->next_episode_id, 6);
}

TEST_F(FileTest, UnchangedEpisodesAreNotRewrittenAndMovesTouchOnlyWhatMoved) {
  // Kept in variables so that both serials below carry the very same images, and only their
  // positions differ.
  const auto a = episode(1, "A");
  const auto c = episode(3, "C");
  StoredSerial serial{{a}, {c}, 2, 4};
  ASSERT_TRUE(save_file(path, named("B"), serial));
  watch_episodes(path);
  // Only the open script changes here. Its neighbours keep position and content, so both marks
  // must survive.
  ASSERT_TRUE(save_file(path, named("B edited"), serial));
  {
    RawDb raw(path);
    EXPECT_EQ(raw.rows("SELECT pos, seen FROM episodes ORDER BY pos"), (Rows{{"0", "1"}, {"2", "1"}}));
  }
  // B moves to the front: A goes to pos 1, C stays at pos 2.
  StoredSerial moved{{}, {a, c}, 2, 4};
  ASSERT_TRUE(save_file(path, named("B"), moved));
  RawDb raw(path);
  // Pos 0 deleted, pos 1 written, pos 2 untouched.
  EXPECT_EQ(raw.rows("SELECT pos, seen FROM episodes ORDER BY pos"), (Rows{{"1", "NULL"}, {"2", "1"}}));
  auto doc = load_serial(path);
  ASSERT_TRUE(doc && doc->serial);
  EXPECT_EQ(*doc->serial, moved);
}

TEST_F(FileTest, EpisodesWithAnOldHashAreRewrittenAndSavingWithoutASerialDropsThem) {
  const auto a = episode(1, "A");
  StoredSerial serial{{a}, {}, 2, 3};
  ASSERT_TRUE(save_file(path, named("B"), serial));
  {
    RawDb raw(path);
    // The script bytes stay as they were and only the hash stops matching, so a rewrite can come
    // from nothing but the hash comparison.
    raw.exec("UPDATE episodes SET hash = 0");
  }
  // Marked after the hash is changed: if the save skipped the row, it would still read 1 instead
  // of NULL.
  watch_episodes(path);
  ASSERT_TRUE(save_file(path, named("B"), serial));
  {
    RawDb raw(path);
    EXPECT_EQ(raw.rows("SELECT pos, seen FROM episodes"), (Rows{{"0", "NULL"}}));
    // SQLite integers are signed 64-bit, so a hash with its top bit set reads back negative; the
    // cast gives the expected text the same sign.
    EXPECT_EQ(raw.one("SELECT hash FROM episodes"), std::to_string(static_cast<std::int64_t>(a.hash)));
  }
  ASSERT_TRUE(save_file(path, named("B"), std::nullopt));
  RawDb raw(path);
  EXPECT_EQ(raw.one("SELECT count(*) FROM episodes"), "0");
  auto doc = load_serial(path);
  ASSERT_TRUE(doc);
  EXPECT_FALSE(doc->serial);
}

TEST_F(FileTest, SerialMetaAsStoredByOtherWriters) {
  // The stored next id, 3, is deliberately too low beside ids 4 and 9. Loading raises it to one
  // past the largest id in use, which is why most cases expect 10.
  ASSERT_TRUE(save_file(path, named("B"), StoredSerial{{episode(4, "A")}, {episode(9, "C")}, 2, 3}));
  struct Case {
    std::string sql;
    // When false, the load still succeeds but yields no serial, and the numbers after it are not
    // checked.
    bool serial;
    std::size_t before;
    std::int64_t episode_id;
    std::int64_t next;
  };
  // Of the serial values tried, only the untouched 1 counts as a serial. An episode_open of 7 is
  // cut to the 2 episodes there are, so both land before the open one. For ids, "+7" reads as 7,
  // while "7 " and an empty text read as 0. The next id is the larger of the stored value and the
  // largest id plus one: 50 stays 50, and an open id of 70 gives 71.
  const std::vector<Case> cases = {
      {"UPDATE meta SET value = '0' WHERE key = 'serial'", false, 0, 0, 0},
      {"UPDATE meta SET value = 'true' WHERE key = 'serial'", false, 0, 0, 0},
      {"UPDATE meta SET value = '11' WHERE key = 'serial'", false, 0, 0, 0},
      {"UPDATE meta SET value = '7' WHERE key = 'episode_open'", true, 2, 2, 10},
      {"DELETE FROM meta WHERE key = 'next_episode_id'", true, 1, 2, 10},
      {"UPDATE meta SET value = '50' WHERE key = 'next_episode_id'", true, 1, 2, 50},
      {"UPDATE meta SET value = '+7' WHERE key = 'episode_id'", true, 1, 7, 10},
      {"UPDATE meta SET value = '7 ' WHERE key = 'episode_id'", true, 1, 0, 10},
      {"UPDATE meta SET value = '' WHERE key = 'episode_id'", true, 1, 0, 10},
      {"UPDATE meta SET value = '70' WHERE key = 'episode_id'", true, 1, 70, 71},
  };
  const auto original = testing::read_bytes(path);
  const auto copy = dir.file("copy.qirt");
  for (const auto& c : cases) {
    // Each case starts again from the same bytes, so one case's edit cannot carry over into the
    // next.
    testing::write_bytes(copy, original);
    {
      RawDb raw(copy);
      raw.exec(c.sql);
    }
    auto doc = load_serial(copy);
    ASSERT_TRUE(doc) << c.sql << ": " << doc.error().text();
    ASSERT_EQ(doc->serial.has_value(), c.serial) << c.sql;
    if (!c.serial) {
      RawDb raw(copy);
      EXPECT_EQ(raw.one("SELECT count(*) FROM episodes"), "2") << "opening changes nothing";
      // There is no serial to look into, so the checks below would read an empty optional.
      continue;
    }
    EXPECT_EQ(doc->serial->before.size(), c.before) << c.sql;
    // A corrected position may move episodes from one side to the other but must not lose one.
    EXPECT_EQ(doc->serial->before.size() + doc->serial->after.size(), 2u) << c.sql;
    EXPECT_EQ(doc->serial->episode_id, c.episode_id) << c.sql;
    EXPECT_EQ(doc->serial->next_episode_id, c.next) << c.sql;
  }
}

TEST_F(FileTest, TheNextEpisodeIdNeverOverflows) {
  // One past INT64_MAX cannot be represented, so the rule of largest id plus one cannot apply
  // here.
  ASSERT_TRUE(save_file(path, named("B"), StoredSerial{{episode(INT64_MAX, "A")}, {episode(0, "C")}, 1, 2}));
  auto doc = load_serial(path);
  ASSERT_TRUE(doc && doc->serial);
  EXPECT_EQ(doc->serial->next_episode_id, 2);  // 0 and 1 are taken, the largest id has no successor
  {
    RawDb raw(path);
    // The open episode now shares the largest id and no next id is stored. Only 0 and INT64_MAX
    // are taken, so 1 is free.
    raw.exec("UPDATE meta SET value = '9223372036854775807' WHERE key = 'episode_id';"
             "DELETE FROM meta WHERE key = 'next_episode_id'");
  }
  doc = load_serial(path);
  ASSERT_TRUE(doc && doc->serial);
  EXPECT_EQ(doc->serial->next_episode_id, 1);
}

TEST_F(FileTest, AnEpisodeRowOfTheWrongClassFailsTheOpening) {
  ASSERT_TRUE(save_file(path, named("B"), StoredSerial{{episode(1, "A")}, {}, 2, 3}));
  // SQLite lets a column hold a value of another storage class, so both updates succeed. Unlike an
  // odd meta value, which loading replaces with a usable one, such a row fails the whole load.
  for (const char* sql : {"UPDATE episodes SET script = 'text'", "UPDATE episodes SET id = 'x'"}) {
    const auto copy = dir.file("copy.qirt");
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    {
      RawDb raw(copy);
      raw.exec(sql);
    }
    auto doc = load_serial(copy);
    ASSERT_FALSE(doc) << sql;
    EXPECT_EQ(doc.error().kind, StoreError::Kind::Sqlite) << sql;
  }
}

TEST_F(FileTest, OpeningWhatIsNotAScript) {
  const auto missing = dir.file("missing.qirt");
  EXPECT_EQ(load_serial(missing).error(), StoreError::not_a_script());
  // SQLite creates a missing file when opened in its default mode, so a mere attempt to load must
  // not leave one behind.
  EXPECT_FALSE(std::filesystem::exists(missing));

  const auto text = dir.file("notes.qirt");
  testing::write_bytes(text, std::vector<std::uint8_t>(3000, 'n'));
  auto doc = load_serial(text);
  ASSERT_FALSE(doc);
  // This is SQLite's own message for a file without its header, passed on unchanged.
  EXPECT_EQ(doc.error().text(), "file is not a database");

  // Setting user_version makes SQLite write a header page, so this is a valid database without
  // tables, not a file of zero bytes.
  const auto empty_db = dir.file("empty.qirt");
  { RawDb raw(empty_db); raw.exec("PRAGMA user_version = 1"); }
  EXPECT_EQ(load_serial(empty_db).error(), StoreError::not_a_script());

  const auto meta_only = dir.file("meta.qirt");
  { RawDb raw(meta_only); raw.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"); }
  EXPECT_EQ(load_serial(meta_only).error(), StoreError::not_a_script());
  EXPECT_EQ(load_serial(dir.path().string()).error().kind, StoreError::Kind::Sqlite);
}

TEST_F(FileTest, SavingInPlaceNeverWritesIntoAnotherProgramsDatabase) {
  { RawDb raw(path); raw.exec("CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('Ali');"); }
  // Comparing whole files also catches a write that leaves the contacts table itself intact.
  const auto before = testing::read_bytes(path);
  auto saved = save_file(path, named("x"), std::nullopt);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), StoreError::not_a_script());
  EXPECT_EQ(testing::read_bytes(path), before);
  EXPECT_FALSE(add_named_version(path, named("x"), "v", 0));
  EXPECT_EQ(testing::read_bytes(path), before);
}

TEST_F(FileTest, SaveAsReplacesTheTargetWholeAndNeverMixesInItsVersions) {
  // Another script with versions of its own.
  ASSERT_TRUE(save_file(path, named("theirs"), std::nullopt));
  ASSERT_TRUE(add_named_version(path, named("their draft"), "draft", 0));
  ASSERT_TRUE(save_file_as(path, named("mine"), std::nullopt));
  EXPECT_EQ(*load_script(path), named("mine"));
  EXPECT_TRUE(list_versions(path, 0)->empty());

  // Another program's database, and a file that is no database at all.
  const auto other = dir.file("other.db");
  { RawDb raw(other); raw.exec("CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('Ali');"); }
  // save_file refuses a database like this one; saving as replaces it, and the contacts table goes
  // with it.
  ASSERT_TRUE(save_file_as(other, named("mine"), std::nullopt));
  {
    RawDb raw(other);
    EXPECT_EQ(raw.one("SELECT count(*) FROM sqlite_master WHERE name = 'contacts'"), "0");
  }
  const auto text = dir.file("notes.txt");
  testing::write_bytes(text, std::vector<std::uint8_t>(100, 'n'));
  ASSERT_TRUE(save_file_as(text, named("mine"), std::nullopt));
  EXPECT_EQ(*load_script(text), named("mine"));

  const auto fresh = dir.file("fresh.qirt");
  ASSERT_TRUE(save_file_as(fresh, testing::full_script(), StoredSerial{{episode(1, "A")}, {}, 2, 3}));
  auto doc = load_serial(fresh);
  ASSERT_TRUE(doc && doc->serial);
  EXPECT_EQ(doc->script, testing::full_script());

  // Nothing is left beside the targets.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
    ++files;
  }
  // The four targets are script.qirt, other.db, notes.txt and fresh.qirt. An exact count also
  // catches leftovers under other names, such as an SQLite journal.
  EXPECT_EQ(files, 4u);
}

TEST_F(FileTest, SaveAsThatFailsLeavesTheTargetAlone) {
  ASSERT_TRUE(save_file(path, named("kept"), std::nullopt));
  // Missing parent folders are not created for the caller; the save fails.
  EXPECT_FALSE(save_file_as(dir.file("no/such/folder/x.qirt"), named("x"), std::nullopt));
  // A folder in the way of the rename.
  const auto folder = dir.file("folder.qirt");
  // The subfolder shows afterwards that the failed save did not empty or replace the folder in its
  // way.
  std::filesystem::create_directories(std::filesystem::path(folder) / "inside");
  EXPECT_FALSE(save_file_as(folder, named("x"), std::nullopt));
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(folder) / "inside"));
  EXPECT_EQ(*load_script(path), named("kept"));
}

}  // namespace
}  // namespace qirt::store
