/*
 * Turns a script into the bytes of a small SQLite database and back. Both directions work in a
 * private in-memory connection: saving builds the tables and serializes them, loading deserializes
 * a copy and checks its shape before reading any script data.
 */
#include "qirt/store/image.hpp"

#include <sqlite3.h>

#include <cstring>

#include "qirt/store/load.hpp"
#include "qirt/store/schema.hpp"
#include "qirt/store/write.hpp"

namespace qirt::store {

Result<Bytes> script_image(const Script& script) {
  STORE_TRY_ASSIGN(Connection db, open_memory());
  STORE_TRY(exec(db, image_schema));
  STORE_TRY(in_transaction(db, [&] { return write_tables(db, script); }));
  sqlite3_int64 size = 0;
  // The database's own memory when SQLite can lend it, else a copy to free.
  if (const unsigned char* own = sqlite3_serialize(db.raw(), "main", &size, SQLITE_SERIALIZE_NOCOPY)) {
    // The lent memory belongs to the connection, so the bytes are copied out before db closes.
    return Bytes(own, own + size);
  }
  unsigned char* copy = sqlite3_serialize(db.raw(), "main", &size, 0);
  if (copy == nullptr) return StoreError::sqlite(SQLITE_NOMEM, "the script image could not be serialized");
  Bytes bytes(copy, copy + size);
  sqlite3_free(copy);
  return bytes;
}

Result<Script> load_image(std::span<const std::uint8_t> image) {
  STORE_TRY_ASSIGN(Connection db, open_memory());
  auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
  // An empty image ends here too, because sqlite3_malloc64 returns null for zero bytes.
  if (buffer == nullptr) return StoreError::sqlite(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
  std::memcpy(buffer, image.data(), image.size());
  const auto size = static_cast<sqlite3_int64>(image.size());
  // SQLite owns the copy from here on, on failure as well.
  const int rc = sqlite3_deserialize(db.raw(), "main", buffer, size, size,
                                     SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
  if (rc != SQLITE_OK) return db.last_error();
  // The shape check must come first, so that read_script never queries views, generated columns or
  // tables with unexpected column types.
  STORE_TRY(check_shape(db));
  return in_read_transaction(db, [&] { return read_script(db); });
}

Result<Bytes> load_episode_image(const Connection& db, std::int64_t episode_id) {
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT script FROM episodes WHERE id = ?1"));
  STORE_TRY(q.bind(1, episode_id));
  STORE_TRY_ASSIGN(const bool row, q.step());
  if (!row) return no_row_error();
  return q.blob(0);
}

Result<Bytes> episode_image(const Script& script) {
  // Clearing happens on a copy, so the caller's script keeps its profiles, writing log and
  // vocabulary.
  Script copy = script;
  copy.profiles.clear();
  copy.writing.clear();
  copy.vocabulary = Vocabulary{};
  return script_image(copy);
}

}  // namespace qirt::store
