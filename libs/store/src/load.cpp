/*
 * Rebuilds a Script from the tables of an open database. read_script checks the format number,
 * then reads settings, title and blocks, and attaches the per-block tables to the blocks already
 * loaded. Missing optional tables and columns count as empty, and many unknown names or
 * out-of-range numbers fall back to a default, while a failed query or column read stops the whole
 * load. Nothing here opens a transaction, so a caller that needs all tables from one moment must
 * wrap read_script in one.
 */
#include "qirt/store/load.hpp"

#include <cstdint>
#include <limits>
#include <vector>

#include "qirt/core/lang.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"
#include "qirt/store/schema.hpp"

namespace qirt::store {

namespace {

// Held as a signed 64-bit value so that comparisons with SQLite integers stay signed.
constexpr std::int64_t u32_max = std::numeric_limits<std::uint32_t>::max();

// Both bounds are inclusive and are tested before the cast. With 0 to 255, a stored 256 gives
// none, where a bare cast to a byte would wrap to 0.
template <class T>
std::optional<T> in_range(std::int64_t v, std::int64_t low, std::int64_t high) {
  if (v < low || v > high) return std::nullopt;
  return static_cast<T>(v);
}

// Values that do not fit become 0 rather than being clamped: -1 and 4294967296 both read as 0.
std::uint32_t counter(std::int64_t v) { return in_range<std::uint32_t>(v, 0, u32_max).value_or(0); }

// A stored name read back; the default for a missing row or a name not known.
template <class E>
E stored_or(const std::optional<std::string>& value, std::optional<E> (*from_key)(std::string_view), E fallback) {
  if (!value) return fallback;
  return from_key(*value).value_or(fallback);
}

// Each setting is its own row in meta, looked up by key. A missing row or an unknown name never
// fails the load; only an error from the query does.
Result<ScriptSettings> read_settings(const Connection& db) {
  ScriptSettings s;
  auto get = [&](std::string_view key) { return meta_value(db, key); };
  STORE_TRY_ASSIGN(auto language, get("language"));
  s.language = stored_or(language, language_from_key, Language::English);
  STORE_TRY_ASSIGN(auto numerals, get("numerals"));
  s.numerals = stored_or(numerals, numerals_from_key, Numerals::Western);
  STORE_TRY_ASSIGN(auto paper, get("paper"));
  s.paper = stored_or(paper, paper_from_key, Paper::UsLetter);
  STORE_TRY_ASSIGN(auto scene_numbers, get("scene_numbers"));
  // Comparing the optional directly makes a missing row false, the same as any value other than
  // "1".
  s.scene_numbers = scene_numbers == "1";
  STORE_TRY_ASSIGN(auto auto_continued, get("auto_continued"));
  // Unlike the other switches this one is on when its row is missing. A row holding anything but
  // "1" turns it off.
  s.auto_continued = !auto_continued || *auto_continued == "1";
  STORE_TRY_ASSIGN(auto revision, get("revision"));
  if (revision) {
    const auto level = parse_u64(*revision);
    // "255" is kept, while "256" and text that is not a number give 0. With no row at all, the
    // value ScriptSettings starts with stays.
    s.revision = level && *level <= 255 ? static_cast<std::uint8_t>(*level) : 0;
  }
  STORE_TRY_ASSIGN(auto mark_revisions, get("mark_revisions"));
  s.mark_revisions = mark_revisions == "1";
  STORE_TRY_ASSIGN(auto episode_header, get("episode_header"));
  s.episode_header = episode_header == "1";
  STORE_TRY_ASSIGN(auto scene_per_page, get("scene_per_page"));
  s.scene_per_page = scene_per_page == "1";
  STORE_TRY_ASSIGN(auto urdu_face, get("urdu_face"));
  s.urdu_face = stored_or(urdu_face, urdu_face_from_key, UrduFace::Gulzar);
  STORE_TRY_ASSIGN(auto urdu_spacing, get("urdu_spacing"));
  s.urdu_spacing = stored_or(urdu_spacing, spacing_from_key, Spacing::Normal);
  STORE_TRY_ASSIGN(auto urdu_format, get("urdu_format"));
  s.urdu_format = stored_or(urdu_format, format_from_key, Format::Screenplay);
  return s;
}

Result<TitlePage> read_title(const Connection& db) {
  // The size column stands for all three of size, align and hidden; migrate adds them in that
  // order, so a title table that has only some of them must be migrated before it is read. The
  // second query supplies constants in their places, which keeps the column indexes below valid
  // for both.
  STORE_TRY_ASSIGN(const bool shaped, column_exists(db, "title", "size"));
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, shaped ? "SELECT key, value, marks, size, align, hidden FROM title ORDER BY pos"
                                                         : "SELECT key, value, marks, NULL, NULL, 0 FROM title ORDER BY pos"));
  TitlePage title;
  for (;;) {
    STORE_TRY_ASSIGN(const bool row, q.step());
    if (!row) break;
    TitleField f;
    STORE_TRY_ASSIGN(f.key, q.text(0));
    STORE_TRY_ASSIGN(f.value, q.stored_text(1));
    STORE_TRY_ASSIGN(const auto marks, q.text(2));
    // Both arguments matter here: the call may rewrite f.value as well as return the marks, so the
    // value has to be loaded first and must not be replaced afterwards.
    f.marks = fit_script_text(f.value, marks_from_text(marks));
    STORE_TRY_ASSIGN(const auto size, q.optional_integer(3));
    // A size outside 0 to 255 is dropped, leaving the field without a size, as a NULL does.
    if (size) f.size = in_range<std::uint8_t>(*size, 0, 255);
    STORE_TRY_ASSIGN(const auto align, q.optional_text(4));
    if (align) f.align = align_from_key(*align);
    STORE_TRY_ASSIGN(const auto hidden, q.integer(5));
    f.hidden = hidden != 0;
    title.fields.push_back(std::move(f));
  }
  return title;
}

