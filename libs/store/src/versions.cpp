/*
 * Keeps saved versions of a script's episodes as rows of the snapshots table: adds, lists, loads,
 * renames, deletes and puts them back. New versions pass through insert_version, which skips an
 * automatic version whose content the newest one already has and trims old automatic ones.
 * Functions that take a path open their own connection, while keep_version works on the one its
 * caller holds. Listing allows for files whose table or columns are absent, and a stored word
 * count of -1 stands for an unknown one. The row delete_version returns can go back through
 * put_version.
 */
#include "qirt/store/versions.hpp"

#include <ostream>

#include "qirt/store/connection.hpp"
#include "qirt/store/file.hpp"
#include "qirt/store/hash.hpp"
#include "qirt/store/load.hpp"
#include "qirt/store/schema.hpp"
#include "qirt/store/write.hpp"

namespace qirt::store {

namespace {

// Anything outside the 32-bit range reads as unknown, so the -1 that read_list and put_version use
// gives no value, while 0 stays a real count of zero.
std::optional<std::uint32_t> words_of(std::int64_t stored) {
  if (stored < 0 || stored > static_cast<std::int64_t>(UINT32_MAX)) return std::nullopt;
  return static_cast<std::uint32_t>(stored);
}

// Caps the count at UINT32_MAX, so that words_of accepts it later instead of reading a huge count
// as unknown.
std::int64_t word_column(std::size_t count) {
  return static_cast<std::int64_t>(std::min<std::size_t>(count, UINT32_MAX));
}

// The newest version of the episode has this content already.
Result<bool> newest_has_hash(const Connection& db, std::int64_t episode, std::int64_t hash) {
  // Only the newest row counts, whatever its kind: after contents A and B, a return to A is not a
  // repeat. An episode with no versions gives false.
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT hash FROM snapshots WHERE episode = ?1 ORDER BY id DESC LIMIT 1"));
  STORE_TRY(q.bind(1, episode));
  STORE_TRY_ASSIGN(const bool row, q.step());
  if (!row) return false;
  STORE_TRY_ASSIGN(const auto stored, q.integer(0));
  return stored == hash;
}

// Adds one version and returns its id, or an empty optional when an automatic version would repeat
// the newest content. It opens no transaction itself; add_version wraps it in one so that
// insertion and trimming belong together.
Result<std::optional<std::int64_t>> insert_version(const Connection& db, const Script& script, const std::string& label,
                                                   std::int64_t episode, VersionKind kind, std::int64_t hash) {
  // A named version is stored even when nothing changed, which is what lets add_named_version
  // count on getting an id.
  if (kind != VersionKind::Named) {
    STORE_TRY_ASSIGN(const bool unchanged, newest_has_hash(db, episode, hash));
    if (unchanged) return std::optional<std::int64_t>{};
  }
  STORE_TRY_ASSIGN(const Bytes image, script_image(script));
  const std::int64_t created = now_seconds();
  const std::int64_t words = word_column(script.word_count());
  {
    STORE_TRY_ASSIGN(auto q, Statement::prepare(db,
                                                "INSERT INTO snapshots (created, label, script, episode, kind, words, hash)\n"
                                                "         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    STORE_TRY(q.bind(1, created));
    STORE_TRY(q.bind(2, std::string_view(label)));
    STORE_TRY(q.bind_blob(3, image));
    STORE_TRY(q.bind(4, episode));
    STORE_TRY(q.bind(5, key_of(kind)));
    STORE_TRY(q.bind(6, words));
    STORE_TRY(q.bind(7, hash));
    STORE_TRY(q.run());
  }
  // Read right after the insertion, since SQLite reports the connection's latest inserted row and
  // another insertion would change it.
  const std::int64_t id = db.last_insert_id();
  {
    // Keeps the newest KEEP_AUTOMATIC_VERSIONS automatic rows of this episode. With a limit of 3
    // and automatic ids 2, 5, 7 and 9, the inner query gives 9, 7, 5 and row 2 goes. Named rows
    // are excluded in both places, so they are neither deleted nor use up the limit.
    STORE_TRY_ASSIGN(auto trim, Statement::prepare(db,
                                                   "DELETE FROM snapshots WHERE episode = ?1 AND kind != 'named' AND id NOT IN (\n"
                                                   "             SELECT id FROM snapshots WHERE episode = ?1 AND kind != 'named'\n"
                                                   "             ORDER BY id DESC LIMIT ?2)"));
    STORE_TRY(trim.bind(1, episode));
    STORE_TRY(trim.bind(2, KEEP_AUTOMATIC_VERSIONS));
    STORE_TRY(trim.run());
  }
  return std::optional<std::int64_t>(id);
}

// Columns 0 to 4 of a version row: id, created, label, kind, words.
Result<VersionInfo> read_info(const Statement& q) {
  VersionInfo v;
  STORE_TRY_ASSIGN(v.id, q.integer(0));
  STORE_TRY_ASSIGN(v.created, q.integer(1));
  STORE_TRY_ASSIGN(v.label, q.text(2));
  STORE_TRY_ASSIGN(const auto kind, q.text(3));
  v.kind = version_kind_from_key(kind);
  STORE_TRY_ASSIGN(const auto words, q.integer(4));
  v.words = words_of(words);
  return v;
}

// Lists an episode's versions, newest first, building the query from the columns the table has.
// Constants stand in for absent columns, so read_info still finds its five in order.
Result<std::vector<VersionInfo>> read_list(const Connection& db, std::int64_t episode) {
  std::vector<VersionInfo> list;
  STORE_TRY_ASSIGN(const bool present, table_exists(db, "snapshots"));
  if (!present) return list;
  STORE_TRY_ASSIGN(const bool k, column_exists(db, "snapshots", "kind"));
  STORE_TRY_ASSIGN(const bool e, column_exists(db, "snapshots", "episode"));
  std::string sql = "SELECT id, created, label, ";
  sql += k ? "kind" : "'named'";
  sql += ", ";
  // The kind column also decides whether words is read; without it, -1 makes words_of report the
  // count as unknown.
  sql += k ? "words" : "-1";
  sql += " FROM snapshots WHERE ";
  // Without an episode column the rows all belong to episode 0. The condition still uses ?1, so
  // the same bind serves both forms: asking for 0 matches each row, asking for another episode
  // matches none.
  sql += e ? "episode = ?1" : "?1 = 0";
  sql += " ORDER BY id DESC";
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, sql));
  STORE_TRY(q.bind(1, episode));
  for (;;) {
    STORE_TRY_ASSIGN(const bool row, q.step());
    if (!row) break;
    STORE_TRY_ASSIGN(auto v, read_info(q));
    list.push_back(std::move(v));
  }
  return list;
}

// The script the day's version records: the file's current episode from its
// tables, another episode from its stored image. None when there is no such episode.
Result<std::optional<Script>> read_episode(const Connection& db, std::int64_t episode,
                                           std::optional<std::int64_t> since, bool& already) {
  // `already` is only ever set to true here, so the caller must start it at false. It tells an
  // existing daily version apart from an absent episode, as both return no script.
  STORE_TRY_ASSIGN(const bool has_kind, column_exists(db, "snapshots", "kind"));
  if (has_kind && since) {
    // Kinds came one migration before episodes: without the episode column
    // every version is episode 0's, as listing reads it.
    STORE_TRY_ASSIGN(const bool has_episode, column_exists(db, "snapshots", "episode"));
    STORE_TRY_ASSIGN(auto q, Statement::prepare(db, has_episode
                                                        ? "SELECT EXISTS(SELECT 1 FROM snapshots\n"
                                                          "                     WHERE episode = ?1 AND kind = 'daily' AND created >= ?2)"
                                                        : "SELECT EXISTS(SELECT 1 FROM snapshots\n"
                                                          "                     WHERE ?1 = 0 AND kind = 'daily' AND created >= ?2)"));
    STORE_TRY(q.bind(1, episode));
    STORE_TRY(q.bind(2, *since));
    // EXISTS yields one row holding 0 or 1 even over an empty table, so getting no row is an error
    // and not a "no".
    STORE_TRY_ASSIGN(const bool row, q.step());
    if (!row) return no_row_error();
    STORE_TRY_ASSIGN(const auto exists, q.integer(0));
    if (exists != 0) {
      already = true;
      return std::optional<Script>{};
    }
  }
  STORE_TRY_ASSIGN(const auto current, meta_int(db, "episode_id"));
  // A file with no episode_id counts as episode 0: asking for 0 there reads the live tables,
  // asking for 2 goes on to the episodes table.
  if (episode == current.value_or(0)) {
    STORE_TRY_ASSIGN(auto script, read_script(db));
    return std::optional<Script>(std::move(script));
  }
  STORE_TRY_ASSIGN(const bool has_episodes, table_exists(db, "episodes"));
  if (!has_episodes) return std::optional<Script>{};
  auto image = load_episode_image(db, episode);
  if (!image) {
    // Only a missing row means there is no such episode; other failures are passed on so they do
    // not look like an absent one.
    if (image.error() == no_row_error()) return std::optional<Script>{};
    return image.error();
  }
  STORE_TRY_ASSIGN(auto script, load_image(*image));
  return std::optional<Script>(std::move(script));
}

Result<std::optional<Script>> stored_episode(const std::string& path, std::int64_t episode, std::int64_t since,
                                             bool& already) {
  STORE_TRY_ASSIGN(Connection db, open_script(path));
  return in_read_transaction(db, [&] { return read_episode(db, episode, since, already); });
}

}  // namespace

// The kind column stores these keys, and the queries above spell out 'named' and 'daily'
// themselves, so a changed key must change there too and would no longer match rows already
// written.
std::string_view key_of(VersionKind kind) {
  switch (kind) {
    case VersionKind::Daily: return "daily";
    case VersionKind::Export: return "export";
    case VersionKind::Restore: return "restore";
    case VersionKind::Named: break;
  }
  return "named";
}

// Reads back what key_of writes. An unknown key becomes Named instead of an error, so a list
// containing one can still be read.
VersionKind version_kind_from_key(std::string_view key) {
  if (key == "daily") return VersionKind::Daily;
  if (key == "export") return VersionKind::Export;
  if (key == "restore") return VersionKind::Restore;
  return VersionKind::Named;
}

std::string_view variant_name(VersionKind kind) {
  switch (kind) {
    case VersionKind::Daily: return "Daily";
    case VersionKind::Export: return "Export";
    case VersionKind::Restore: return "Restore";
    case VersionKind::Named: break;
  }
  return "Named";
}

std::ostream& operator<<(std::ostream& os, VersionKind kind) { return os << variant_name(kind); }

Result<std::optional<std::int64_t>> add_version(const std::string& path, const Script& script,
                                                const std::string& label, std::int64_t episode, VersionKind kind) {
  STORE_TRY_ASSIGN(Connection db, open_for_write(path));
  // Hashed before the transaction starts, so the transaction does not last through that work. The
  // cast suits SQLite's signed 64-bit integers, and keep_version casts the same way so that hashes
  // stay comparable.
  const auto hash = static_cast<std::int64_t>(content_hash(script));
  return in_transaction(db, [&] { return insert_version(db, script, label, episode, kind, hash); });
}

Result<std::int64_t> add_named_version(const std::string& path, const Script& script, const std::string& label,
                                       std::int64_t episode) {
  STORE_TRY_ASSIGN(const auto id, add_version(path, script, label, episode, VersionKind::Named));
  if (!id) return StoreError::sqlite(0, "internal error: a named version was skipped");
  return *id;
}

// Stores a daily version unless one was created at or after `since`. The result is also empty when
// the episode does not exist or when insert_version finds its content equal to the newest
// version's.
Result<std::optional<std::int64_t>> add_daily_version(const std::string& path, std::int64_t episode,
                                                      const std::string& label, std::int64_t since) {
  bool already = false;
  STORE_TRY_ASSIGN(const auto script, stored_episode(path, episode, since, already));
  if (already || !script) return std::optional<std::int64_t>{};
  return add_version(path, *script, label, episode, VersionKind::Daily);
}

Result<std::vector<VersionInfo>> list_versions(const std::string& path, std::int64_t episode) {
  STORE_TRY_ASSIGN(Connection db, open_script(path));
  return in_read_transaction(db, [&] { return read_list(db, episode); });
}

Result<Script> load_version(const std::string& path, std::int64_t id) {
  STORE_TRY_ASSIGN(Connection db, open_script(path));
  STORE_TRY_ASSIGN(const Bytes image, in_read_transaction(db, [&]() -> Result<Bytes> {
                     STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT script FROM snapshots WHERE id = ?1"));
                     STORE_TRY(q.bind(1, id));
                     STORE_TRY_ASSIGN(const bool row, q.step());
                     if (!row) return no_row_error();
                     return q.blob(0);
                   }));
  return load_image(image);
}

// Renaming also makes the version named, which takes it out of reach of the trimming in
// insert_version. An id with no row updates nothing.
Status rename_version(const std::string& path, std::int64_t id, const std::string& label) {
  STORE_TRY_ASSIGN(Connection db, open_for_write(path));
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "UPDATE snapshots SET label = ?2, kind = 'named' WHERE id = ?1"));
  STORE_TRY(q.bind(1, id));
  STORE_TRY(q.bind(2, std::string_view(label)));
  return q.run();
}

