/*
 * Writes a script into the tables of a SQLite file, either whole or only where it differs from the
 * script saved before. The full write empties the tables and inserts each part anew; the other
 * compares part by part and, for the blocks, replaces just the stretch between an equal start and
 * an equal end. A block's position in the script is its key across ten tables, so those rows must
 * be deleted, moved and written together. Neither way opens a transaction, so the caller must hold
 * one if a save is to apply as a whole.
 */
#include "qirt/store/write.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>

#include "qirt/core/lang.hpp"
#include "qirt/store/schema.hpp"

namespace qirt::store {

namespace {

std::string_view flag(bool v) { return v ? "1" : "0"; }
std::int64_t bit(bool v) { return v ? 1 : 0; }
std::int64_t size_value(std::size_t v) { return static_cast<std::int64_t>(v); }

// The tables write_tables fills, and no others: snapshots is absent, so a full write leaves the
// stored versions alone. A table newly filled there must be added here, or its old rows would
// remain beside the new ones.
constexpr std::array<std::string_view, 16> emptied_tables = {
    "DELETE FROM meta",        "DELETE FROM title",         "DELETE FROM blocks",
    "DELETE FROM notes",       "DELETE FROM tags",          "DELETE FROM bookmarks",
    "DELETE FROM story_days",  "DELETE FROM revisions",     "DELETE FROM scene_numbers",
    "DELETE FROM profiles",    "DELETE FROM vocabulary",    "DELETE FROM writing",
    "DELETE FROM writing_hours", "DELETE FROM page_locks",  "DELETE FROM comments",
    "DELETE FROM alternates",
};

std::string also_text(const std::vector<std::string>& also) {
  std::string out;
  for (std::size_t i = 0; i < also.size(); ++i) {
    if (i > 0) out += '\n';
    out += also[i];
  }
  return out;
}

Status write_meta(const Connection& db, const ScriptSettings& s) {
  STORE_TRY_ASSIGN(auto put, Statement::prepare(db, "INSERT INTO meta (key, value) VALUES (?1, ?2)"));
  // Named strings, not temporaries: the rows array holds views into them, so they must live until
  // the last bind.
  const std::string revision = std::to_string(static_cast<unsigned>(s.revision));
  const std::string saved_at = std::to_string(now_seconds());
  const std::array<std::pair<std::string_view, std::string_view>, 14> rows = {{
      {"format", "1"},
      {"language", key_of(s.language)},
      {"numerals", key_of(s.numerals)},
      {"paper", key_of(s.paper)},
      {"scene_numbers", flag(s.scene_numbers)},
      {"auto_continued", flag(s.auto_continued)},
      {"revision", revision},
      {"mark_revisions", flag(s.mark_revisions)},
      {"episode_header", flag(s.episode_header)},
      {"scene_per_page", flag(s.scene_per_page)},
      {"urdu_face", key_of(s.urdu_face)},
      {"urdu_spacing", key_of(s.urdu_spacing)},
      {"urdu_format", key_of(s.urdu_format)},
      {"saved_at", saved_at},
  }};
  for (const auto& [key, value] : rows) {
    STORE_TRY(put.bind(1, key));
    STORE_TRY(put.bind(2, value));
    STORE_TRY(put.run());
    // SQLite refuses new bindings on a statement that has run until it is reset, so a statement
    // used in a loop is reset after each run.
    put.reset();
  }
  return {};
}

Status write_title(const Connection& db, const TitlePage& title) {
  STORE_TRY_ASSIGN(auto put, Statement::prepare(db,
                                                "INSERT INTO title (pos, key, value, marks, size, align, hidden)\n"
                                                "             VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
  for (std::size_t i = 0; i < title.fields.size(); ++i) {
    const TitleField& f = title.fields[i];
    STORE_TRY(put.bind(1, size_value(i)));
    STORE_TRY(put.bind(2, std::string_view(f.key)));
    STORE_TRY(put.bind(3, std::string_view(f.value)));
    STORE_TRY(put.bind(4, std::string_view(marks_to_text(f.marks))));
    if (f.size) {
      STORE_TRY(put.bind(5, static_cast<std::int64_t>(*f.size)));
    } else {
      // An absent size is bound as null explicitly: SQLite keeps bound values across a reset, so
      // the row could otherwise take the previous field's size. The same goes for align below.
      STORE_TRY(put.bind_null(5));
    }
    if (f.align) {
      STORE_TRY(put.bind(6, key_of(*f.align)));
    } else {
      STORE_TRY(put.bind_null(6));
    }
    STORE_TRY(put.bind(7, bit(f.hidden)));
    STORE_TRY(put.run());
    put.reset();
  }
  return {};
}

// One prepared insertion for each block table, so that a script of many blocks prepares each query
// once and reruns it. The set must match block_tables, which deleting and moving go by.
struct BlockStatements {
  Statement blocks, notes, tags, bookmarks, story_days, revisions, scene_numbers, page_locks, comments,
      alternates;
};

Result<BlockStatements> prepare_block_statements(const Connection& db) {
  BlockStatements s;
  STORE_TRY_ASSIGN(s.blocks, Statement::prepare(db,
                                                "INSERT INTO blocks (pos, kind, text, marks, dual, page_break)\n"
                                                "             VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
  STORE_TRY_ASSIGN(s.notes, Statement::prepare(db, "INSERT INTO notes (pos, note) VALUES (?1, ?2)"));
  STORE_TRY_ASSIGN(s.tags, Statement::prepare(db, "INSERT INTO tags (pos, tag) VALUES (?1, ?2)"));
  STORE_TRY_ASSIGN(s.bookmarks, Statement::prepare(db, "INSERT INTO bookmarks (pos) VALUES (?1)"));
  STORE_TRY_ASSIGN(s.story_days, Statement::prepare(db, "INSERT INTO story_days (pos, day) VALUES (?1, ?2)"));
  STORE_TRY_ASSIGN(s.revisions, Statement::prepare(db, "INSERT INTO revisions (pos, level) VALUES (?1, ?2)"));
  STORE_TRY_ASSIGN(s.scene_numbers,
                   Statement::prepare(db, "INSERT INTO scene_numbers (pos, label) VALUES (?1, ?2)"));
  STORE_TRY_ASSIGN(s.page_locks,
                   Statement::prepare(db, "INSERT INTO page_locks (pos, label, continued) VALUES (?1, ?2, ?3)"));
  STORE_TRY_ASSIGN(s.comments, Statement::prepare(db,
                                                  "INSERT INTO comments (pos, ord, quote, body, author, day, resolved)\n"
                                                  "             VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
  STORE_TRY_ASSIGN(s.alternates,
                   Statement::prepare(db, "INSERT INTO alternates (pos, ord, text, marks) VALUES (?1, ?2, ?3, ?4)"));
  return s;
}

// Binds (pos, value) and runs the statement once.
template <class Value>
Status put_pair(Statement& s, std::int64_t pos, Value value) {
  STORE_TRY(s.bind(1, pos));
  STORE_TRY(s.bind(2, value));
  STORE_TRY(s.run());
  s.reset();
  return {};
}

// Writes the rows of one block at `pos`, expecting none there yet. Optional parts get a row only
// when set, so a block without a note has no row in notes, and clearing a part depends on its old
// row being deleted first.
Status write_block(BlockStatements& s, std::int64_t pos, const Block& b) {
  // ords[i] is the stored order of alternates[i]. It is worked out with alternate_at, which is not
  // written anywhere else here.
  const auto ords = alternate_ords(b.alternates.size(), b.alternate_at);
  for (std::size_t i = 0; i < b.alternates.size(); ++i) {
    const Alternate& a = b.alternates[i];
    STORE_TRY(s.alternates.bind(1, pos));
    STORE_TRY(s.alternates.bind(2, ords[i]));
    STORE_TRY(s.alternates.bind(3, std::string_view(a.text)));
    STORE_TRY(s.alternates.bind(4, std::string_view(marks_to_text(a.marks))));
    STORE_TRY(s.alternates.run());
    s.alternates.reset();
  }

  STORE_TRY(s.blocks.bind(1, pos));
  STORE_TRY(s.blocks.bind(2, key_of(b.kind)));
  STORE_TRY(s.blocks.bind(3, std::string_view(b.text)));
  STORE_TRY(s.blocks.bind(4, std::string_view(marks_to_text(b.marks))));
  STORE_TRY(s.blocks.bind(5, bit(b.dual)));
  STORE_TRY(s.blocks.bind(6, bit(b.page_break_before)));
  STORE_TRY(s.blocks.run());
  s.blocks.reset();

  if (!b.note.empty()) STORE_TRY(put_pair(s.notes, pos, std::string_view(b.note)));
  if (b.tag) STORE_TRY(put_pair(s.tags, pos, key_of(*b.tag)));
  if (b.story_day) STORE_TRY(put_pair(s.story_days, pos, static_cast<std::int64_t>(*b.story_day)));
  if (b.bookmark) {
    STORE_TRY(s.bookmarks.bind(1, pos));
    STORE_TRY(s.bookmarks.run());
    s.bookmarks.reset();
  }
  if (b.revision) STORE_TRY(put_pair(s.revisions, pos, static_cast<std::int64_t>(*b.revision)));
  if (b.scene_number) STORE_TRY(put_pair(s.scene_numbers, pos, std::string_view(*b.scene_number)));
  if (b.page_lock) {
    STORE_TRY(s.page_locks.bind(1, pos));
    STORE_TRY(s.page_locks.bind(2, std::string_view(b.page_lock->label)));
    STORE_TRY(s.page_locks.bind(3, bit(b.page_lock->continued)));
    STORE_TRY(s.page_locks.run());
    s.page_locks.reset();
  }
  for (std::size_t i = 0; i < b.comments.size(); ++i) {
    const Comment& c = b.comments[i];
    STORE_TRY(s.comments.bind(1, pos));
    STORE_TRY(s.comments.bind(2, size_value(i)));
    STORE_TRY(s.comments.bind(3, std::string_view(c.quote)));
    STORE_TRY(s.comments.bind(4, std::string_view(c.text)));
    STORE_TRY(s.comments.bind(5, std::string_view(c.author)));
    STORE_TRY(s.comments.bind(6, std::string_view(c.day)));
    STORE_TRY(s.comments.bind(7, bit(c.resolved)));
    STORE_TRY(s.comments.run());
    s.comments.reset();
  }
  return {};
}

Status write_profiles(const Connection& db, const std::vector<Profile>& profiles) {
  STORE_TRY_ASSIGN(auto put, Statement::prepare(
                                 db, "INSERT INTO profiles (pos, name, note, also, voice) VALUES (?1, ?2, ?3, ?4, ?5)"));
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const Profile& p = profiles[i];
    STORE_TRY(put.bind(1, size_value(i)));
    STORE_TRY(put.bind(2, std::string_view(p.name)));
    STORE_TRY(put.bind(3, std::string_view(p.note)));
    STORE_TRY(put.bind(4, std::string_view(also_text(p.also))));
    STORE_TRY(put.bind(5, p.voice));
    STORE_TRY(put.run());
    put.reset();
  }
  return {};
}

Status write_vocabulary(const Connection& db, const Vocabulary& vocabulary) {
  STORE_TRY_ASSIGN(auto put, Statement::prepare(db, "INSERT INTO vocabulary (rtl, keyword, word) VALUES (?1, ?2, ?3)"));
  // The map's order is the key order: English side first, then keyword order.
  for (const auto& [key, word] : vocabulary.words) {
    STORE_TRY(put.bind(1, bit(key.first)));
    STORE_TRY(put.bind(2, keyword_key(key.second)));
    STORE_TRY(put.bind(3, std::string_view(word)));
    STORE_TRY(put.run());
    put.reset();
  }
  return {};
}

// Writes one row for each day and one for each hour whose count is not zero. Old rows are not
// cleared here, so callers empty both tables first: an hour that has dropped to zero writes
// nothing and would otherwise keep its old count.
Status write_writing(const Connection& db, const std::vector<WritingDay>& writing) {
  STORE_TRY_ASSIGN(auto day_row,
                   Statement::prepare(db, "INSERT OR REPLACE INTO writing (day, start, finish) VALUES (?1, ?2, ?3)"));
  STORE_TRY_ASSIGN(auto hour_row, Statement::prepare(
                                      db, "INSERT OR REPLACE INTO writing_hours (day, hour, words) VALUES (?1, ?2, ?3)"));
  for (const WritingDay& d : writing) {
    STORE_TRY(day_row.bind(1, std::string_view(d.day)));
    STORE_TRY(day_row.bind(2, static_cast<std::int64_t>(d.start)));
    STORE_TRY(day_row.bind(3, static_cast<std::int64_t>(d.finish)));
    STORE_TRY(day_row.run());
    day_row.reset();
    for (std::size_t h = 0; h < d.hours.size(); ++h) {
      if (d.hours[h] == 0) continue;
      STORE_TRY(hour_row.bind(1, std::string_view(d.day)));
      STORE_TRY(hour_row.bind(2, size_value(h)));
      STORE_TRY(hour_row.bind(3, static_cast<std::int64_t>(d.hours[h])));
      STORE_TRY(hour_row.run());
      hour_row.reset();
    }
  }
  return {};
}

// The tables keyed by a block's position, "blocks" first.
constexpr std::array<std::string_view, 10> block_tables = {
    "blocks",     "notes",         "tags",       "bookmarks", "story_days",
    "revisions",  "scene_numbers", "page_locks", "comments",  "alternates",
};

// Called after each block's rows are written, with the block's position. It is shared by the whole
// process and not owned, so a hook must outlive its use. Null, the starting value, means none.
std::atomic<RowHook*> row_hook{nullptr};

Status write_block_row(BlockStatements& s, std::int64_t pos, const Block& b) {
  STORE_TRY(write_block(s, pos, b));
  if (RowHook* hook = row_hook.load()) (*hook)(pos);
  return {};
}

// Deletes the rows of the blocks at [from, to) from every block table.
Status delete_block_rows(const Connection& db, std::int64_t from, std::int64_t to) {
  // The range is half open: from 2 to 4 removes positions 2 and 3, and equal ends remove nothing.
  for (const auto table : block_tables) {
    STORE_TRY_ASSIGN(auto del, Statement::prepare(db, "DELETE FROM " + std::string(table) +
                                                          " WHERE pos >= ?1 AND pos < ?2"));
    STORE_TRY(del.bind(1, from));
    STORE_TRY(del.bind(2, to));
    STORE_TRY(del.run());
  }
  return {};
}

// Moves the rows of the blocks from `from` on by `by` places. Through
// negative positions, since a position may only be taken once it is free.
Status shift_block_rows(const Connection& db, std::int64_t from, std::int64_t by) {
  for (const auto table : block_tables) {
    const std::string name(table);
    // Stores the target as a negative: with `from` 3 and `by` 2, position 3 becomes -1 - 5 = -6,
    // and the second update turns it into -1 - (-6) = 5. The extra -1 makes even target 0
    // negative. The targets must already be free of rows that stay, and `by` may be below zero.
    STORE_TRY_ASSIGN(auto away, Statement::prepare(db, "UPDATE " + name + " SET pos = -1 - (pos + ?1) WHERE pos >= ?2"));
    STORE_TRY(away.bind(1, by));
    STORE_TRY(away.bind(2, from));
    STORE_TRY(away.run());
    // Picks up every negative position in the table, so none may exist before the move.
    STORE_TRY(exec(db, "UPDATE " + name + " SET pos = -1 - pos WHERE pos < 0"));
  }
  return {};
}

// Blocks equal at the start and at the end of both scripts, the two never
// overlapping.
std::pair<std::size_t, std::size_t> equal_ends(const std::vector<Block>& a, const std::vector<Block>& b) {
  // Comparing A B C with A X C gives 1 and 1. For A A against A the head takes the one block, and
  // `shorter - head` leaves 0 for the tail, so no block is counted twice.
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t head = 0;
  while (head < shorter && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  return {head, tail};
}

// Brings the block tables from `before` to `blocks`, rewriting only the middle. `before` must be
// what the tables hold, because rows at the equal ends keep their content unchecked.
Status write_changed_blocks(const Connection& db, const std::vector<Block>& before, const std::vector<Block>& blocks) {
  const auto [head, tail] = equal_ends(before, blocks);
  // Inserting a distinct block at index 2 of five gives head 2, tail 3, old_end 2 and new_end 3:
  // nothing is deleted, positions 2 to 4 move to 3 to 5, and only block 2 is written.
  const std::size_t old_end = before.size() - tail, new_end = blocks.size() - tail;
  if (head == old_end && head == new_end) return {};
  // Deletion comes first to free the places a shift to lower positions moves into, and the shift
  // comes before the writing so that new rows do not land on old ones.
  STORE_TRY(delete_block_rows(db, size_value(head), size_value(old_end)));
  // The difference is taken between signed values, as removing blocks makes it negative.
  if (tail > 0 && old_end != new_end)
    STORE_TRY(shift_block_rows(db, size_value(old_end), size_value(new_end) - size_value(old_end)));
  STORE_TRY_ASSIGN(auto statements, prepare_block_statements(db));
  for (std::size_t i = head; i < new_end; ++i) STORE_TRY(write_block_row(statements, size_value(i), blocks[i]));
  return {};
}

}  // namespace

void inject_row_hook(RowHook* hook) { row_hook.store(hook); }

// Seconds since 1970 by the system clock, with an earlier time given as 0. Both saved_at and a
// version's creation time use it.
std::int64_t now_seconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return secs < 0 ? 0 : static_cast<std::int64_t>(secs);
}

Status write_tables(const Connection& db, const Script& script) {
  // These six tables are removed, not emptied, as nothing below fills them. IF EXISTS lets the
  // write go on in a file that has none.
  STORE_TRY(exec(db,
                 "DROP TABLE IF EXISTS authors;\nDROP TABLE IF EXISTS assignees;\n"
                 "DROP TABLE IF EXISTS approvals;\nDROP TABLE IF EXISTS scene_beats;\n"
                 "DROP TABLE IF EXISTS beats;\nDROP TABLE IF EXISTS acts;"));
  for (const auto sql : emptied_tables) STORE_TRY(exec(db, sql));
  STORE_TRY(write_meta(db, script.settings));
  STORE_TRY(write_title(db, script.title));
  STORE_TRY_ASSIGN(auto statements, prepare_block_statements(db));
  for (std::size_t i = 0; i < script.blocks.size(); ++i)
    STORE_TRY(write_block_row(statements, size_value(i), script.blocks[i]));
  STORE_TRY(write_profiles(db, script.profiles));
  STORE_TRY(write_vocabulary(db, script.vocabulary));
  STORE_TRY(write_writing(db, script.writing));
  return {};
}

// Title, profiles, vocabulary and writing are each compared whole and, when different, cleared and
// written again, so one changed title field rewrites the title table. `before` has to be the
// script the tables hold, or a part that looks unchanged keeps stale rows.
Status write_changed_tables(const Connection& db, const Script& before, const Script& script) {
  // The meta rows carry the time of the save: written every time.
  STORE_TRY(exec(db, "DELETE FROM meta"));
  STORE_TRY(write_meta(db, script.settings));
  if (before.title != script.title) {
    STORE_TRY(exec(db, "DELETE FROM title"));
    STORE_TRY(write_title(db, script.title));
  }
  STORE_TRY(write_changed_blocks(db, before.blocks, script.blocks));
  if (before.profiles != script.profiles) {
    STORE_TRY(exec(db, "DELETE FROM profiles"));
    STORE_TRY(write_profiles(db, script.profiles));
  }
  if (before.vocabulary != script.vocabulary) {
    STORE_TRY(exec(db, "DELETE FROM vocabulary"));
    STORE_TRY(write_vocabulary(db, script.vocabulary));
  }
  if (before.writing != script.writing) {
    STORE_TRY(exec(db, "DELETE FROM writing;\nDELETE FROM writing_hours"));
    STORE_TRY(write_writing(db, script.writing));
  }
  return {};
}

}  // namespace qirt::store