// The order of the result is a contract: read_block_tables uses the pos of its rows as an index
// into this vector. Skipping a row here would shift every later block away from its notes, tags
// and comments.
Result<std::vector<Block>> read_blocks(const Connection& db) {
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT kind, text, marks, dual, page_break FROM blocks ORDER BY pos"));
  std::vector<Block> blocks;
  for (;;) {
    STORE_TRY_ASSIGN(const bool row, q.step());
    if (!row) break;
    STORE_TRY_ASSIGN(const auto kind, q.text(0));
    STORE_TRY_ASSIGN(auto text, q.stored_text(1));
    STORE_TRY_ASSIGN(const auto marks, q.text(2));
    // Must run before the text is moved into the block, because it measures the marks against the
    // text and may change the text too.
    std::vector<Mark> fitted = fit_script_text(text, marks_from_text(marks));
    // A block of unknown kind is kept as an action, so its text is not lost and the blocks after
    // it keep their indexes.
    Block b = Block::make(block_kind_from_key(kind).value_or(BlockKind::Action), std::move(text));
    b.marks = std::move(fitted);
    STORE_TRY_ASSIGN(const auto dual, q.integer(3));
    b.dual = dual != 0;
    STORE_TRY_ASSIGN(const auto page_break, q.integer(4));
    b.page_break_before = page_break != 0;
    blocks.push_back(std::move(b));
  }
  return blocks;
}

// Runs `sql` when `table` exists and hands each row to `apply` with the block
// its pos names, or none for a row whose block does not exist. `apply` reads
// every column first, so such a row is skipped only once its values passed
// their storage-class checks.
template <class Apply>
Status each_block_row(const Connection& db, std::vector<Block>& blocks, std::string_view table, std::string_view sql,
                      Apply&& apply) {
  // A table that is absent reads as one without rows, so databases made before a table existed
  // still load.
  STORE_TRY_ASSIGN(const bool present, table_exists(db, table));
  if (!present) return {};
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, sql));
  for (;;) {
    STORE_TRY_ASSIGN(const bool row, q.step());
    if (!row) return {};
    STORE_TRY_ASSIGN(const auto pos, q.integer(0));
    std::optional<std::size_t> at;
    // The sign is tested before the cast; otherwise -1 would turn into a huge unsigned number. For
    // 10 blocks, pos 0 to 9 name a block and 10 does not.
    if (pos >= 0 && static_cast<std::uint64_t>(pos) < blocks.size()) at = static_cast<std::size_t>(pos);
    STORE_TRY(apply(q, at));
  }
}

