/*
 * Pins down the text and table formats the store keeps on disk, and how opening a file for writing
 * creates, upgrades or refuses it. The first tests are pure conversions: marks to text and back,
 * marks fitted to a string, stored names and decimal numbers. The later ones build a file in a
 * temporary folder with plain SQL, let open_for_write work on it, then look at the result through
 * a second raw connection. Inner blocks close one connection before the next one opens, so the
 * checks see what really reached the disk.
 */
#include "qirt/store/schema.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "qirt/store/file.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::RawDb;
using testing::TempDir;

// The three flags follow the order b, i, u, the same letters and order the text form writes. Left
// out, they give a mark with no emphasis.
Mark mark(std::size_t s, std::size_t e, bool b = false, bool i = false, bool u = false) {
  return Mark{s, e, Emphasis{b, i, u}};
}

// Entries are joined with ';' and neither sorted nor merged: 1-2 stays ahead of 0-1. The colon is
// written even when no letters follow it, as in "3-9:", and the reader needs it, since "3-7" alone
// is dropped.
TEST(MarksText, WritesEachMarkInListOrder) {
  EXPECT_EQ(marks_to_text({}), "");
  EXPECT_EQ(marks_to_text({mark(0, 5, true), mark(7, 12, false, true, true)}), "0-5:b;7-12:iu");
  EXPECT_EQ(marks_to_text({mark(3, 9)}), "3-9:");
  EXPECT_EQ(marks_to_text({mark(1, 2, true, true, true), mark(0, 1, true)}), "1-2:biu;0-1:b");
}

// Each entry between semicolons stands or falls alone, so one damaged entry does not cost the
// others.
TEST(MarksText, ReadsEntriesAndDropsTheOnesThatDoNotParse) {
  struct Case {
    std::string text;
    std::vector<Mark> marks;
  };
  // The reader checks form, not sense. "5-2:" is kept although it is reversed, since ranges are
  // fit_marks's concern. One leading '+' per number is accepted, a space or '-' is not, and a
  // number too large for 64 bits drops its entry. After the first colon, repeated and unknown
  // letters are ignored: "xyzub" gives b and u, and "b:i" gives b and i because the second colon
  // counts as one more unknown letter.
  const std::vector<Case> cases = {
      {"", {}},
      {"0-5:b;7-12:iu", {mark(0, 5, true), mark(7, 12, false, true, true)}},
      {"0-5:b;;x;7-12:iu", {mark(0, 5, true), mark(7, 12, false, true, true)}},
      {"5-2:", {mark(5, 2)}},
      {"+3-+7:bb", {mark(3, 7, true)}},
      {"-3-7:b", {}},
      {"3-7", {}},
      {" 3-7:b", {}},
      {"3-7:xyzub", {mark(3, 7, true, false, true)}},
      {"3:b", {}},
      {"-:b", {}},
      {"3-:b", {}},
      {"99999999999999999999-1:b", {}},
      {"1-2:b:i", {mark(1, 2, true, true)}},
      {"0-1:b;", {mark(0, 1, true)}},
  };
  for (const auto& c : cases) EXPECT_EQ(marks_from_text(c.text), c.marks) << c.text;
}

// The list holds an empty mark, a reversed one and one ending at the largest 64-bit unsigned
// value. All three must come back equal, so neither direction may tidy up or clamp.
TEST(MarksText, RoundTripsAnyList) {
  const std::vector<Mark> marks = {mark(0, 0), mark(10, 3, true), mark(4, 18446744073709551615ull, false, false, true)};
  EXPECT_EQ(marks_from_text(marks_to_text(marks)), marks);
}

