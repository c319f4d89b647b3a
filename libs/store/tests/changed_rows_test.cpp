// A save into a file still as the last save left it writes only the rows of
// what changed since; whatever it writes, the file ends exactly as a save of
// the whole script would leave it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "qirt/store/file.hpp"
#include "qirt/store/versions.hpp"
#include "qirt/store/write.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::RawDb;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// Blocks are added after those of full_script, which the row counts below put at nine:
// scene_script(80) costs 89 rows and scene_script(40) costs 49. Each extra follows its own divisor
// of i, so the blocks carry different mixes: i = 0 gets all four, i = 30 a note and a tag, i = 35
// a note and a comment, i = 1 none.
Script scene_script(std::size_t blocks) {
  Script s = testing::full_script();
  for (std::size_t i = 0; i < blocks; ++i) {
    Block b = Block::make(i % 4 == 0 ? BlockKind::SceneHeading : BlockKind::Action,
                          "Block " + std::to_string(i) + ": بارش میں and the rain.");
    if (i % 5 == 0) b.note = "note " + std::to_string(i);
    if (i % 6 == 0) b.tag = TagColour::Green;
    if (i % 7 == 0) b.comments.push_back(Comment{"rain", "wetter?", "Ali", "2024-03-09", false});
    if (i % 9 == 0) b.alternates.push_back(Alternate{"Another wording " + std::to_string(i), {}});
    s.blocks.push_back(std::move(b));
  }
  return s;
}

