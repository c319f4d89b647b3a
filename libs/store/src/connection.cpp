#include "qirt/store/connection.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include "qirt/core/text.hpp"
#include "qirt/store/schema.hpp"

namespace qirt::store {

namespace {

constexpr int busy_timeout_ms = 5000;

StoreError error_of(sqlite3* db, int rc) {
  if (db == nullptr) return StoreError::sqlite(rc, sqlite3_errstr(rc));
  return StoreError::sqlite(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

// The largest text or blob the store reads or writes: far more than any
// script or its image, far less than what would exhaust memory.
constexpr int max_value_bytes = 256 << 20;

// A file is outside input: nothing stored in it may run as code of its own
// (triggers, views, functions called from its schema), and no statement may
// grow past sizes the store never needs.
void harden(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, max_value_bytes);
  sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
  sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
}

// Opens without URI parsing; on failure the half-made handle is closed.
Result<Connection> open_with(const std::string& name, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection conn(db);
  if (rc != SQLITE_OK) return error_of(db, rc);
  sqlite3_extended_result_codes(db, 1);
  harden(db);
  return conn;
}

// Both tables every script has; a database without them is not a script.
Result<bool> has_script_tables(const Connection& db) {
  STORE_TRY_ASSIGN(const bool has_meta, table_exists(db, "meta"));
  if (!has_meta) return false;
  return table_exists(db, "blocks");
}

std::string_view class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "null";
  }
}

}  // namespace

// ---- Connection ----

Connection::Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = other.db_;
    other.db_ = nullptr;
  }
  return *this;
}

Connection::~Connection() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

StoreError Connection::last_error() const {
  if (db_ == nullptr) return StoreError::sqlite(SQLITE_MISUSE, "no database connection");
  return StoreError::sqlite(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

bool Connection::in_transaction() const { return db_ != nullptr && sqlite3_get_autocommit(db_) == 0; }

std::int64_t Connection::last_insert_id() const { return sqlite3_last_insert_rowid(db_); }

// ---- Statement ----

Statement::Statement(Statement&& other) noexcept : stmt_(other.stmt_), db_(other.db_) {
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_ != nullptr) sqlite3_finalize(stmt_);
    stmt_ = other.stmt_;
    db_ = other.db_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

Result<Statement> Statement::prepare(const Connection& db, std::string_view sql) {
  Statement s;
  s.db_ = db.raw();
  const int rc = sqlite3_prepare_v2(db.raw(), sql.data(), static_cast<int>(sql.size()), &s.stmt_, nullptr);
  if (rc != SQLITE_OK) return error_of(db.raw(), rc);
  if (s.stmt_ == nullptr) return StoreError::sqlite(SQLITE_MISUSE, "empty statement");
  return s;
}

Status Statement::bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) return error_of(db_, rc);
  return {};
}

Status Statement::bind(int index, std::string_view text) {
  // The readers refuse such text, so writing it would leave a file that
  // never opens again.
  if (!qirt::text::is_valid_utf8(text))
    return StoreError::sqlite(SQLITE_MISMATCH, "text that is not valid UTF-8 cannot be saved");
  const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return error_of(db_, rc);
  return {};
}

Status Statement::bind_blob(int index, std::span<const std::uint8_t> bytes) {
  // A zero-length blob still binds as a blob, never as NULL.
  static const std::uint8_t empty = 0;
  const void* data = bytes.empty() ? &empty : bytes.data();
  const int rc = sqlite3_bind_blob64(stmt_, index, data, bytes.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) return error_of(db_, rc);
  return {};
}

Status Statement::bind_null(int index) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) return error_of(db_, rc);
  return {};
}

Status Statement::bind(int index, const std::optional<std::int64_t>& value) {
  return value ? bind(index, *value) : bind_null(index);
}

Status Statement::bind(int index, const std::optional<std::string>& value) {
  return value ? bind(index, std::string_view(*value)) : bind_null(index);
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return error_of(db_, rc);
}

