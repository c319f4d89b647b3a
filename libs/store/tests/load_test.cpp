/*
 * Builds small SQLite files and checks what open_script and read_script make of them, mostly by
 * adding a case's own SQL to oldest_shape, otherwise by saving a Script with save_file. The cases
 * draw the line between two outcomes. A missing table or column, an unknown name or a number out
 * of range costs only that value, which falls back to a default or is skipped. A value of the
 * wrong storage class, text that is not UTF-8 or a missing title table fails the whole load with a
 * Sqlite error, and a bad or newer format number has errors of its own.
 */
#include "qirt/store/load.hpp"

#include <gtest/gtest.h>

#include "qirt/store/file.hpp"
#include "qirt/store/schema.hpp"
#include "qirt/store/write.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::RawDb;
using testing::TempDir;

// The oldest shape the loader reads: meta and blocks, a title without size,
// align and hidden, and none of the other tables.
constexpr const char* oldest_shape =
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE title (pos INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL, marks TEXT NOT NULL);"
    "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, kind TEXT NOT NULL, text TEXT NOT NULL, marks TEXT NOT NULL, "
    "dual INTEGER NOT NULL, page_break INTEGER NOT NULL);"
    "INSERT INTO meta VALUES ('format', '1');";

// Joins the two steps so that a failure in either reaches the test as the same kind of Result. The
// database stays open until read_script has returned.
Result<Script> load_from(const std::string& path) {
  auto db = open_script(path);
  if (!db) return db.error();
  return read_script(*db);
}

// GoogleTest makes a new object for each test, so the folder starts empty and count at 0. Tests
// that loop over cases rely on count for a new file name each time: a second CREATE TABLE in the
// same file would fail.
class LoadTest : public ::testing::Test {
 protected:
  // The case's SQL runs after oldest_shape, so the format row is already there and has to be
  // changed with UPDATE; a second INSERT would break the primary key. The RawDb goes out of scope
  // on return, before the test opens the path.
  std::string fixture(const std::string& sql) {
    const auto path = dir.file("f" + std::to_string(count++) + ".qirt");
    RawDb raw(path);
    raw.exec(oldest_shape);
    raw.exec(sql);
    return path;
  }
  // Uses EXPECT because the fatal ASSERT macros only work in functions that return void.
  std::string saved(const Script& script) {
    const auto path = dir.file("s" + std::to_string(count++) + ".qirt");
    auto ok = save_file(path, script, std::nullopt);
    EXPECT_TRUE(ok) << ok.error().text();
    return path;
  }
  TempDir dir;
  int count = 0;
};

TEST_F(LoadTest, ReadsBackEveryFieldWritten) {
  // One comparison covers the whole script, but a new field is tested here only once full_script
  // gives it a value other than its default.
  const Script script = testing::full_script();
  auto loaded = load_from(saved(script));
  ASSERT_TRUE(loaded) << loaded.error().text();
  EXPECT_EQ(*loaded, script);
}

TEST_F(LoadTest, OldestShapeLoadsWithDefaults) {
  auto loaded = load_from(fixture(
      "INSERT INTO title VALUES (0, 'title', 'Old', '0-3:b');"
      "INSERT INTO blocks VALUES (0, 'scene_heading', 'INT. ROOM', '', 0, 0);"
      "INSERT INTO blocks VALUES (1, 'note', 'kept as action', '', 1, 5);"));
  ASSERT_TRUE(loaded) << loaded.error().text();
  Script expected;
  // The marks text '0-3:b' becomes one bold mark over bytes 0 to 3. The columns the old table
  // lacks load as no size, no align and not hidden.
  expected.title.fields.push_back(TitleField{"title", "Old", {{0, 3, {true, false, false}}}, std::nullopt, std::nullopt, false});
  expected.blocks.push_back(Block::make(BlockKind::SceneHeading, "INT. ROOM"));
  // The kind 'note' is unknown, so the block loads as Action with its text kept. The stored
  // page_break of 5 shows that a flag need not be exactly 1 to count as set.
  Block action = Block::make(BlockKind::Action, "kept as action");
  action.dual = true;
  action.page_break_before = true;
  expected.blocks.push_back(action);
  EXPECT_EQ(*loaded, expected);
  EXPECT_TRUE(loaded->settings.auto_continued);  // a missing row means on
}