TEST(FitMarks, ClipsToTheTextAndSnapsToCharacters) {
  // Marks count bytes, not characters: a is byte 0, the Arabic letter 1 and 2, the space 3 and c
  // 4, so the length is 5 and offset 2 falls inside a character.
  const std::string text = "aب c";  // 'ب' is bytes 1 and 2
  struct Case {
    Mark in;
    std::optional<Mark> out;
  };
  // Snapping moves outwards: a start of 2 goes back to 1 and an end of 2 goes on to 3, so a
  // character is never cut. The two cases past the end differ on purpose: 7-9 covered something
  // and has nothing left, so it disappears, while 9-9 was empty already and is moved to 5-5.
  const std::vector<Case> cases = {
      {mark(0, 5, true), mark(0, 5, true)},
      {mark(0, 99, true), mark(0, 5, true)},
      {mark(2, 3), mark(1, 3)},        // starts inside ب: widened to cover it
      {mark(0, 2), mark(0, 3)},        // ends inside ب
      {mark(5, 2), std::nullopt},      // reversed
      {mark(7, 9), std::nullopt},      // wholly past the end
      {mark(5, 5), mark(5, 5)},        // empty at the end is harmless
      {mark(9, 9), mark(5, 5)},
  };
  for (const auto& c : cases) {
    // Marks are fitted one at a time, so a failure message can name the mark that caused it.
    const auto fitted = fit_marks({c.in}, text);
    if (c.out) {
      // This must stop the test on a wrong size, because the next line reads element 0.
      ASSERT_EQ(fitted.size(), 1u) << c.in;
      EXPECT_EQ(fitted[0], *c.out) << c.in;
    } else {
      EXPECT_TRUE(fitted.empty()) << c.in;
    }
  }
}