// Every stored row but the time of the save, table by table.
Rows stored_rows(const std::string& path) {
  RawDb raw(path);
  Rows all;
  for (const char* table : {"meta", "title", "blocks", "notes", "tags", "bookmarks", "story_days", "revisions",
                            "scene_numbers", "profiles", "vocabulary", "writing", "writing_hours", "page_locks",
                            "alternates", "comments", "episodes"}) {
    // The table name goes in as a row of its own, so a row that landed in the wrong table shows up
    // as a difference.
    all.push_back({table});
    const std::string where = std::string(table) == "meta" ? " WHERE key <> 'saved_at'" : "";
    auto rows = raw.rows(std::string("SELECT * FROM ") + table + where);
    // The query asks for no order, so the rows are sorted to compare by content alone.
    std::sort(rows.begin(), rows.end());
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

// Counts the block rows written while it lives.
struct RowCounter {
  int rows = 0;
  // The lambda holds this object's address and the store is given the address of the member, so a
  // counter has to stay where it was made until its destructor takes the hook out again.
  RowHook hook = [this](std::int64_t) { ++rows; };
  RowCounter() { inject_row_hook(&hook); }
  ~RowCounter() { inject_row_hook(nullptr); }
};

// Saves in place with the last save, keeping the new one.
Result<FileMark> save_changes(const std::string& path, const Script& script, const std::optional<StoredSerial>& serial,
                              std::optional<SavedFile>& last) {
  auto saved = save_in_place(path, script, serial, {std::nullopt, std::nullopt, last});
  // The script is copied because the tests go on editing theirs, while the next save has to
  // compare against the text as it was stored. After a failed save the earlier state stays in
  // place.
  if (saved) last = saved_file(path, *saved, std::make_shared<const Script>(script));
  return saved;
}

EpisodeImage episode(std::int64_t id, const std::string& text) {
  Script s;
  s.blocks.push_back(Block::make(BlockKind::Action, text));
  return EpisodeImage::make(id, episode_image(s).value());
}

// The edits build on each other: script, serial and last pass from one to the next, so the indices
// and row counts below hold only in this order.
TEST(ChangedRows, EachEditWritesOnlyItsRowsAndLeavesWhatAWholeSaveLeaves) {
  TempDir dir;
  const auto changed = dir.file("changed.qirt"), whole = dir.file("whole.qirt");
  Script script = scene_script(60);
  // Kept for the undo edit, which goes back over all edits before it in one step.
  const Script first = script;
  std::optional<StoredSerial> serial;
  std::optional<SavedFile> last;
  ASSERT_TRUE(save_changes(changed, script, serial, last));
  struct Edit {
    const char* name;
    std::function<void(Script&, std::optional<StoredSerial>&)> apply;
    // A negative number leaves the count unchecked; the stored rows are compared either way.
    int rows;  // block rows the save writes
  };
  const Edit edits[] = {
      {"typing in a block", [](Script& s, auto&) { s.blocks[30].text += " Thunder."; }, 1},
      {"typing in the last block", [](Script& s, auto&) { s.blocks.back().text += " بجلی"; }, 1},
      {"a new block in the middle", [](Script& s, auto&) {
         // One row is expected although every later block moves up by one place: a shifted block
         // does not count as written.
         s.blocks.insert(s.blocks.begin() + 20, Block::make(BlockKind::Character, "ZARA"));
       }, 1},
      {"a new first block", [](Script& s, auto&) { s.blocks.insert(s.blocks.begin(), Block::make(BlockKind::Shot, "WIDE")); }, 1},
      {"a new last block", [](Script& s, auto&) { s.blocks.push_back(Block::make(BlockKind::Transition, "CUT TO:")); }, 1},
      {"a removed block with a note, a tag and a comment", [](Script& s, auto&) {
         // Taking a block out writes no block row, and the blocks that close the gap are not
         // written again either.
         s.blocks.erase(s.blocks.begin() + 43);
       }, 0},
      {"a block split in two", [](Script& s, auto&) {
         // The tail starts as a copy, so both halves keep whatever the block carried besides its
         // text. One row is for the shortened block and one for the inserted half.
         Block tail = s.blocks[10];
         tail.text = "second half";
         s.blocks[10].text = "first half";
         s.blocks.insert(s.blocks.begin() + 11, tail);
       }, 2},
      {"notes, tags, bookmarks, comments, alternates and page locks dropped and added", [](Script& s, auto&) {
         // The search skips the first block, and its result is used without a test against end(),
         // so the script must still hold a block of each kind at this point. The blocks from
         // scene_script see to that.
         auto first_with = [&](auto has) {
           return std::find_if(s.blocks.begin() + 1, s.blocks.end(), has);
         };
         first_with([](const Block& b) { return !b.note.empty(); })->note.clear();
         first_with([](const Block& b) { return b.tag.has_value(); })->tag.reset();
         first_with([](const Block& b) { return !b.comments.empty(); })->comments.clear();
         first_with([](const Block& b) { return !b.alternates.empty(); })->alternates.clear();
         // Each of these goes to a block picked by index, so one save has to handle additions and
         // removals spread over several tables.
         s.blocks[4].bookmark = true;
         s.blocks[5].note = "new note";
         s.blocks[6].alternates.push_back(Alternate{"or else", {}});
         s.blocks[6].alternate_at = 1;
         s.blocks[7].page_lock = PageLock{"12A", true};
         s.blocks[8].scene_number = "4B";
         s.blocks[9].story_day = 3;
         s.blocks[9].revision = 2;
       }, -1},
      {"a paste of many blocks", [](Script& s, auto&) {
         const auto pasted = scene_script(40).blocks;
         // The 49 rows are the 40 generated blocks and the nine from full_script; the blocks
         // pushed down behind them add nothing.
         s.blocks.insert(s.blocks.begin() + 25, pasted.begin(), pasted.end());
       }, 49},
      {"the title page, profiles, vocabulary and the writing tally", [](Script& s, auto&) {
         // None of these four changes touches a block, so no block row may be written, yet the
         // other tables must still come out as after a whole save.
         s.title.fields[0].value = "Din ka Safar";
         s.profiles.push_back(Profile{"ALI", "the brother", {}, std::nullopt});
         s.vocabulary.words[{true, Keyword::Interior}] = "اندر";
         s.writing.push_back(WritingDay{"2026-12-28", {}, 10, 20});
       }, 0},
      {"the settings", [](Script& s, auto&) { s.settings.paper = Paper::A4; }, 0},
      {"an episode added to a serial", [](Script&, std::optional<StoredSerial>& stored) {
         // The script being edited becomes episode 2, between stored episodes 1 and 3, and 4 is
         // the next free id. The serial stays set through the following edits until the script is
         // replaced.
         stored = StoredSerial{{episode(1, "one")}, {episode(3, "three")}, 2, 4};
       }, 0},
      {"undo back to the first text", [&](Script& s, auto&) { s = first; }, -1},
      {"every block removed", [](Script& s, auto&) { s.blocks.clear(); }, 0},
      {"the script replaced by another", [](Script& s, std::optional<StoredSerial>& stored) {
         // The edit before this one left no blocks, so there is nothing to match and all 80 + 9
         // blocks are written.
         s = scene_script(80);
         s.blocks[0].text = "A new script";
         stored.reset();
       }, 89},
      {"nothing changed", [](Script&, auto&) {}, 0},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    edit.apply(script, serial);
    // Made after the edit and just before the save, so each count starts at zero.
    RowCounter counter;
    ASSERT_TRUE(save_changes(changed, script, serial, last));
    // The count is read before save_file runs below, because the hook stays installed until the
    // end of the round.
    if (edit.rows >= 0) {
      EXPECT_EQ(counter.rows, edit.rows);
    }
    // The reference file gets the same script and serial without any knowledge of a last save.
    ASSERT_TRUE(save_file(whole, script, serial));
    EXPECT_EQ(stored_rows(changed), stored_rows(whole));
    auto loaded = load_serial(changed);
    ASSERT_TRUE(loaded) << loaded.error().text();
    auto whole_loaded = load_serial(whole);
    ASSERT_TRUE(whole_loaded) << whole_loaded.error().text();
    EXPECT_EQ(loaded->script, whole_loaded->script);
    // The serial is checked against the one passed in, not just against the other file, so a loss
    // common to both saves would be noticed.
    EXPECT_EQ(loaded->serial, serial);
  }
}

// A file another writer, another program or this one changed since the last
// save, or that is gone, is written whole: nothing of it is taken on trust.
TEST(ChangedRows, AFileNotAsTheLastSaveLeftItIsWrittenWhole) {
  // Each touch runs between two saves, when last still describes the file as it was before.
  struct Case {
    const char* name;
    std::function<void(const std::string& path, TempDir& dir)> touch;
  };
  const Case cases[] = {
      {"a row changed by another connection",
       [](const std::string& path, TempDir&) { RawDb(path).exec("UPDATE blocks SET text = 'theirs' WHERE pos = 3"); }},
      {"a version added", [](const std::string& path, TempDir&) { ASSERT_TRUE(add_named_version(path, scene_script(3), "v", 0)); }},
      {"another file renamed over it",
       [](const std::string& path, TempDir& dir) {
         // The replacement is itself a readable script file, so only a comparison with the last
         // save can tell that it is a different one.
         const auto other = dir.file("other.qirt");
         ASSERT_TRUE(save_file(other, scene_script(12), std::nullopt));
         std::filesystem::rename(other, path);
       }},
      {"removed", [](const std::string& path, TempDir&) { std::filesystem::remove(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = dir.file("script.qirt"), whole = dir.file("whole.qirt");
    Script script = scene_script(30);
    std::optional<SavedFile> last;
    ASSERT_TRUE(save_changes(path, script, std::nullopt, last));
    c.touch(path, dir);
    // With the file untouched this edit would cost one row, which makes the two ways of saving
    // easy to tell apart.
    script.blocks[20].text += " more";
    RowCounter counter;
    ASSERT_TRUE(save_changes(path, script, std::nullopt, last));
    // All blocks are expected, 30 + 9, even where the touch left the block rows alone, as the
    // added version does.
    EXPECT_EQ(counter.rows, static_cast<int>(script.blocks.size()));
    ASSERT_TRUE(save_file(whole, script, std::nullopt));
    EXPECT_EQ(stored_rows(path), stored_rows(whole));
  }
}

}  // namespace
}  // namespace qirt::store