TEST_F(LoadTest, ProfilesOfEveryShape) {
  struct Case {
    const char* table;
    const char* row;
    Profile expected;
  };
  // Each table has one column more than the one before, and a missing column leaves its field
  // empty. In the second case the also text is split at line ends, trimmed and rid of blank lines:
  // 'Z', CR LF, LF, '  Zee  ' gives Z and Zee. An empty also text gives no names at all, not one
  // empty name.
  const std::vector<Case> cases = {
      {"CREATE TABLE profiles (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, note TEXT NOT NULL)",
       "INSERT INTO profiles VALUES (0, 'ZARA', 'n')", Profile{"ZARA", "n", {}, std::nullopt}},
      {"CREATE TABLE profiles (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, note TEXT NOT NULL, also TEXT NOT NULL)",
       "INSERT INTO profiles VALUES (0, 'ZARA', '', 'Z' || char(13) || char(10) || char(10) || '  Zee  ')",
       Profile{"ZARA", "", {"Z", "Zee"}, std::nullopt}},
      {"CREATE TABLE profiles (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, note TEXT NOT NULL, also TEXT NOT NULL, "
       "voice TEXT)",
       "INSERT INTO profiles VALUES (0, 'ZARA', '', '', 'v1')", Profile{"ZARA", "", {}, std::string("v1")}},
  };
  for (const auto& c : cases) {
    auto loaded = load_from(fixture(std::string(c.table) + ";" + c.row + ";"));
    ASSERT_TRUE(loaded) << c.table << ": " << loaded.error().text();
    ASSERT_EQ(loaded->profiles.size(), 1u) << c.table;
    EXPECT_EQ(loaded->profiles[0], c.expected) << c.table;
  }
}

TEST_F(LoadTest, FormatNumbers) {
  struct Case {
    const char* value;  // nullptr: no format row
    std::optional<StoreError> error;
  };
  // Any whole number up to 2 loads, even 0, -1 and a signed +2, while 3 is refused as newer and
  // the error carries the number. Text that is not entirely a number, such as ' 1' with its
  // leading space, means the file is not a script. So does a number of twenty nines, which is too
  // large for 64 bits and must not pass as a newer format.
  const std::vector<Case> cases = {
      {"0", std::nullopt},  {"1", std::nullopt},  {"2", std::nullopt}, {"+2", std::nullopt},
      {"-1", std::nullopt}, {"3", StoreError::newer_format(3)},      {"x", StoreError::not_a_script()},
      {"", StoreError::not_a_script()}, {" 1", StoreError::not_a_script()}, {nullptr, StoreError::not_a_script()},
      {"99999999999999999999", StoreError::not_a_script()},
  };
  for (const auto& c : cases) {
    // The format row is the only one in meta here, so deleting everything removes just that.
    const std::string sql = c.value == nullptr ? "DELETE FROM meta"
                                               : std::string("UPDATE meta SET value = '") + c.value + "'";
    auto loaded = load_from(fixture(sql));
    const char* shown = c.value == nullptr ? "<none>" : c.value;
    if (c.error) {
      ASSERT_FALSE(loaded) << shown;
      EXPECT_EQ(loaded.error(), *c.error) << shown;
    } else {
      EXPECT_TRUE(loaded) << shown << ": " << loaded.error().text();
    }
  }
  EXPECT_EQ(StoreError::newer_format(7).text(), "this file was made by a newer version of Qirt (format 7)");
  EXPECT_EQ(StoreError::not_a_script().text(), "this is not a Qirt script");
}

