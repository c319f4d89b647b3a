/*
 * Checks how saved versions of a script are added, listed, loaded, renamed, deleted and put back
 * in the snapshots table of its file. The fixture saves a small script first, and each call then
 * takes the path and opens the file anew, so nothing but the file carries state between calls.
 * Named versions are always added, while automatic ones depend on the newest version of the same
 * episode and are trimmed to ten. Further tests use files with older table layouts, a missing path
 * and an insert that is made to fail.
 */
#include "qirt/store/versions.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "qirt/store/file.hpp"
#include "qirt/store/hash.hpp"
#include "qirt/store/write.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::RawDb;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// A script of one action block. Its text decides equality and the word count, so "one two three"
// counts 3.
Script words(const std::string& text) {
  Script s;
  s.blocks.push_back(Block::make(BlockKind::Action, text));
  return s;
}

class VersionsTest : public ::testing::Test {
 protected:
  // The versions live inside the script file, so one has to exist before a test can add any.
  void SetUp() override { ASSERT_TRUE(save_file(path, words("current text"), std::nullopt)); }
  // Labels come back newest first, as the list gives them. EXPECT is used because ASSERT cannot
  // stand in a function that returns a value; the check below keeps a failed list from being read.
  std::vector<std::string> labels(std::int64_t episode) {
    std::vector<std::string> out;
    const auto list = list_versions(path, episode);
    EXPECT_TRUE(list);
    if (list) {
      for (const auto& v : *list) out.push_back(v.label);
    }
    return out;
  }
  TempDir dir;
  // Initialised from dir, so it has to be declared after it.
  std::string path = dir.file("script.qirt");
};

TEST_F(VersionsTest, AddingListingAndLoading) {
  // The creation time is taken inside the call, so it can only be bracketed between a reading
  // before and one after.
  const auto before = now_seconds();
  auto id = add_named_version(path, words("one two three"), "first", 0);
  ASSERT_TRUE(id) << id.error().text();
  auto list = list_versions(path, 0);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  const VersionInfo& v = (*list)[0];
  EXPECT_EQ(v.id, *id);
  EXPECT_EQ(v.label, "first");
  EXPECT_EQ(v.kind, VersionKind::Named);
  EXPECT_EQ(v.words, 3u);
  EXPECT_GE(v.created, before);
  EXPECT_LE(v.created, now_seconds());
  EXPECT_EQ(*load_version(path, *id), words("one two three"));
  RawDb raw(path);
  // SQLite integers are signed, so the hash is compared after the cast to int64_t and may appear
  // as a negative number.
  EXPECT_EQ(raw.one("SELECT hash FROM snapshots"),
            std::to_string(static_cast<std::int64_t>(content_hash(words("one two three")))));
  EXPECT_EQ(load_version(path, 999).error().kind, StoreError::Kind::Sqlite);
}

TEST_F(VersionsTest, AutomaticVersionsAreSkippedWhenUnchanged) {
  ASSERT_TRUE(add_named_version(path, words("same"), "named", 0));
  for (VersionKind kind : {VersionKind::Daily, VersionKind::Export, VersionKind::Restore}) {
    auto skipped = add_version(path, words("same"), "auto", 0, kind);
    // Two layers: the call succeeded, and the optional inside is empty because nothing was added.
    // A skip is not an error.
    ASSERT_TRUE(skipped);
    EXPECT_FALSE(*skipped) << kind;
  }
  // The writing tallies are not content.
  Script tallied = words("same");
  // The script now differs from the stored one in its writing days, yet it must still count as
  // unchanged, or each writing session would look like new content.
  tallied.writing.push_back(WritingDay{"2024-01-01", {}, 1, 2});
  EXPECT_FALSE(*add_version(path, tallied, "auto", 0, VersionKind::Export));
  // A named version is never skipped; other episodes compare with their own newest.
  EXPECT_TRUE(add_named_version(path, words("same"), "again", 0));
  EXPECT_TRUE(*add_version(path, words("same"), "other episode", 4, VersionKind::Daily));
  EXPECT_TRUE(*add_version(path, words("changed"), "auto", 0, VersionKind::Daily));
  // Of the automatic attempts on episode 0 just "changed" was added, and it carries the label
  // "auto". The one for episode 4 is not in this list.
  EXPECT_EQ(labels(0), (std::vector<std::string>{"auto", "again", "named"}));
}