Status Statement::run() {
  for (;;) {
    STORE_TRY_ASSIGN(const bool row, step());
    if (!row) return {};
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

StoreError Statement::column_error(int column, int found, std::string_view wanted) const {
  const char* name = sqlite3_column_name(stmt_, column);
  std::string message = "column ";
  message += name != nullptr ? name : std::to_string(column);
  message += " holds ";
  message += class_name(found);
  message += " where ";
  message += wanted;
  message += " was expected";
  return StoreError::sqlite(SQLITE_MISMATCH, std::move(message));
}

Result<std::int64_t> Statement::integer(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  if (type != SQLITE_INTEGER) return column_error(column, type, "an integer");
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

Result<std::optional<std::int64_t>> Statement::optional_integer(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  if (type == SQLITE_NULL) return std::optional<std::int64_t>{};
  if (type != SQLITE_INTEGER) return column_error(column, type, "an integer or null");
  return std::optional<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

Result<std::string> Statement::text(int column) const {
  STORE_TRY_ASSIGN(std::string value, stored_text(column));
  if (value.find('\0') != std::string::npos) return qirt::text::to_script_text(value);
  return value;
}

Result<std::string> Statement::stored_text(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  if (type != SQLITE_TEXT) return column_error(column, type, "text");
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
  std::string value = bytes != nullptr ? std::string(bytes, size) : std::string();
  if (!qirt::text::is_valid_utf8(value)) {
    const char* name = sqlite3_column_name(stmt_, column);
    return StoreError::sqlite(SQLITE_MISMATCH, std::string("column ") + (name != nullptr ? name : "?") +
                                                   " holds text that is not valid UTF-8");
  }
  return value;
}

Result<std::optional<std::string>> Statement::optional_text(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::optional<std::string>{};
  STORE_TRY_ASSIGN(auto value, text(column));
  return std::optional<std::string>(std::move(value));
}

Result<std::vector<std::uint8_t>> Statement::blob(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  if (type != SQLITE_BLOB) return column_error(column, type, "a blob");
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
  if (bytes == nullptr) return std::vector<std::uint8_t>{};
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

// ---- free functions ----

Status exec(const Connection& db, std::string_view sql) {
  const std::string owned(sql);
  const int rc = sqlite3_exec(db.raw(), owned.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return error_of(db.raw(), rc);
  return {};
}

StoreError no_row_error() { return StoreError::sqlite(SQLITE_DONE, "query returned no rows"); }

std::string engine_path(std::string_view path) {
  std::string name(path);
  if (name.empty() || name.front() != '/') name.insert(0, "./");
  return name;
}

Result<Connection> open_writable(const std::string& path, bool create) {
  STORE_TRY_ASSIGN(Connection db,
                   open_with(engine_path(path), SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0)));
  sqlite3_busy_timeout(db.raw(), busy_timeout_ms);
  // Never write script tables into another program's database, nor change its journal.
  {
    STORE_TRY_ASSIGN(auto count, Statement::prepare(db, "SELECT count(*) FROM sqlite_master"));
    STORE_TRY_ASSIGN(const bool row, count.step());
    std::int64_t tables = 0;
    if (row) {
      STORE_TRY_ASSIGN(tables, count.integer(0));
    }
    if (tables > 0) {
      STORE_TRY_ASSIGN(const bool script, has_script_tables(db));
      if (!script) return StoreError::not_a_script();
      STORE_TRY(check_shape(db));
    }
  }
  STORE_TRY(apply_file_pragmas(db));
  return db;
}

Status prepare_tables(const Connection& db) {
  STORE_TRY(create_file_tables(db));
  // All upgrade steps or none: a file left with some of its new columns would
  // no longer load.
  return migrate(db);
}

Result<Connection> open_for_write(const std::string& path) {
  STORE_TRY_ASSIGN(Connection db, open_writable(path, true));
  STORE_TRY(in_transaction(db, [&] { return prepare_tables(db); }));
  return db;
}

Result<Connection> open_script(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return StoreError::not_a_script();
  // A FIFO or a device would block the engine's first read, or stream
  // without end (a folder the engine refuses by itself).
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return StoreError::not_a_script();
  const std::string name = engine_path(path);
  auto opened = open_with(name, SQLITE_OPEN_READWRITE);
  if (!opened) opened = open_with(name, SQLITE_OPEN_READONLY);
  if (!opened) return opened.error();
  Connection db = std::move(opened).value();
  sqlite3_busy_timeout(db.raw(), busy_timeout_ms);
  STORE_TRY_ASSIGN(const bool script, has_script_tables(db));
  if (!script) return StoreError::not_a_script();
  STORE_TRY(check_shape(db));
  return db;
}

Result<std::optional<Connection>> open_for_replace(const std::string& path) {
  using Found = std::optional<Connection>;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return Found{};
  auto opened = open_with(engine_path(path), SQLITE_OPEN_READWRITE);
  if (!opened) return Found{};
  Connection db = std::move(opened).value();
  // SQLite opens a write-protected file read-only without saying so.
  if (sqlite3_db_readonly(db.raw(), "main") != 0) return Found{};
  sqlite3_busy_timeout(db.raw(), busy_timeout_ms);
  // Reading the schema tells a database from any other file and plays back a
  // crashed writer's journal.
  if (auto probe = exec(db, "SELECT count(*) FROM sqlite_master"); !probe) {
    if ((probe.error().code & 0xff) == SQLITE_NOTADB) return Found{};
    return probe.error();
  }
  return Found(std::move(db));
}

Status replace_content(const Connection& target, const Connection& source) {
  sqlite3_backup* backup = sqlite3_backup_init(target.raw(), "main", source.raw(), "main");
  if (backup == nullptr) return target.last_error();
  const int stepped = sqlite3_backup_step(backup, -1);
  const int finished = sqlite3_backup_finish(backup);
  if (stepped != SQLITE_DONE || finished != SQLITE_OK) return target.last_error();
  return {};
}

Result<Connection> open_memory() {
  return open_with(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// Every transaction of the store writes. A deferred one would read first and
// then find the write lock taken: SQLite answers that upgrade with an
// immediate busy error instead of waiting out the busy time-out, so a save
// would fail at once whenever another save held the file. Taking the write
// lock at the start lets the time-out do its work.
Status begin(const Connection& db) { return exec(db, "BEGIN IMMEDIATE"); }

Status begin_read(const Connection& db) { return exec(db, "BEGIN DEFERRED"); }

Status commit(const Connection& db) {
  auto done = exec(db, "COMMIT");
  if (db.in_transaction()) (void)exec(db, "ROLLBACK");
  return done;
}

void abandon(const Connection& db) {
  if (db.in_transaction()) (void)exec(db, "ROLLBACK");
}

}  // namespace qirt::store