TEST_F(LoadTest, SettingsFallBackWhenTheyDoNotParse) {
  // Each value is close to a valid one but wrong in case, form or range: the language is stored as
  // 'ur' and not 'Urdu', and a revision of 256 is one past the highest. None of them may fail the
  // load.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"language", "Urdu"},      {"numerals", "URDU"},       {"paper", "A4"},         {"scene_numbers", "true"},
      {"auto_continued", "true"}, {"revision", "256"},       {"mark_revisions", "01"}, {"urdu_face", "noto"},
      {"urdu_spacing", "wide"},   {"urdu_format", "Drama"},  {"episode_header", "yes"}, {"scene_per_page", " 1"}};
  std::string sql;
  for (const auto& [k, v] : rows) sql += "INSERT INTO meta VALUES ('" + k + "', '" + v + "');";
  auto loaded = load_from(fixture(sql));
  ASSERT_TRUE(loaded) << loaded.error().text();
  // Starts from the defaults because a bad row normally counts as a missing one. Only
  // auto_continued tells the two apart: it is on without a row, yet off when the row holds
  // anything but "1".
  ScriptSettings expected;
  expected.auto_continued = false;  // present but not "1"
  EXPECT_EQ(loaded->settings, expected);

  // The highest revision still loads, and a leading plus sign is accepted as it is for the format
  // number.
  auto good = load_from(fixture("INSERT INTO meta VALUES ('revision', '+255'); INSERT INTO meta VALUES ('language', 'ur');"));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->settings.revision, 255);
  EXPECT_EQ(good->settings.language, Language::Urdu);
}

TEST_F(LoadTest, PerBlockRowsOutOfRangeOrUnknownAreSkipped) {
  auto loaded = load_from(fixture(
      "INSERT INTO blocks VALUES (0, 'action', 'a', '', 0, 0);"
      "INSERT INTO blocks VALUES (1, 'action', 'b', '', 0, 0);"
      "CREATE TABLE tags (pos INTEGER PRIMARY KEY, tag TEXT NOT NULL);"
      "INSERT INTO tags VALUES (0, 'pink'); INSERT INTO tags VALUES (1, 'Pink');"
      "INSERT INTO tags VALUES (7, 'rose'); INSERT INTO tags VALUES (-1, 'rose');"
      "CREATE TABLE story_days (pos INTEGER PRIMARY KEY, day INTEGER NOT NULL);"
      "INSERT INTO story_days VALUES (0, 70000); INSERT INTO story_days VALUES (1, 65535);"
      "CREATE TABLE revisions (pos INTEGER PRIMARY KEY, level INTEGER NOT NULL);"
      "INSERT INTO revisions VALUES (0, 0); INSERT INTO revisions VALUES (1, 300);"
      "CREATE TABLE writing (day TEXT PRIMARY KEY, start INTEGER NOT NULL, finish INTEGER NOT NULL);"
      "INSERT INTO writing VALUES ('2024-01-02', -4, 4294967296); INSERT INTO writing VALUES ('2024-01-01', 3, 9);"
      "CREATE TABLE writing_hours (day TEXT NOT NULL, hour INTEGER NOT NULL, words INTEGER NOT NULL, "
      "PRIMARY KEY (day, hour));"
      "INSERT INTO writing_hours VALUES ('2024-01-01', 5, -5); INSERT INTO writing_hours VALUES ('2024-01-01', 6, 12);"
      "INSERT INTO writing_hours VALUES ('2024-01-01', 24, 1); INSERT INTO writing_hours VALUES ('2023-12-31', 1, 1);"
      "CREATE TABLE vocabulary (rtl INTEGER NOT NULL, keyword TEXT NOT NULL, word TEXT NOT NULL, PRIMARY KEY (rtl, keyword));"
      "INSERT INTO vocabulary VALUES (0, 'Interior', 'IN'); INSERT INTO vocabulary VALUES (0, 'day', 'DAY');"
      "INSERT INTO vocabulary VALUES (0, 'night', '  NITE  ');"));
  ASSERT_TRUE(loaded) << loaded.error().text();
  // The stored name 'pink' stands for Rose. Names are matched by exact case, so 'Pink' leaves
  // block 1 without a tag, and the rows at 7 and -1 have no block to go to.
  EXPECT_EQ(loaded->blocks[0].tag, TagColour::Rose);
  EXPECT_EQ(loaded->blocks[1].tag, std::nullopt);
  // 70000 does not fit in 16 bits and is dropped, not cut down to 4464; 65535 is the highest day
  // that loads.
  EXPECT_EQ(loaded->blocks[0].story_day, std::nullopt);
  EXPECT_EQ(loaded->blocks[1].story_day, 65535);
  // Level 0 is as invalid as 300: both leave the block with no revision.
  EXPECT_EQ(loaded->blocks[0].revision, std::nullopt);
  EXPECT_EQ(loaded->blocks[1].revision, std::nullopt);
  // The hour row for 2023-12-31 has no row in writing, so it does not add a third day. The row for
  // hour 24 is ignored too, as hours run from 0 to 23.
  ASSERT_EQ(loaded->writing.size(), 2u);
  EXPECT_EQ(loaded->writing[0].day, "2024-01-01");  // ordered by day
  EXPECT_EQ(loaded->writing[0].hours[5], 0u);
  EXPECT_EQ(loaded->writing[0].hours[6], 12u);
  // A count outside the unsigned 32-bit range becomes 0 while its day is kept: -4 is below it, and
  // 4294967296 is one above the maximum.
  EXPECT_EQ(loaded->writing[1].start, 0u);
  EXPECT_EQ(loaded->writing[1].finish, 0u);
  Vocabulary vocabulary;
  // Of the three rows only night is left, with the spaces around its word trimmed.
  vocabulary.set(false, Keyword::Night, "NITE");
  EXPECT_EQ(loaded->vocabulary, vocabulary);
}