TEST_F(VersionsTest, TrimmingKeepsTheNewestTenAutomaticVersionsPerEpisode) {
  ASSERT_TRUE(add_named_version(path, words("n1"), "n1", 3));
  ASSERT_TRUE(add_version(path, words("other"), "e4", 4, VersionKind::Daily));
  for (int i = 0; i < 12; ++i) {
    // The kinds take turns so that the limit is shown to cover all automatic versions together and
    // not ten of each kind.
    const VersionKind kind = i % 3 == 0 ? VersionKind::Daily : i % 3 == 1 ? VersionKind::Export : VersionKind::Restore;
    ASSERT_TRUE(*add_version(path, words("auto " + std::to_string(i)), "a" + std::to_string(i), 3, kind));
    if (i == 5) {
      ASSERT_TRUE(add_named_version(path, words("n2"), "n2", 3));
    }
  }
  // Twelve automatic versions went in, so a0 and a1 are gone. The ten left plus n1 and n2 make
  // twelve rows; n1 is older than all of them and still survives, since named versions are neither
  // counted nor removed.
  EXPECT_EQ(labels(3), (std::vector<std::string>{"a11", "a10", "a9", "a8", "a7", "a6", "n2", "a5", "a4", "a3", "a2", "n1"}));
  EXPECT_EQ(labels(4), (std::vector<std::string>{"e4"}));
}

TEST_F(VersionsTest, TheDailyVersionRecordsTheFileAsStoredOncePerDay) {
  // The last argument is the moment the day began. A daily version created at or after it means
  // that today's is already there.
  const std::int64_t today = now_seconds() - 3600;
  auto first = add_daily_version(path, 0, "morning", today);
  ASSERT_TRUE(first) << first.error().text();
  ASSERT_TRUE(*first);
  // The first star unwraps the result, the second the optional id. The content is what the file
  // holds, since no script is passed in.
  EXPECT_EQ(*load_version(path, **first), words("current text"));
  // Again today: nothing, even after a change.
  ASSERT_TRUE(save_file(path, words("edited"), std::nullopt));
  EXPECT_FALSE(*add_daily_version(path, 0, "later", today));
  // Tomorrow: a new row, unless the content equals the newest version.
  const std::int64_t tomorrow = now_seconds() + 1;
  auto next = add_daily_version(path, 0, "next day", tomorrow);
  ASSERT_TRUE(next && *next);
  EXPECT_EQ(*load_version(path, **next), words("edited"));
  // By the clock a new day has begun again, but the file still says "edited" like the newest
  // version, so the content rule is what stops this one.
  EXPECT_FALSE(*add_daily_version(path, 0, "unchanged", now_seconds() + 2));
}

TEST_F(VersionsTest, TheDailyVersionOfAnotherEpisodeComesFromItsImage) {
  auto image = episode_image(words("episode one"));
  ASSERT_TRUE(image);
  // Episode 1 is stored as an image, while episode 2 is the open one, whose text is in the file's
  // own blocks. A daily version must take its text from the right place for each.
  StoredSerial serial{{EpisodeImage::make(1, *image)}, {}, 2, 3};
  ASSERT_TRUE(save_file(path, words("episode two"), serial));
  auto one = add_daily_version(path, 1, "ep1", 0);
  ASSERT_TRUE(one && *one) << (one ? "" : one.error().text());
  EXPECT_EQ(*load_version(path, **one), words("episode one"));
  // With a day starting at 0 any earlier version would count as today's. This one is still added,
  // so episode 1's version does not block episode 2.
  auto two = add_daily_version(path, 2, "ep2", 0);
  ASSERT_TRUE(two && *two);
  EXPECT_EQ(*load_version(path, **two), words("episode two"));
  // No episode 7 is stored, so there is nothing to record; that is a success with no id, and no
  // row is left behind.
  auto none = add_daily_version(path, 7, "ep7", 0);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  EXPECT_TRUE(list_versions(path, 7)->empty());
}

TEST_F(VersionsTest, RenamingMakesAVersionNamedAndSafeFromTrimming) {
  auto daily = add_version(path, words("keep me"), "auto", 0, VersionKind::Daily);
  ASSERT_TRUE(daily && *daily);
  ASSERT_TRUE(rename_version(path, **daily, "kept"));
  // Renaming an id that does not exist succeeds and changes nothing.
  ASSERT_TRUE(rename_version(path, 12345, "nobody"));
  // Eleven exports follow, one more than the limit. The oldest export goes and ten stay, and with
  // the renamed version that makes 11 rows; had it still counted as automatic, there would be 10.
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(add_version(path, words(std::to_string(i)), "x", 0, VersionKind::Export));
  const auto list = *list_versions(path, 0);
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list.back().label, "kept");
  EXPECT_EQ(list.back().kind, VersionKind::Named);
}