// Removes a version and returns the whole row, enough for put_version to restore it. Reading and
// deleting share a transaction, so the row returned is the row removed. An id with no row is an
// error.
Result<StoredVersion> delete_version(const std::string& path, std::int64_t id) {
  STORE_TRY_ASSIGN(Connection db, open_for_write(path));
  return in_transaction(db, [&]() -> Result<StoredVersion> {
    StoredVersion v;
    {
      STORE_TRY_ASSIGN(auto q, Statement::prepare(db,
                                                  "SELECT id, created, label, kind, words, episode, hash, script "
                                                  "FROM snapshots WHERE id = ?1"));
      STORE_TRY(q.bind(1, id));
      STORE_TRY_ASSIGN(const bool row, q.step());
      if (!row) return no_row_error();
      STORE_TRY_ASSIGN(const VersionInfo info, read_info(q));
      v.id = info.id;
      v.created = info.created;
      v.label = info.label;
      v.kind = info.kind;
      v.words = info.words;
      STORE_TRY_ASSIGN(v.episode, q.integer(5));
      STORE_TRY_ASSIGN(v.hash, q.integer(6));
      STORE_TRY_ASSIGN(v.script, q.blob(7));
    }
    STORE_TRY_ASSIGN(auto del, Statement::prepare(db, "DELETE FROM snapshots WHERE id = ?1"));
    STORE_TRY(del.bind(1, id));
    STORE_TRY(del.run());
    return v;
  });
}