TEST_F(LoadTest, AlternatesFindTheCurrentWordingAtTheFirstGap) {
  struct Case {
    std::vector<int> ords;
    std::size_t alternate_at;
  };
  // The result is the index of the first ord, in rising order, that is greater than its own index,
  // or the number of rows when there is none. {0, 3, 5} gives 1 because 3 is greater than 1. {-2,
  // 0} gives 2 because -2 is not greater than 0, nor 0 greater than 1.
  const std::vector<Case> cases = {
      {{0, 2}, 1}, {{1, 2}, 0}, {{0, 1}, 2}, {{0, 3, 5}, 1}, {{-2, 0}, 2}, {{}, 0},
  };
  for (const auto& c : cases) {
    std::string sql =
        "INSERT INTO blocks VALUES (0, 'action', 'now', '', 0, 0);"
        "CREATE TABLE alternates (pos INTEGER NOT NULL, ord INTEGER NOT NULL, text TEXT NOT NULL, marks TEXT NOT NULL, "
        "PRIMARY KEY (pos, ord));";
    for (int o : c.ords) sql += "INSERT INTO alternates VALUES (0, " + std::to_string(o) + ", 'alt', '');";
    auto loaded = load_from(fixture(sql));
    ASSERT_TRUE(loaded) << loaded.error().text();
    // A gap or a negative ord never costs an alternate; it only affects where the current wording
    // stands.
    EXPECT_EQ(loaded->blocks[0].alternates.size(), c.ords.size());
    EXPECT_EQ(loaded->blocks[0].alternate_at, c.alternate_at) << ::testing::PrintToString(c.ords);
  }
}

TEST_F(LoadTest, MarksAreFittedToTheirText) {
  auto loaded = load_from(fixture(
      "INSERT INTO title VALUES (0, 'title', 'ab', '0-9:b;5-1:i');"
      "INSERT INTO blocks VALUES (0, 'action', 'aبc', '1-2:b;0-40:i;7-9:u;x', 0, 0);"
      "CREATE TABLE alternates (pos INTEGER NOT NULL, ord INTEGER NOT NULL, text TEXT NOT NULL, marks TEXT NOT NULL, "
      "PRIMARY KEY (pos, ord));"
      "INSERT INTO alternates VALUES (0, 0, 'ب', '1-1:b');"));
  ASSERT_TRUE(loaded) << loaded.error().text();
  // The end 9 is cut to the two bytes of 'ab', and 5-1 is dropped because it runs backwards.
  EXPECT_EQ(loaded->title.fields[0].marks, (std::vector<Mark>{{0, 2, {true, false, false}}}));
  // Offsets count UTF-8 bytes, and the Arabic letter takes bytes 1 and 2 of the four. The end of
  // 1-2 falls inside it and moves out to 3, while 0-40 is cut to 0-4. The range 7-9 lies past the
  // text and 'x' is no mark, so both go. The marks keep their stored order and are not sorted by
  // start.
  EXPECT_EQ(loaded->blocks[0].marks,
            (std::vector<Mark>{{1, 3, {true, false, false}}, {0, 4, {false, true, false}}}));
  // Both ends of 1-1 fall inside the two-byte letter, so the start moves back to 0 and the end on
  // to 2, and the empty range comes to cover the letter.
  EXPECT_EQ(loaded->blocks[0].alternates[0].marks, (std::vector<Mark>{{0, 2, {true, false, false}}}));
}