TEST_F(VersionsTest, DeletingAndPuttingBackRestoresTheSameRow) {
  auto id = add_version(path, words("gone and back"), "v", 0, VersionKind::Restore);
  ASSERT_TRUE(id && *id);
  // A newer version is added so that the deleted row has a place to return to: it must come back
  // behind this one, not at the top.
  ASSERT_TRUE(add_named_version(path, words("newer"), "newer", 0));
  const auto listed = *list_versions(path, 0);
  // Deleting hands back the whole row, which is all that undo needs later.
  auto deleted = delete_version(path, **id);
  ASSERT_TRUE(deleted) << deleted.error().text();
  EXPECT_EQ(deleted->label, "v");
  EXPECT_EQ(deleted->kind, VersionKind::Restore);
  EXPECT_EQ(deleted->words, 3u);
  EXPECT_EQ(list_versions(path, 0)->size(), 1u);
  // Unlike renaming, deleting an id that is no longer there is an error.
  EXPECT_EQ(delete_version(path, **id).error().kind, StoreError::Kind::Sqlite);
  ASSERT_TRUE(put_version(path, *deleted));
  // Comparing whole entries shows that the id and the creation time return too, not just the label
  // and content.
  EXPECT_EQ(*list_versions(path, 0), listed);
  EXPECT_EQ(*load_version(path, **id), words("gone and back"));
  StoredVersion no_words = *deleted;
  no_words.words.reset();
  // The row is present again at this point, so putting the same id a second time replaces it. A
  // missing count must then read back as missing, not as 0.
  ASSERT_TRUE(put_version(path, no_words));
  EXPECT_EQ(list_versions(path, 0)->back().words, std::nullopt);
}

TEST_F(VersionsTest, ListingOldSnapshotTablesAndStoredKinds) {
  const auto old = dir.file("old.qirt");
  auto image = script_image(words("old"));
  ASSERT_TRUE(image);
  {
    RawDb raw(old);
    raw.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL); INSERT INTO meta VALUES ('format', '1');"
             "CREATE TABLE title (pos INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL, marks TEXT NOT NULL);"
             "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, kind TEXT NOT NULL, text TEXT NOT NULL, "
             "marks TEXT NOT NULL, dual INTEGER NOT NULL, page_break INTEGER NOT NULL);");
  }
  EXPECT_TRUE(list_versions(old, 0)->empty());  // no snapshots table at all
  {
    RawDb raw(old);
    raw.exec("CREATE TABLE snapshots (id INTEGER PRIMARY KEY AUTOINCREMENT, created INTEGER NOT NULL, "
             "label TEXT NOT NULL, script BLOB NOT NULL);"
             "INSERT INTO snapshots (created, label, script) VALUES (100, 'a', x'00');"
             "INSERT INTO snapshots (created, label, script) VALUES (200, 'b', x'00');");
  }
  const auto before = testing::read_bytes(old);
  auto list = list_versions(old, 0);
  ASSERT_TRUE(list) << list.error().text();
  // Columns the table lacks are filled in while reading: the kind is Named and the word count is
  // absent. The script blobs are a single byte, so listing cannot depend on decoding them.
  EXPECT_EQ(*list, (std::vector<VersionInfo>{{2, 200, "b", VersionKind::Named, std::nullopt},
                                             {1, 100, "a", VersionKind::Named, std::nullopt}}));
  // Without an episode column all rows belong to episode 0, and any other episode has none.
  EXPECT_TRUE(list_versions(old, 5)->empty());
  EXPECT_EQ(testing::read_bytes(old), before);  // reading never migrates

  ASSERT_TRUE(add_named_version(path, words("x"), "x", 0));
  {
    RawDb raw(path);
    // Kinds match exactly, so 'Daily' with a capital is unknown and reads as Named. The count does
    // not fit in 32 bits and is dropped, not cut down to a wrong number.
    raw.exec("UPDATE snapshots SET kind = 'Daily', words = 5000000000");
  }
  const auto stored = *list_versions(path, 0);
  EXPECT_EQ(stored[0].kind, VersionKind::Named);
  EXPECT_EQ(stored[0].words, std::nullopt);
  EXPECT_EQ(version_kind_from_key("restore"), VersionKind::Restore);
  EXPECT_EQ(version_kind_from_key("export "), VersionKind::Named);
}