// Fills in the optional parts of blocks that read_blocks has already produced. The vector must not
// grow or shrink meanwhile, since gaps is sized from it and every row is matched by index.
Status read_block_tables(const Connection& db, std::vector<Block>& blocks) {
  using At = std::optional<std::size_t>;
  STORE_TRY(each_block_row(db, blocks, "tags", "SELECT pos, tag FROM tags", [&](Statement& q, At at) -> Status {
    STORE_TRY_ASSIGN(const auto tag, q.text(1));
    if (at) blocks[*at].tag = tag_colour_from_name(tag);
    return {};
  }));
  STORE_TRY(each_block_row(db, blocks, "story_days", "SELECT pos, day FROM story_days", [&](Statement& q, At at) -> Status {
    STORE_TRY_ASSIGN(const auto day, q.integer(1));
    // Day 0 is a valid story day here; values outside 0 to 65535 leave the block without one.
    if (at) blocks[*at].story_day = in_range<std::uint16_t>(day, 0, 65535);
    return {};
  }));
  STORE_TRY(each_block_row(db, blocks, "bookmarks", "SELECT pos FROM bookmarks", [&](Statement&, At at) -> Status {
    if (at) blocks[*at].bookmark = true;
    return {};
  }));
  STORE_TRY(each_block_row(db, blocks, "revisions", "SELECT pos, level FROM revisions", [&](Statement& q, At at) -> Status {
    STORE_TRY_ASSIGN(const auto level, q.integer(1));
    // The lower bound is 1, so a stored level of 0 means no revision, not revision zero.
    if (at) blocks[*at].revision = in_range<std::uint8_t>(level, 1, 255);
    return {};
  }));
  STORE_TRY(each_block_row(db, blocks, "scene_numbers", "SELECT pos, label FROM scene_numbers",
                           [&](Statement& q, At at) -> Status {
                             STORE_TRY_ASSIGN(auto label, q.text(1));
                             if (at) blocks[*at].scene_number = std::move(label);
                             return {};
                           }));
  STORE_TRY(each_block_row(db, blocks, "page_locks", "SELECT pos, label, continued FROM page_locks",
                           [&](Statement& q, At at) -> Status {
                             PageLock lock;
                             STORE_TRY_ASSIGN(lock.label, q.text(1));
                             STORE_TRY_ASSIGN(const auto continued, q.integer(2));
                             lock.continued = continued != 0;
                             if (at) blocks[*at].page_lock = std::move(lock);
                             return {};
                           }));
  // Sorting by ord matters because comments are appended as they arrive; their order in the block
  // is the order of the rows. The ord itself is not kept.
  STORE_TRY(each_block_row(db, blocks, "comments",
                           "SELECT pos, quote, body, author, day, resolved FROM comments ORDER BY pos, ord",
                           [&](Statement& q, At at) -> Status {
                             Comment c;
                             STORE_TRY_ASSIGN(c.quote, q.text(1));
                             STORE_TRY_ASSIGN(c.text, q.text(2));
                             STORE_TRY_ASSIGN(c.author, q.text(3));
                             STORE_TRY_ASSIGN(c.day, q.text(4));
                             STORE_TRY_ASSIGN(const auto resolved, q.integer(5));
                             c.resolved = resolved != 0;
                             if (at) blocks[*at].comments.push_back(std::move(c));
                             return {};
                           }));
  // The first gap in a block's ords is where its current wording stood.
  std::vector<std::optional<std::size_t>> gaps(blocks.size());
  // Rows must arrive sorted by ord for the gap search to work, since it compares each ord with the
  // number of alternates already appended to that block.
  STORE_TRY(each_block_row(db, blocks, "alternates", "SELECT pos, ord, text, marks FROM alternates ORDER BY pos, ord",
                           [&](Statement& q, At at) -> Status {
                             STORE_TRY_ASSIGN(const auto ord, q.integer(1));
                             Alternate a;
                             STORE_TRY_ASSIGN(a.text, q.stored_text(2));
                             STORE_TRY_ASSIGN(const auto marks, q.text(3));
                             // Checked only after the columns have been read, so a row for a
                             // missing block still has its values checked.
                             if (!at) return {};
                             Block& b = blocks[*at];
                             a.marks = fit_script_text(a.text, marks_from_text(marks));
                             auto& gap = gaps[*at];
                             // With ords 0, 1, 3 the third row finds two alternates stored and 2 <
                             // 3, so the gap is 2. Only the first gap counts; later rows stay
                             // ahead of the count and would otherwise overwrite it. A negative ord
                             // is excluded before the unsigned comparison.
                             if (!gap && ord >= 0 && static_cast<std::uint64_t>(b.alternates.size()) < static_cast<std::uint64_t>(ord))
                               gap = b.alternates.size();
                             b.alternates.push_back(std::move(a));
                             return {};
                           }));
  // Without a gap the current wording stands after the last alternate: ords 0, 1 give 2, and a
  // block with no alternates gets 0. This reverses alternate_ords.
  for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i].alternate_at = gaps[i].value_or(blocks[i].alternates.size());
  STORE_TRY(each_block_row(db, blocks, "notes", "SELECT pos, note FROM notes", [&](Statement& q, At at) -> Status {
    STORE_TRY_ASSIGN(auto note, q.text(1));
    if (at) blocks[*at].note = std::move(note);
    return {};
  }));
  return {};
}