TEST_F(LoadTest, AWrongStorageClassOrBadUtf8FailsTheWholeLoad) {
  // Add new cases at the end, since the loop knows the one good row by its index. Several tables
  // leave a column without a type on purpose: a TEXT column would turn the integer 5 into '5' and
  // hide the fault. Blobs need no such care, as SQLite does not convert them to suit a column.
  const std::vector<std::string> faults = {
      "INSERT INTO blocks VALUES (0, 'action', 'a', '', 0, 0); CREATE TABLE tags (pos INTEGER PRIMARY KEY, tag); "
      "INSERT INTO tags VALUES (0, 5)",                                            // text as integer
      "INSERT INTO blocks VALUES (0, 'action', x'41', '', 0, 0)",                 // text as blob
      "INSERT INTO blocks VALUES (0, 'action', 'a', '', '1', 0)",                 // '1' becomes an integer...
      "INSERT INTO blocks VALUES (0, 'action', 'a', '', 'yes', 0)",               // ...'yes' stays text
      "INSERT INTO blocks VALUES (0, 'action', 'a', '', 0.5, 0)",                 // real in an integer column
      "INSERT INTO blocks VALUES (0, 'action', CAST(x'ff' AS TEXT), '', 0, 0)",   // not UTF-8
      "INSERT INTO title VALUES (0, 'title', 'x', x'00')",                        // blob marks
      "UPDATE meta SET value = x'31' WHERE key = 'format'",                       // format as a blob
      "INSERT INTO meta VALUES ('language', x'656e')",                           // setting as a blob
      "CREATE TABLE notes (pos INTEGER PRIMARY KEY, note TEXT NOT NULL); INSERT INTO blocks VALUES (0, 'action', "
      "'a', '', 0, 0); INSERT INTO notes VALUES (0, x'00')",
      "CREATE TABLE profiles (pos INTEGER PRIMARY KEY, name TEXT, note TEXT NOT NULL, voice); "
      "INSERT INTO profiles VALUES (0, 'Z', '', 3)",                              // voice as an integer
      "CREATE TABLE profiles (pos INTEGER PRIMARY KEY, name TEXT, note TEXT NOT NULL); "
      "INSERT INTO profiles VALUES (0, NULL, '')",                                // a NULL name
      // Rows for blocks that do not exist are skipped, but only once read whole.
      "CREATE TABLE tags (pos INTEGER PRIMARY KEY, tag); INSERT INTO tags VALUES (7, 5)",
      "CREATE TABLE comments (pos INTEGER NOT NULL, ord INTEGER NOT NULL, quote TEXT NOT NULL, body TEXT NOT NULL, "
      "author TEXT NOT NULL, day TEXT NOT NULL, resolved, PRIMARY KEY (pos, ord)); "
      "INSERT INTO comments VALUES (-1, 0, '', '', '', '', 'no')",
      "CREATE TABLE alternates (pos INTEGER NOT NULL, ord, text TEXT NOT NULL, marks TEXT NOT NULL); "
      "INSERT INTO alternates VALUES (3, 'first', 'alt', '')",
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    const std::string sql = faults[i];
    auto loaded = load_from(fixture(sql));
    if (i == 2) {  // integer affinity turned '1' into 1: a good row
      EXPECT_TRUE(loaded) << sql;
      continue;
    }
    ASSERT_FALSE(loaded) << sql;
    EXPECT_EQ(loaded.error().kind, StoreError::Kind::Sqlite) << sql;
    EXPECT_FALSE(loaded.error().text().empty());
  }
}

TEST_F(LoadTest, MissingTitleOrBlocksTableIsAnEngineError) {
  // The file is built by hand because fixture would create the title table. The format row is
  // valid, so the load gets past that check and fails on the missing table.
  TempDir d;
  const auto path = d.file("x.qirt");
  {
    RawDb raw(path);
    raw.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL); INSERT INTO meta VALUES ('format', '1');"
             "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, kind TEXT NOT NULL, text TEXT NOT NULL, "
             "marks TEXT NOT NULL, dual INTEGER NOT NULL, page_break INTEGER NOT NULL);");
  }
  auto loaded = load_from(path);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().kind, StoreError::Kind::Sqlite);
  EXPECT_EQ(loaded.error().text(), "no such table: title");
}

}  // namespace
}  // namespace qirt::store
