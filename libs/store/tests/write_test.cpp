/*
 * Checks that writing a script puts each field into the right table, and that a write replaces
 * what was there before as a whole. A helper opens the file, runs the write in a transaction and
 * closes it again; the results are then read with plain SQL. Most tests start from an empty
 * script, the shared sample that uses every field, or a small script made on the spot. The last
 * one makes a write fail in the middle and looks at what remains.
 */
#include "qirt/store/write.hpp"

#include <gtest/gtest.h>

#include "qirt/store/schema.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::RawDb;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// The write is many separate statements, so it runs inside a transaction. The connection closes on
// return, before a test opens its raw one.
void write_file(const std::string& path, const Script& script) {
  auto db = open_for_write(path);
  ASSERT_TRUE(db) << db.error().text();
  auto written = in_transaction(*db, [&] { return write_tables(*db, script); });
  ASSERT_TRUE(written) << written.error().text();
}

// Leaves out meta, which has rows even for an empty script. A table for a new field has to be
// added to this list, or leftovers in it would go unnoticed.
std::int64_t rows_outside_meta(RawDb& raw) {
  std::int64_t total = 0;
  for (const char* t : {"title", "blocks", "notes", "tags", "bookmarks", "story_days", "revisions",
                        "scene_numbers", "profiles", "vocabulary", "writing", "writing_hours", "page_locks",
                        "alternates", "comments"})
    total += std::stoll(raw.one(std::string("SELECT count(*) FROM ") + t));
  return total;
}

TEST(WriteTables, EmptyScriptWritesTheFourteenMetaRowsOnly) {
  TempDir dir;
  const auto path = dir.file("a.qirt");
  write_file(path, Script{});
  RawDb raw(path);
  // Ordered by rowid to see the rows in the order they were written.
  const auto meta = raw.rows("SELECT key, value FROM meta ORDER BY rowid");
  ASSERT_EQ(meta.size(), 14u);
  const Rows expected = {{"format", "1"},        {"language", "en"},        {"numerals", "western"},
                         {"paper", "letter"},    {"scene_numbers", "0"},    {"auto_continued", "1"},
                         {"revision", "0"},      {"mark_revisions", "0"},   {"episode_header", "0"},
                         {"scene_per_page", "0"}, {"urdu_face", "gulzar"},  {"urdu_spacing", "normal"},
                         {"urdu_format", "screenplay"}};
  // Thirteen rows have fixed values. The fourteenth is the time of saving, which changes with each
  // run, so it is checked separately and just against a lower bound.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(meta[i], expected[i]);
  EXPECT_EQ(meta[13][0], "saved_at");
  EXPECT_GT(std::stoll(meta[13][1]), 1700000000);
  EXPECT_EQ(rows_outside_meta(raw), 0);
}

TEST(WriteTables, EveryFieldLandsInItsTable) {
  TempDir dir;
  const auto path = dir.file("a.qirt");
  write_file(path, testing::full_script());
  RawDb raw(path);
  EXPECT_EQ(raw.one("SELECT value FROM meta WHERE key = 'format'"), "1");  // even with alternates
  EXPECT_EQ(raw.one("SELECT value FROM meta WHERE key = 'language'"), "bilingual");
  EXPECT_EQ(raw.one("SELECT value FROM meta WHERE key = 'revision'"), "200");
  EXPECT_EQ(raw.one("SELECT value FROM meta WHERE key = 'urdu_spacing'"), "looser");
  // "0" and "NULL" in the size column are different answers: a size that was set to 0 and one that
  // was not set.
  EXPECT_EQ(raw.rows("SELECT pos, key, marks, size, align, hidden FROM title ORDER BY pos"),
            (Rows{{"0", "title", "0-4:b", "24", "center", "0"},
                  {"1", "credit", "", "NULL", "NULL", "1"},
                  {"2", "author", "0-5:iu", "0", "end", "0"}}));
  EXPECT_EQ(raw.rows("SELECT pos, kind, marks, dual, page_break FROM blocks WHERE pos < 3 ORDER BY pos"),
            (Rows{{"0", "scene_heading", "", "0", "1"},
                  {"1", "action", "0-4:b;2-9:iu;4-4:", "0", "0"},
                  {"2", "character", "", "1", "0"}}));
  EXPECT_EQ(raw.one("SELECT count(*) FROM blocks"), "9");
  EXPECT_EQ(raw.rows("SELECT pos, note FROM notes"), (Rows{{"0", "rain outside"}}));
  EXPECT_EQ(raw.rows("SELECT pos, tag FROM tags ORDER BY pos"), (Rows{{"0", "violet"}, {"2", "rose"}}));
  EXPECT_EQ(raw.rows("SELECT pos FROM bookmarks"), (Rows{{"0"}}));
  EXPECT_EQ(raw.rows("SELECT pos, day FROM story_days ORDER BY pos"), (Rows{{"0", "65535"}, {"2", "0"}}));
  // Limited to one block because the last six blocks carry a revision too.
  EXPECT_EQ(raw.one("SELECT level FROM revisions WHERE pos = 1"), "255");
  EXPECT_EQ(raw.rows("SELECT pos, label FROM scene_numbers ORDER BY pos"), (Rows{{"0", "12A"}, {"2", ""}}));
  EXPECT_EQ(raw.rows("SELECT pos, label, continued FROM page_locks"), (Rows{{"0", "12", "1"}}));
  EXPECT_EQ(raw.rows("SELECT pos, ord, body, author, day, resolved FROM comments ORDER BY pos, ord"),
            (Rows{{"1", "0", "slower?", "Ali", "2024-03-09", "0"}, {"1", "1", "fixed", "Nadia", "2024-03-10", "1"}}));
  // The gaps in ord show where the current wording stands: 0 and 2 leave place 1 to it in block 1,
  // a lone 1 leaves place 0 in block 2, and 0 and 1 put it last in block 8.
  EXPECT_EQ(raw.rows("SELECT pos, ord, text, marks FROM alternates ORDER BY pos, ord"),
            (Rows{{"1", "0", "She opens the door.", "4-9:u"},
                  {"1", "2", "The door opens.", ""},
                  {"2", "1", "ZARA (V.O.)", ""},
                  {"8", "0", "a", ""},
                  {"8", "1", "b", "0-1:biu"}}));
  // Several other names share one column, separated by line breaks. A profile without any has an
  // empty string, while a missing voice is NULL.
  EXPECT_EQ(raw.rows("SELECT pos, name, also, voice FROM profiles ORDER BY pos"),
            (Rows{{"0", "ZARA", "Z\nزارا", "voice-123"}, {"1", "ALI", "", "NULL"}}));
  EXPECT_EQ(raw.rows("SELECT rtl, keyword, word FROM vocabulary ORDER BY rowid"),
            (Rows{{"0", "interior", "INSIDE"}, {"0", "continued", "(MORE OF)"}, {"1", "cut_to", "کٹ"}}));
  EXPECT_EQ(raw.rows("SELECT day, start, finish FROM writing ORDER BY day"),
            (Rows{{"2024-03-09", "100", "4294967295"}, {"2024-03-10", "7", "7"}}));
  // Only hours with words get a row, so the second day, which has none, does not appear here.
  EXPECT_EQ(raw.rows("SELECT day, hour, words FROM writing_hours ORDER BY day, hour"),
            (Rows{{"2024-03-09", "0", "5"}, {"2024-03-09", "23", "4294967295"}}));
}

