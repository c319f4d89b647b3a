#pragma once
// Connections, statements and transactions. Every store operation opens its
// own connection, uses it on one thread and closes it before it returns; the
// store keeps nothing between calls. Columns are read with their storage class
// checked: a value of another class, or text that is not UTF-8, is an error.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/store/error.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace qirt::store {

class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* db) : db_(db) {}
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  sqlite3* raw() const { return db_; }
  // The engine's error for the last failed call on this connection.
  StoreError last_error() const;
  bool in_transaction() const;
  std::int64_t last_insert_id() const;

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  static Result<Statement> prepare(const Connection& db, std::string_view sql);

  // Parameters are numbered from 1, as in the SQL text (?1, ?2, ...).
  Status bind(int index, std::int64_t value);
  Status bind(int index, std::string_view text);
  Status bind_blob(int index, std::span<const std::uint8_t> bytes);
  Status bind_null(int index);
  Status bind(int index, const std::optional<std::int64_t>& value);
  Status bind(int index, const std::optional<std::string>& value);

  // True when a row is ready, false when the statement is done.
  Result<bool> step();
  // Runs to completion, ignoring rows.
  Status run();
  // Ready for new bindings and another run.
  void reset();

  // Typed column readers, numbered from 0. Text that is not valid UTF-8 is an
  // error; `text` reads a NUL in it as U+FFFD, as every reader of a script
  // does (see text::to_script_text), `stored_text` as it is stored.
  Result<std::int64_t> integer(int column) const;
  Result<std::optional<std::int64_t>> optional_integer(int column) const;
  Result<std::string> text(int column) const;
  Result<std::string> stored_text(int column) const;
  Result<std::optional<std::string>> optional_text(int column) const;
  Result<std::vector<std::uint8_t>> blob(int column) const;

 private:
  StoreError column_error(int column, int found, std::string_view wanted) const;

  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
};

// Runs one or more statements that take no parameters.
Status exec(const Connection& db, std::string_view sql);

// The error of a single-row query that found no row.
StoreError no_row_error();

// The name handed to SQLite for a path: never read as a URI or as the
// in-memory name (relative paths get "./" in front).
std::string engine_path(std::string_view path);

// A file opened for writing: created when missing, the file schema and its
// migrations run in one transaction. An existing database that is not a
// script (it has tables but lacks meta or blocks) is refused with NotAScript
// and left unchanged.
Result<Connection> open_for_write(const std::string& path);
// The first half of that: the connection, created when `create` is set and
// the file is missing, with another program's database refused and the
// file's pragmas set; no table made yet.
Result<Connection> open_writable(const std::string& path, bool create);
// The second half, inside the caller's write transaction: the tables a file
// lacks, then the migrations.
Status prepare_tables(const Connection& db);
// An existing script file, read-write when possible, else read-only. No
// pragma, no schema, no migration: opening never changes the file. A FIFO
// or a device is refused (NotAScript) without being opened.
Result<Connection> open_script(const std::string& path);
// An existing SQLite database opened read-write so that its whole content
// can be replaced (Save As), with whatever a crashed writer left in its
// journal rolled back. None when the path holds no such database: no regular
// file, a file that is not a database, or one that cannot be written.
Result<std::optional<Connection>> open_for_replace(const std::string& path);
// Copies the whole database of `source` over that of `target` with SQLite's
// backup, in one transaction of the target's under its write lock (waiting
// up to the busy time-out for it): another connection's save into the target
// ends before the copy or begins after it, and always writes into the file
// that every later opener reads.
Status replace_content(const Connection& target, const Connection& source);
// A fresh in-memory database, nothing set up.
Result<Connection> open_memory();

// The store's transactions: begun with the write lock (waiting up to the busy
// time-out for it), committed (rolling back should the engine still report an
// open transaction), or abandoned with a rollback.
Status begin(const Connection& db);
Status commit(const Connection& db);
void abandon(const Connection& db);
// A read transaction: it takes the shared lock at its first query and keeps
// it to the end, so every query of a load sees one committed state of the
// file, however many saves other processes make meanwhile.
Status begin_read(const Connection& db);

// Runs `body` inside a transaction: commits on success, abandons on failure.
template <class F>
auto in_transaction(const Connection& db, F&& body) -> decltype(body()) {
  if (auto started = begin(db); !started) return started.error();
  auto result = body();
  if (!result) {
    abandon(db);
    return result;
  }
  if (auto done = commit(db); !done) return done.error();
  return result;
}

// Runs `body`, which only reads, inside one read transaction.
template <class F>
auto in_read_transaction(const Connection& db, F&& body) -> decltype(body()) {
  if (auto started = begin_read(db); !started) return started.error();
  auto result = body();
  abandon(db);
  return result;
}

}  // namespace qirt::store