// Records a version from what the file itself holds. No transaction is opened here, so reading,
// insertion and trimming form a unit only if the caller holds one. An empty unless_daily_since
// skips the daily check.
Result<std::optional<std::int64_t>> keep_version(const Connection& db, const KeptVersion& keep) {
  bool already = false;
  STORE_TRY_ASSIGN(const auto script, read_episode(db, keep.episode, keep.unless_daily_since, already));
  if (already || !script) return std::optional<std::int64_t>{};
  const auto hash = static_cast<std::int64_t>(content_hash(*script));
  return insert_version(db, *script, keep.label, keep.episode, keep.kind, hash);
}

// Writes a row back with its former id, time and hash instead of fresh ones, so it returns to its
// old place in the id order. insert_version is not involved: nothing is compared and nothing
// trimmed.
Status put_version(const std::string& path, const StoredVersion& v) {
  STORE_TRY_ASSIGN(Connection db, open_for_write(path));
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db,
                                              "INSERT OR REPLACE INTO snapshots (id, created, label, script, episode, kind, words, hash)\n"
                                              "         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
  STORE_TRY(q.bind(1, v.id));
  STORE_TRY(q.bind(2, v.created));
  STORE_TRY(q.bind(3, std::string_view(v.label)));
  STORE_TRY(q.bind_blob(4, v.script));
  STORE_TRY(q.bind(5, v.episode));
  STORE_TRY(q.bind(6, key_of(v.kind)));
  // An unknown count goes back as -1, which words_of turns into no value again.
  STORE_TRY(q.bind(7, v.words ? static_cast<std::int64_t>(*v.words) : std::int64_t{-1}));
  STORE_TRY(q.bind(8, v.hash));
  return q.run();
}

}  // namespace qirt::store