TEST(WriteTables, WritingTwiceLeavesOneWritesRowsAndDropsOldTables) {
  TempDir dir;
  const auto path = dir.file("a.qirt");
  write_file(path, testing::full_script());
  {
    RawDb raw(path);
    // Tables with these two names must be gone after the next write, even though a script has
    // nothing to put in them.
    raw.exec("CREATE TABLE beats (x); CREATE TABLE acts (y);");
  }
  Script small;
  small.blocks.push_back(Block::make(BlockKind::Action, "only"));
  write_file(path, small);
  RawDb raw(path);
  EXPECT_EQ(raw.rows("SELECT pos, kind, text, marks, dual, page_break FROM blocks"),
            (Rows{{"0", "action", "only", "", "0", "0"}}));
  // The full sample filled all these tables, so a total of 1, the single block, proves that each
  // was emptied first.
  EXPECT_EQ(rows_outside_meta(raw), 1);
  EXPECT_EQ(raw.one("SELECT count(*) FROM sqlite_master WHERE name IN ('beats', 'acts')"), "0");
}

TEST(WriteTables, DuplicateWritingDaysMergeLaterOverEarlier) {
  TempDir dir;
  const auto path = dir.file("a.qirt");
  Script s;
  WritingDay a;
  a.day = "2024-01-01";
  a.start = 1;
  a.hours[3] = 30;
  a.hours[4] = 40;
  // Same day as the first entry, so both fall on one key and have to be merged.
  WritingDay b = a;
  b.start = 2;
  b.hours[3] = 0;
  b.hours[4] = 44;
  WritingDay empty;
  empty.day = "2024-01-02";
  s.writing = {a, b, empty};
  write_file(path, s);
  RawDb raw(path);
  EXPECT_EQ(raw.rows("SELECT day, start FROM writing ORDER BY day"), (Rows{{"2024-01-01", "2"}, {"2024-01-02", "0"}}));
  // Hours with 0 words are not written, so the later entry's 0 at hour 3 leaves the earlier 30 in
  // place, while its 44 replaces 40 at hour 4. The start, in contrast, is simply that of the later
  // entry.
  EXPECT_EQ(raw.rows("SELECT hour, words FROM writing_hours ORDER BY hour"), (Rows{{"3", "30"}, {"4", "44"}}));
}

TEST(WriteTables, FailureInsideTheTransactionLeavesTheFileAsItWas) {
  TempDir dir;
  const auto path = dir.file("a.qirt");
  write_file(path, testing::full_script());
  {
    RawDb raw(path);
    // Only one profile may be stored: the second insert fails half-way through the write.
    raw.exec("DELETE FROM profiles; CREATE UNIQUE INDEX one_profile ON profiles (length(name) > 0)");
  }
  auto db = open_for_write(path);
  ASSERT_TRUE(db);
  auto written = in_transaction(*db, [&] { return write_tables(*db, Script{}); });
  ASSERT_TRUE(written);  // an empty script writes no profile
  Script again = testing::full_script();
  written = in_transaction(*db, [&] { return write_tables(*db, again); });
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().text(), "UNIQUE constraint failed: index 'one_profile'");
  // A failed write must also end its transaction, or the next one on this connection could not
  // begin.
  EXPECT_FALSE(db->in_transaction());
  RawDb raw(path);
  // Zero blocks is what the empty script left. Any of the sample's nine blocks here would mean
  // that part of the failed write was kept.
  EXPECT_EQ(raw.one("SELECT count(*) FROM blocks"), "0");
}

}  // namespace
}  // namespace qirt::store