// One name per line, with empty lines dropped: "Ali\r\n\nSam" gives "Ali" and "Sam". Setting nl to
// the text's size at the last line makes from one larger than the size, which ends the loop.
std::vector<std::string> also_names(std::string_view text) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (from <= text.size()) {
    auto nl = text.find('\n', from);
    if (nl == std::string_view::npos) nl = text.size();
    auto line = text.substr(from, nl - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto name = qirt::text::trim(line);
    if (!name.empty()) names.emplace_back(name);
    from = nl + 1;
  }
  return names;
}

Result<std::vector<Profile>> read_profiles(const Connection& db) {
  std::vector<Profile> profiles;
  STORE_TRY_ASSIGN(const bool present, table_exists(db, "profiles"));
  if (!present) return profiles;
  STORE_TRY_ASSIGN(const bool has_also, column_exists(db, "profiles", "also"));
  STORE_TRY_ASSIGN(const bool has_voice, column_exists(db, "profiles", "voice"));
  // Columns the table lacks are replaced by constants, '' for also and NULL for voice, so the
  // reads below use the same indexes for every shape of the table.
  std::string sql = "SELECT name, note, ";
  sql += has_also ? "also" : "''";
  sql += ", ";
  sql += has_voice ? "voice" : "NULL";
  sql += " FROM profiles ORDER BY pos";
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, sql));
  for (;;) {
    STORE_TRY_ASSIGN(const bool row, q.step());
    if (!row) break;
    Profile p;
    STORE_TRY_ASSIGN(p.name, q.text(0));
    STORE_TRY_ASSIGN(p.note, q.text(1));
    STORE_TRY_ASSIGN(const auto also, q.text(2));
    p.also = also_names(also);
    STORE_TRY_ASSIGN(p.voice, q.optional_text(3));
    profiles.push_back(std::move(p));
  }
  return profiles;
}

