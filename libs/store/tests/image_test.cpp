/*
 * Takes scripts through in-memory SQLite databases: script_image and episode_image turn a Script
 * into database bytes, load_image reads them back, and the tests compare the resulting values.
 * Where a test has to look at tables or build an older layout, the bytes pass through a temporary
 * file that RawDb opens with plain SQL. Failures are told apart by error kind or text, from empty
 * input to a format number that is too new.
 */
#include "qirt/store/image.hpp"

#include <gtest/gtest.h>

#include "qirt/store/schema.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::RawDb;
using testing::TempDir;

TEST(ScriptImage, RoundTripsAScriptWithAlternatesAndKeepsFormatOne) {
  const Script script = testing::full_script();
  auto image = script_image(script);
  ASSERT_TRUE(image) << image.error().text();
  auto back = load_image(*image);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, script);

  TempDir dir;
  const auto path = dir.file("image.db");
  testing::write_bytes(path, *image);
  RawDb raw(path);
  EXPECT_EQ(raw.one("SELECT value FROM meta WHERE key = 'format'"), "1");
  // Counts the tables of the whole schema, so adding one to script images changes this number.
  EXPECT_EQ(raw.one("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "16");
  EXPECT_EQ(raw.one("SELECT count(*) FROM sqlite_master WHERE name IN ('snapshots', 'episodes')"), "0");
}

TEST(ScriptImage, EmptyScriptAndRepeatedReadsAgree) {
  auto empty = script_image(Script{});
  ASSERT_TRUE(empty);
  auto back = load_image(*empty);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Script{});

  const Script script = testing::full_script();
  auto a = script_image(script);
  auto b = script_image(script);
  ASSERT_TRUE(a && b);
  // Compares the loaded scripts and not the bytes, so two images of one script need not match byte
  // for byte.
  EXPECT_EQ(*load_image(*a), *load_image(*b));
  EXPECT_EQ(*load_image(*a), *load_image(*a));
}

TEST(ScriptImage, EpisodeImageLeavesOutWhatTheSerialKeepsOnce) {
  const Script script = testing::full_script();
  auto image = episode_image(script);
  ASSERT_TRUE(image);
  auto back = load_image(*image);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->profiles.empty());
  EXPECT_TRUE(back->writing.empty());
  EXPECT_TRUE(back->vocabulary.words.empty());
  EXPECT_EQ(back->title, script.title);
  EXPECT_EQ(back->blocks, script.blocks);
  EXPECT_EQ(back->settings, script.settings);
}

TEST(ScriptImage, BadBytesFailWithoutTouchingThem) {
  EXPECT_EQ(load_image({}).error().kind, StoreError::Kind::Sqlite);

  // These bytes lack the header that a SQLite database starts with, so the expected text is
  // SQLite's own message.
  const std::vector<std::uint8_t> junk(4096, 0x5a);
  auto not_db = load_image(junk);
  ASSERT_FALSE(not_db);
  EXPECT_EQ(not_db.error().text(), "file is not a database");
  EXPECT_EQ(junk, std::vector<std::uint8_t>(4096, 0x5a));

  auto image = script_image(Script{});
  ASSERT_TRUE(image);
  auto cut = *image;
  // The first half still holds the header, so the failure has to come from the pages that are
  // gone.
  cut.resize(cut.size() / 2);
  EXPECT_FALSE(load_image(cut));
}

TEST(ScriptImage, OlderAndNewerImages) {
  TempDir dir;
  const auto path = dir.file("old.db");
  {
    RawDb raw(path);
    raw.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL); INSERT INTO meta VALUES ('format', '1');"
             "CREATE TABLE title (pos INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL, marks TEXT NOT NULL);"
             "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, kind TEXT NOT NULL, text TEXT NOT NULL, "
             "marks TEXT NOT NULL, dual INTEGER NOT NULL, page_break INTEGER NOT NULL);"
             "INSERT INTO blocks VALUES (0, 'dialogue', 'hello', '0-5:i', 0, 0);");
  }
  auto old = load_image(testing::read_bytes(path));
  ASSERT_TRUE(old) << old.error().text();
  ASSERT_EQ(old->blocks.size(), 1u);
  EXPECT_EQ(old->blocks[0].kind, BlockKind::Dialogue);
  {
    RawDb raw(path);
    // Only the number changes in a file that has just loaded, so nothing else can explain the
    // refusal.
    raw.exec("UPDATE meta SET value = '3' WHERE key = 'format'");
  }
  auto newer = load_image(testing::read_bytes(path));
  ASSERT_FALSE(newer);
  EXPECT_EQ(newer.error(), StoreError::newer_format(3));
}

}  // namespace
}  // namespace qirt::store