// The first argument is the number of other wordings, the second the place of the current one
// among them all. With 3 others there are places 0 to 3; when the current wording has place 1, the
// others get 0, 2 and 3. A place beyond the end, such as 99, counts as last, which leaves 0, 1 and
// 2.
TEST(AlternateOrds, SkipTheCurrentWordingsPlace) {
  EXPECT_EQ(alternate_ords(3, 1), (std::vector<std::int64_t>{0, 2, 3}));
  EXPECT_EQ(alternate_ords(3, 0), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(alternate_ords(3, 3), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(alternate_ords(3, 99), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(alternate_ords(2, 1), (std::vector<std::int64_t>{0, 2}));
  EXPECT_TRUE(alternate_ords(0, 5).empty());
}

// These names are written into files, so changing one would make existing files unreadable.
// Matching is exact: a capital letter, a trailing space or another spelling gives nullopt, not a
// near match.
TEST(StoredNames, RoundTripAndReadExactNamesOnly) {
  // Going through the whole list of kinds also catches two kinds sharing one key, since the second
  // would then read back as the first.
  for (BlockKind k : all_block_kinds) EXPECT_EQ(block_kind_from_key(key_of(k)), k);
  EXPECT_EQ(key_of(BlockKind::SceneHeading), "scene_heading");
  EXPECT_EQ(key_of(BlockKind::Centered), "centered");
  EXPECT_EQ(block_kind_from_key("Action"), std::nullopt);
  EXPECT_EQ(block_kind_from_key("note"), std::nullopt);
  EXPECT_EQ(key_of(TagColour::Rose), "rose");
  EXPECT_EQ(key_of(TagColour::Violet), "violet");
  EXPECT_EQ(key_of(Language::English), "en");
  EXPECT_EQ(language_from_key("bilingual"), Language::Bilingual);
  EXPECT_EQ(language_from_key("EN"), std::nullopt);
  EXPECT_EQ(key_of(Paper::UsLetter), "letter");
  EXPECT_EQ(paper_from_key("a4"), Paper::A4);
  EXPECT_EQ(key_of(UrduFace::NotoNastaliq), "noto_nastaliq");
  EXPECT_EQ(spacing_from_key("looser"), Spacing::Looser);
  EXPECT_EQ(spacing_from_key("loose "), std::nullopt);
  EXPECT_EQ(format_from_key("drama"), Format::Drama);
  EXPECT_EQ(numerals_from_key("urdu"), Numerals::Urdu);
  EXPECT_EQ(align_from_key("center"), Align::Center);
  EXPECT_EQ(align_from_key("centre"), std::nullopt);
}

// One sign is allowed and the whole string must be digits after it, so spaces, exponents and hex
// prefixes are refused.
TEST(StoredNumbers, SignedAndUnsignedDecimal) {
  EXPECT_EQ(parse_i64("2"), 2);
  EXPECT_EQ(parse_i64("+2"), 2);
  EXPECT_EQ(parse_i64("-1"), -1);
  // The lowest value has no positive counterpart in 64 bits, so a parser that read the digits
  // first and negated afterwards would fail here.
  EXPECT_EQ(parse_i64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(parse_i64("9223372036854775807"), INT64_MAX);
  // 9223372036854775808 is one above INT64_MAX and must be refused, not wrapped round to a
  // negative number.
  for (const char* bad : {"", "+", "-", "x", " 7", "7 ", "9223372036854775808", "1e3", "--1", "0x10"})
    EXPECT_EQ(parse_i64(bad), std::nullopt) << bad;
  EXPECT_EQ(parse_u64("+255"), 255u);
  // The unsigned parser takes '+' but no minus; accepting it could turn -1 into a huge offset.
  EXPECT_EQ(parse_u64("-1"), std::nullopt);
}

TEST(OpenForWrite, CreatesEveryTableWithTheFullSnapshotsShape) {
  TempDir dir;
  const auto path = dir.file("new.qirt");
  {
    auto db = open_for_write(path);
    ASSERT_TRUE(db) << db.error().text();
  }
  RawDb raw(path);
  // The rowid order of sqlite_master is the order in which the tables were created, so this checks
  // order as well as names. sqlite_sequence is left out because SQLite adds it by itself for
  // AUTOINCREMENT.
  EXPECT_EQ(raw.one("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                    "AND name != 'sqlite_sequence' ORDER BY rowid)"),
            "meta,title,blocks,notes,tags,bookmarks,story_days,revisions,scene_numbers,profiles,vocabulary,"
            "writing,writing_hours,page_locks,alternates,comments,snapshots,episodes");
  EXPECT_EQ(raw.one("SELECT group_concat(name, ',') FROM pragma_table_info('snapshots')"),
            "id,created,label,script,kind,words,hash,episode");
  // Write-ahead logging is recorded in the database file and would show up on this new connection.
  // The answer "delete" means the script stays a single file once it is closed.
  EXPECT_EQ(raw.one("PRAGMA journal_mode"), "delete");
}

// The fixture has title without size, align and hidden, profiles without also and voice, snapshots
// without its last four columns and episodes without hash. One open must add them all.
TEST(OpenForWrite, MigratesOlderTablesAndKeepsTheirRows) {
  TempDir dir;
  const auto path = dir.file("old.qirt");
  {
    RawDb raw(path);
    raw.exec(
        "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, kind TEXT NOT NULL, text TEXT NOT NULL, marks TEXT NOT NULL, "
        "dual INTEGER NOT NULL, page_break INTEGER NOT NULL);"
        "CREATE TABLE title (pos INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL, marks TEXT NOT NULL);"
        "INSERT INTO title VALUES (0, 'title', 'Old', '');"
        "CREATE TABLE profiles (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, note TEXT NOT NULL);"
        "INSERT INTO profiles VALUES (0, 'ZARA', '');"
        "CREATE TABLE snapshots (id INTEGER PRIMARY KEY AUTOINCREMENT, created INTEGER NOT NULL, "
        "label TEXT NOT NULL, script BLOB NOT NULL);"
        "INSERT INTO snapshots (created, label, script) VALUES (5, 'v', x'00');"
        "CREATE TABLE episodes (pos INTEGER PRIMARY KEY, id INTEGER NOT NULL, script BLOB NOT NULL);");
  }
  {
    auto db = open_for_write(path);
    ASSERT_TRUE(db) << db.error().text();
  }
  RawDb raw(path);
  // Old rows take the defaults of the added columns: NULL where nothing was chosen, and 0 for the
  // hidden flag.
  EXPECT_EQ(raw.rows("SELECT key, value, marks, size, align, hidden FROM title"),
            (std::vector<std::vector<std::string>>{{"title", "Old", "", "NULL", "NULL", "0"}}));
  EXPECT_EQ(raw.rows("SELECT name, also, voice FROM profiles"),
            (std::vector<std::vector<std::string>>{{"ZARA", "", "NULL"}}));
  // A snapshot from before kinds existed becomes a named one of episode 0. Its word count is -1,
  // which no real count can be.
  EXPECT_EQ(raw.rows("SELECT id, kind, words, hash, episode FROM snapshots"),
            (std::vector<std::vector<std::string>>{{"1", "named", "-1", "0", "0"}}));
  EXPECT_EQ(raw.one("SELECT group_concat(name, ',') FROM pragma_table_info('episodes')"), "pos,id,script,hash");
}

// An upgrade that stops part-way must not leave a file with some of its new
// columns: the title's size without its hidden flag would no longer load.
TEST(OpenForWrite, AnUpgradeThatFailsPartWayAddsNoColumn) {
  TempDir dir;
  const auto path = dir.file("half.qirt");
  {
    RawDb raw(path);
    raw.exec(
        "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, kind TEXT NOT NULL, text TEXT NOT NULL, marks TEXT NOT NULL, "
        "dual INTEGER NOT NULL, page_break INTEGER NOT NULL);"
        "CREATE TABLE title (pos INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL, marks TEXT NOT NULL);"
        // A table that cannot be altered makes the profiles step fail after the title steps.
        "CREATE VIRTUAL TABLE profiles USING fts5(name, note);");
  }
  EXPECT_FALSE(open_for_write(path));
  RawDb raw(path);
  // The title table was altered before profiles failed, so finding just the four old columns shows
  // that the steps share one transaction.
  EXPECT_EQ(raw.one("SELECT group_concat(name, ',') FROM pragma_table_info('title')"), "pos,key,value,marks");
}

TEST(OpenForWrite, RefusesAnotherProgramsDatabaseAndLeavesItAlone) {
  TempDir dir;
  const auto path = dir.file("other.db");
  {
    RawDb raw(path);
    raw.exec("CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('x');");
  }
  // Comparing bytes also catches changes that a query would not show, such as a new journal mode
  // in the file header.
  const auto before = testing::read_bytes(path);
  auto db = open_for_write(path);
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind, StoreError::Kind::NotAScript);
  EXPECT_EQ(testing::read_bytes(path), before);
}

TEST(OpenForWrite, NonDatabaseFileFailsWithTheEnginesMessage) {
  TempDir dir;
  const auto path = dir.file("notes.qirt");
  // SQLite does not read the header until the first access, so the failure comes from a later
  // statement, not from opening the file. It is reported as a Sqlite error, unlike a valid
  // database that holds something else.
  testing::write_bytes(path, std::vector<std::uint8_t>(2048, 'x'));
  auto db = open_for_write(path);
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind, StoreError::Kind::Sqlite);
  EXPECT_EQ(db.error().text(), "file is not a database");
}

TEST(OpenForWrite, PathsAreFileNamesNeverUris) {
  TempDir dir;
  const auto cwd = std::filesystem::current_path();
  // The names have to be relative: with a folder in front, they would no longer start with "file:"
  // or ":memory:", and SQLite would not treat them specially.
  std::filesystem::current_path(dir.path());
  for (const std::string name : {"file:x.qirt?mode=memory", ":memory:", "file:y.qirt"}) {
    auto db = open_for_write(name);
    ASSERT_TRUE(db) << name << ": " << db.error().text();
    // Read as a URI or as the in-memory name, these would open without error and store nothing on
    // disk, so a successful open proves little without this check.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  }
  Script script;
  script.blocks.push_back(Block::make(BlockKind::Action, "on disk"));
  // Saving and loading must agree on the rule too, or a script would be written under one name and
  // looked for under another.
  ASSERT_TRUE(save_file("file:z.qirt?mode=memory", script, std::nullopt));
  EXPECT_EQ(*load_script("file:z.qirt?mode=memory"), script);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "file:z.qirt?mode=memory"));
  // The working directory belongs to the whole process, and the temporary folder is deleted when
  // the test ends, so later tests need the old one back.
  std::filesystem::current_path(cwd);
}

TEST(Introspection, TablesAndColumns) {
  auto db = open_memory();
  ASSERT_TRUE(db);
  // The schema for script images has the script tables but no snapshots, which gives one present
  // and one absent table to ask about.
  ASSERT_TRUE(exec(*db, image_schema));
  EXPECT_TRUE(*table_exists(*db, "meta"));
  EXPECT_FALSE(*table_exists(*db, "snapshots"));
  // The name must be treated as data. The last check of the test confirms that meta is still there
  // afterwards.
  EXPECT_FALSE(*table_exists(*db, "meta'; DROP TABLE meta; --"));
  EXPECT_TRUE(*column_exists(*db, "title", "hidden"));
  EXPECT_FALSE(*column_exists(*db, "title", "colour"));
  // Asking for a column of a table that does not exist is answered with false, not with an error.
  EXPECT_FALSE(*column_exists(*db, "nosuch", "pos"));
  EXPECT_TRUE(*table_exists(*db, "meta"));
}

}  // namespace
}  // namespace qirt::store