TEST_F(VersionsTest, TheDailyVersionOfAFileFromBeforeSavedVersions) {
  const auto old = dir.file("old.qirt");
  {
    RawDb raw(old);
    raw.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL); INSERT INTO meta VALUES ('format', '1');"
             "CREATE TABLE title (pos INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL, marks TEXT NOT NULL);"
             "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, kind TEXT NOT NULL, text TEXT NOT NULL, "
             "marks TEXT NOT NULL, dual INTEGER NOT NULL, page_break INTEGER NOT NULL);"
             "INSERT INTO blocks VALUES (0, 'action', 'from long ago', '', 0, 0);");
  }
  // The file has no snapshots table yet, so the call has to upgrade it first and then record the
  // blocks as they are stored.
  auto id = add_daily_version(old, 0, "today", 0);
  ASSERT_TRUE(id && *id) << (id ? "" : id.error().text());
  EXPECT_EQ(*load_version(old, **id), words("from long ago"));
  // Any creation time is later than 0, so the version just added already counts as today's.
  EXPECT_FALSE(*add_daily_version(old, 0, "again", 0));
}

TEST_F(VersionsTest, TheDailyRuleOnAFileWithKindsButNoEpisodes) {
  // A file written between the two snapshot migrations: kinds, word counts
  // and hashes, but no episode column, so every version is episode 0's.
  const auto old = dir.file("kinds.qirt");
  auto image = script_image(words("earlier"));
  ASSERT_TRUE(image);
  {
    RawDb raw(old);
    raw.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL); INSERT INTO meta VALUES ('format', '1');"
             "CREATE TABLE title (pos INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL, marks TEXT NOT NULL);"
             "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, kind TEXT NOT NULL, text TEXT NOT NULL, "
             "marks TEXT NOT NULL, dual INTEGER NOT NULL, page_break INTEGER NOT NULL);"
             "INSERT INTO blocks VALUES (0, 'action', 'stored text', '', 0, 0);"
             "CREATE TABLE snapshots (id INTEGER PRIMARY KEY AUTOINCREMENT, created INTEGER NOT NULL, "
             "label TEXT NOT NULL, script BLOB NOT NULL, kind TEXT NOT NULL DEFAULT 'named', "
             "words INTEGER NOT NULL DEFAULT -1, hash INTEGER NOT NULL DEFAULT 0);");
    sqlite3_stmt* put = nullptr;
    // The image is binary and has to be bound as a parameter, which exec cannot do; hence the raw
    // handle. The creation time 1000 lies between the two day starts tried below.
    ASSERT_EQ(sqlite3_prepare_v2(raw.raw(), "INSERT INTO snapshots (created, label, script, kind, words, hash) "
                                            "VALUES (1000, 'that day', ?1, 'daily', 1, 5)", -1, &put, nullptr),
              SQLITE_OK);
    sqlite3_bind_blob(put, 1, image->data(), static_cast<int>(image->size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(put), SQLITE_DONE);
    sqlite3_finalize(put);
  }
  // A day that began at 500 already contains the version made at 1000, so nothing is added.
  auto same_day = add_daily_version(old, 0, "same day", 500);
  ASSERT_TRUE(same_day) << same_day.error().text();
  EXPECT_FALSE(*same_day);
  // For a day that began at 2000 that version is from an earlier day. The stored text also differs
  // from it, so a new row is added.
  auto next_day = add_daily_version(old, 0, "next day", 2000);
  ASSERT_TRUE(next_day) << next_day.error().text();
  ASSERT_TRUE(*next_day);
  EXPECT_EQ(*load_version(old, **next_day), words("stored text"));
}

// The daily version writes when it has something to add, but it too must refuse a missing path and
// not leave an empty database there.
TEST_F(VersionsTest, ReadingAMissingPathFailsAndCreatesNothing) {
  const auto missing = dir.file("missing.qirt");
  auto list = list_versions(missing, 0);
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error().text(), "this is not a Qirt script");
  EXPECT_EQ(load_version(missing, 1).error(), StoreError::not_a_script());
  EXPECT_EQ(add_daily_version(missing, 0, "d", 0).error(), StoreError::not_a_script());
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(VersionsTest, AFailedAddLeavesTheTableAsItWas) {
  ASSERT_TRUE(add_named_version(path, words("a"), "a", 0));
  {
    RawDb raw(path);
    // One version per episode: the insert of the second fails.
    raw.exec("CREATE UNIQUE INDEX one_version ON snapshots (episode)");
  }
  // The content is new, so this is not skipped and reaches the insert, where a second row for
  // episode 0 breaks the index.
  auto failed = add_version(path, words("b"), "boom", 0, VersionKind::Export);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "UNIQUE constraint failed: snapshots.episode");
  EXPECT_EQ(labels(0), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace qirt::store