Result<Vocabulary> read_vocabulary(const Connection& db) {
  Vocabulary vocabulary;
  STORE_TRY_ASSIGN(const bool present, table_exists(db, "vocabulary"));
  if (!present) return vocabulary;
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT rtl, keyword, word FROM vocabulary"));
  for (;;) {
    STORE_TRY_ASSIGN(const bool row, q.step());
    if (!row) break;
    STORE_TRY_ASSIGN(const auto rtl, q.integer(0));
    STORE_TRY_ASSIGN(const auto key, q.text(1));
    STORE_TRY_ASSIGN(const auto word, q.text(2));
    // An entry with an unknown keyword is skipped and the rest of the vocabulary still loads.
    if (const auto keyword = keyword_from_key(key)) vocabulary.set(rtl != 0, *keyword, word);
  }
  return vocabulary;
}

// Days are read first and hours are then attached to them by matching the day text. An hour row
// whose day has no row in writing is dropped, so the order of the two passes cannot be swapped.
Result<std::vector<WritingDay>> read_writing(const Connection& db) {
  std::vector<WritingDay> days;
  STORE_TRY_ASSIGN(const bool has_days, table_exists(db, "writing"));
  if (has_days) {
    STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT day, start, finish FROM writing ORDER BY day"));
    for (;;) {
      STORE_TRY_ASSIGN(const bool row, q.step());
      if (!row) break;
      WritingDay d;
      STORE_TRY_ASSIGN(d.day, q.text(0));
      STORE_TRY_ASSIGN(const auto start, q.integer(1));
      STORE_TRY_ASSIGN(const auto finish, q.integer(2));
      d.start = counter(start);
      d.finish = counter(finish);
      days.push_back(std::move(d));
    }
  }
  STORE_TRY_ASSIGN(const bool has_hours, table_exists(db, "writing_hours"));
  if (has_hours) {
    STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT day, hour, words FROM writing_hours"));
    for (;;) {
      STORE_TRY_ASSIGN(const bool row, q.step());
      if (!row) break;
      STORE_TRY_ASSIGN(const auto day, q.text(0));
      STORE_TRY_ASSIGN(const auto hour, q.integer(1));
      STORE_TRY_ASSIGN(const auto words, q.integer(2));
      // Guards the index into d.hours below. Its columns have been read by then, so a bad column
      // read still fails the load even in a row that is skipped.
      if (hour < 0 || hour > 23) continue;
      // The day is the primary key of writing, so the first match is the one to fill and the
      // search can stop.
      for (auto& d : days) {
        if (d.day != day) continue;
        d.hours[static_cast<std::size_t>(hour)] = counter(words);
        break;
      }
    }
  }
  return days;
}

}  // namespace

// Keeps two outcomes apart: a failed query is an error, while a key without a row is a success
// holding none. Callers rely on the second to choose their defaults.
Result<std::optional<std::string>> meta_value(const Connection& db, std::string_view key) {
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT value FROM meta WHERE key = ?1"));
  STORE_TRY(q.bind(1, key));
  STORE_TRY_ASSIGN(const bool row, q.step());
  if (!row) return std::optional<std::string>{};
  STORE_TRY_ASSIGN(auto value, q.text(0));
  return std::optional<std::string>(std::move(value));
}

Result<Script> read_script(const Connection& db) {
  STORE_TRY_ASSIGN(const auto format_text, meta_value(db, "format"));
  if (!format_text) return StoreError::not_a_script();
  const auto format = parse_i64(*format_text);
  if (!format) return StoreError::not_a_script();
  // Older formats are read on, with gaps handled table by table, but a newer one is refused before
  // anything else is read. A missing or non-numeric format counts as not being a script at all.
  if (*format > newest_format) return StoreError::newer_format(*format);

  Script script;
  STORE_TRY_ASSIGN(script.settings, read_settings(db));
  STORE_TRY_ASSIGN(script.title, read_title(db));
  STORE_TRY_ASSIGN(script.blocks, read_blocks(db));
  // Needs the finished block list, as it only adds to blocks that are already there.
  STORE_TRY(read_block_tables(db, script.blocks));
  STORE_TRY_ASSIGN(script.profiles, read_profiles(db));
  STORE_TRY_ASSIGN(script.vocabulary, read_vocabulary(db));
  STORE_TRY_ASSIGN(script.writing, read_writing(db));
  return script;
}

}  // namespace qirt::store
