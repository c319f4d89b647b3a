#include "qirt/store/file.hpp"

#include <sqlite3.h>
#include <stdio.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "qirt/store/copy.hpp"
#include "qirt/store/hash.hpp"
#include "qirt/store/load.hpp"
#include "qirt/store/schema.hpp"
#include "qirt/store/write.hpp"

namespace qirt::store {

namespace {

StoreError os_error(const std::string& what, int err) {
  return StoreError::sqlite(0, what + ": " + std::strerror(err));
}

struct StoredRow {
  std::int64_t id;
  std::int64_t hash;
};

Status put_meta(const Connection& db, std::string_view key, std::string_view value) {
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)"));
  STORE_TRY(q.bind(1, key));
  STORE_TRY(q.bind(2, value));
  return q.run();
}

// `before`: what the tables hold as this program's last save left them, so
// only what differs is written; null to write them whole.
Status write_document(const Connection& db, const Script& script, const std::optional<StoredSerial>& serial,
                      const Script* before) {
  STORE_TRY(before ? write_changed_tables(db, *before, script) : write_tables(db, script));
  const bool alternates = std::any_of(script.blocks.begin(), script.blocks.end(),
                                      [](const Block& b) { return !b.alternates.empty(); });
  if (alternates) {
    STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "INSERT OR REPLACE INTO meta (key, value) VALUES ('format', ?1)"));
    STORE_TRY(q.bind(1, std::string_view("2")));
    STORE_TRY(q.run());
  }

  // The new episode list: positions count before, the current one, then after.
  std::vector<std::pair<std::int64_t, const EpisodeImage*>> wanted;
  if (serial) {
    const auto n = static_cast<std::int64_t>(serial->before.size());
    for (std::size_t i = 0; i < serial->before.size(); ++i)
      wanted.emplace_back(static_cast<std::int64_t>(i), &serial->before[i]);
    for (std::size_t j = 0; j < serial->after.size(); ++j)
      wanted.emplace_back(n + 1 + static_cast<std::int64_t>(j), &serial->after[j]);
  }

  std::map<std::int64_t, StoredRow> stored;
  {
    STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT pos, id, hash FROM episodes"));
    for (;;) {
      STORE_TRY_ASSIGN(const bool row, q.step());
      if (!row) break;
      STORE_TRY_ASSIGN(const auto pos, q.integer(0));
      STORE_TRY_ASSIGN(const auto id, q.integer(1));
      STORE_TRY_ASSIGN(const auto hash, q.integer(2));
      stored[pos] = StoredRow{id, hash};
    }
  }

  std::set<std::int64_t> kept;
  for (const auto& [pos, image] : wanted) kept.insert(pos);
  {
    STORE_TRY_ASSIGN(auto del, Statement::prepare(db, "DELETE FROM episodes WHERE pos = ?1"));
    for (const auto& [pos, row] : stored) {
      if (kept.count(pos) != 0) continue;
      STORE_TRY(del.bind(1, pos));
      STORE_TRY(del.run());
      del.reset();
    }
  }
  {
    STORE_TRY_ASSIGN(auto put, Statement::prepare(
                                   db, "INSERT OR REPLACE INTO episodes (pos, id, script, hash) VALUES (?1, ?2, ?3, ?4)"));
    for (const auto& [pos, image] : wanted) {
      const auto hash = static_cast<std::int64_t>(image->hash);
      const auto found = stored.find(pos);
      if (found != stored.end() && found->second.id == image->id && found->second.hash == hash) continue;
      STORE_TRY(put.bind(1, pos));
      STORE_TRY(put.bind(2, image->id));
      STORE_TRY(put.bind_blob(3, image->bytes()));
      STORE_TRY(put.bind(4, hash));
      STORE_TRY(put.run());
      put.reset();
    }
  }

  if (serial) {
    STORE_TRY(put_meta(db, "serial", "1"));
    STORE_TRY(put_meta(db, "episode_id", std::to_string(serial->episode_id)));
    STORE_TRY(put_meta(db, "episode_open", std::to_string(serial->before.size())));
    STORE_TRY(put_meta(db, "next_episode_id", std::to_string(serial->next_episode_id)));
    if (serial->before.size() + serial->after.size() + 1 >= 2) STORE_TRY(put_meta(db, "format", "2"));
  }
  return {};
}

// A name beside the target that no other file has, created empty.
Result<std::string> create_temporary_beside(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const auto dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = "." + target.filename().string() + ".saving-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++) + "-" + std::to_string(random());
    const auto candidate = (dir / name).string();
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    if (errno != EEXIST) return os_error("cannot create a file beside " + target.string(), errno);
  }
  return os_error("cannot create a file beside " + target.string(), EEXIST);
}

// The process whose Save As made `entry`, when it is one of our temporaries
// of the target (".<name>.saving-<pid>-<count>-<random>", or its journal).
std::optional<pid_t> temporary_owner(std::string_view entry, std::string_view prefix) {
  if (entry.substr(0, prefix.size()) != prefix) return std::nullopt;
  entry.remove_prefix(prefix.size());
  if (entry.size() > 8 && entry.substr(entry.size() - 8) == "-journal") entry.remove_suffix(8);
  std::int64_t pid = 0;
  for (int part = 0; part < 3; ++part) {
    const auto dash = part < 2 ? entry.find('-') : entry.size();
    if (dash == std::string_view::npos) return std::nullopt;
    const auto number = parse_u64(entry.substr(0, dash));
    if (!number || entry.substr(0, dash).front() == '+') return std::nullopt;
    if (part == 0) pid = static_cast<std::int64_t>(std::min<std::uint64_t>(*number, INT32_MAX));
    entry.remove_prefix(dash == entry.size() ? dash : dash + 1);
  }
  if (pid <= 0) return std::nullopt;
  return static_cast<pid_t>(pid);
}

bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A Save As killed half-way leaves its temporary and journal beside the
// target; the next Save As to that target removes those whose process is
// gone. Our own process's are left to it: another thread may be saving.
void remove_stale_temporaries(const std::filesystem::path& target) {
  const auto dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::string prefix = "." + target.filename().string() + ".saving-";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const auto owner = temporary_owner(it->path().filename().string(), prefix);
    if (!owner || *owner == ::getpid() || process_alive(*owner)) continue;
    ::unlink(it->path().c_str());
  }
}

void remove_quietly(const std::string& path) {
  ::unlink(path.c_str());
  ::unlink((path + "-journal").c_str());
}

// Lets SQLite roll back what a crashed writer left in the target's journal
// before the target is replaced: a stale journal beside a new file would be
// played back into it.
void settle_journal(const std::string& target) {
  struct stat info {};
  if (::stat((target + "-journal").c_str(), &info) != 0 && ::stat((target + "-wal").c_str(), &info) != 0) return;
  if (auto db = open_script(target)) (void)exec(*db, "SELECT count(*) FROM sqlite_master");
}

// True when the target was a writable database and now holds the copy.
Result<bool> copy_over_database(const std::string& source, const std::string& target) {
  STORE_TRY_ASSIGN(auto database, open_for_replace(target));
  if (!database) return false;
  STORE_TRY_ASSIGN(const Connection from, open_script(source));
  STORE_TRY(replace_content(*database, from));
  return true;
}

// The file a save has just left at the path.
Result<FileMark> mark_of_saved(const std::string& path) {
  STORE_TRY_ASSIGN(const auto mark, document_mark(path));
  if (!mark) return os_error("cannot find " + path + " after saving it", ENOENT);
  return *mark;
}

void sync_folder(const std::filesystem::path& target) {
  const auto dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::optional<std::int64_t> status_changed_ns(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + static_cast<std::int64_t>(info.st_ctim.tv_nsec);
}

bool still_as_saved(const std::string& path, const FileMark& found, const std::optional<SavedFile>& saved) {
  return saved && saved->script && found == saved->mark && status_changed_ns(path) == saved->status_changed_ns;
}

}  // namespace

std::optional<SavedFile> saved_file(const std::string& path, const FileMark& mark, std::shared_ptr<const Script> script) {
  const auto changed = status_changed_ns(path);
  if (!changed) return std::nullopt;
  return SavedFile{mark, *changed, std::move(script)};
}

EpisodeImage EpisodeImage::make(std::int64_t id, Bytes bytes) {
  EpisodeImage e;
  e.hash = image_hash(bytes);
  e.id = id;
  e.image = std::make_shared<const Bytes>(std::move(bytes));
  return e;
}

std::span<const std::uint8_t> EpisodeImage::bytes() const {
  if (!image) return {};
  return std::span<const std::uint8_t>(image->data(), image->size());
}

bool EpisodeImage::operator==(const EpisodeImage& other) const {
  if (id != other.id || hash != other.hash) return false;
  const auto a = bytes();
  const auto b = other.bytes();
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

Result<FileMark> save_in_place(const std::string& path, const Script& script, const std::optional<StoredSerial>& serial,
                               const SaveGuard& guard) {
  if (guard.expected) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return StoreError::changed_elsewhere();
  }
  STORE_TRY_ASSIGN(Connection db, open_writable(path, !guard.expected));
  // One transaction from the check to the last row: nothing another writer
  // does can come between, and a new file is made at one flush.
  STORE_TRY_ASSIGN(const FileMark before, in_transaction(db, [&]() -> Result<FileMark> {
                     STORE_TRY_ASSIGN(const FileMark found, connection_mark(db, path));
                     if (guard.expected && found != *guard.expected) return StoreError::changed_elsewhere();
                     // Still as the last save left it: its tables are there and hold that text.
                     const Script* before = still_as_saved(path, found, guard.last_save)
                                                ? guard.last_save->script.get()
                                                : nullptr;
                     if (!before) STORE_TRY(prepare_tables(db));
                     if (guard.keep) STORE_TRY(keep_version(db, *guard.keep));
                     STORE_TRY(write_document(db, script, serial, before));
                     return found;
                   }));
  STORE_TRY_ASSIGN(FileMark after, in_read_transaction(db, [&]() -> Result<FileMark> {
                     STORE_TRY(exec(db, "SELECT count(*) FROM sqlite_master"));
                     return connection_mark(db, path);
                   }));
  // The commit raised the counter by one. A count past that is another
  // writer's, come in since: the mark keeps this save's count, so that the
  // next check finds the file changed.
  after.changes = before.changes + 1;
  return after;
}

Status save_file(const std::string& path, const Script& script, const std::optional<StoredSerial>& serial) {
  STORE_TRY(save_in_place(path, script, serial));
  return {};
}

Status save_file_as(const std::string& path, const Script& script, const std::optional<StoredSerial>& serial) {
  STORE_TRY(save_replacing(path, script, serial));
  return {};
}

Result<FileMark> save_replacing(const std::string& path, const Script& script,
                                const std::optional<StoredSerial>& serial) {
  const std::filesystem::path target(path);
  remove_stale_temporaries(target);
  STORE_TRY_ASSIGN(const std::string temporary, create_temporary_beside(target));
  // Keep the permissions of a file that is being replaced.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::chmod(temporary.c_str(), old.st_mode & 07777);
  if (auto saved = save_file(temporary, script, serial); !saved) {
    remove_quietly(temporary);
    return saved.error();
  }
  // A database at the path may be open in another process, in the middle of
  // a save: its content is replaced under SQLite's locking, never renamed
  // away from under that writer.
  if (auto copied = copy_over_database(temporary, path); !copied || *copied) {
    remove_quietly(temporary);
    if (!copied) return copied.error();
    return mark_of_saved(path);
  }
  settle_journal(path);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int err = errno;
    remove_quietly(temporary);
    return os_error("cannot replace " + path, err);
  }
  sync_folder(target);
  return mark_of_saved(path);
}

namespace {

// Gives the finished temporary the target's name unless a file has taken it
// meanwhile: a hard link where the file system has them, else a rename that
// refuses to replace, else (a file system with neither) a rename after a look.
int take_new_name(const std::string& temporary, const std::string& target) {
  if (::link(temporary.c_str(), target.c_str()) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0) return EEXIST;
  return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

}  // namespace

Status copy_file(const std::string& source, const std::string& target) {
  const std::filesystem::path to(target);
  STORE_TRY_ASSIGN(const std::string temporary, create_temporary_beside(to));
  // The connections close before the temporary takes its name.
  const Status copied = [&]() -> Status {
    auto opened = open_script(source);
    if (!opened) {
      if ((opened.error().code & 0xff) == SQLITE_NOTADB) return StoreError::not_a_script();
      return opened.error();
    }
    const Connection from = std::move(opened).value();
    STORE_TRY_ASSIGN(auto into, open_for_replace(temporary));
    if (!into) return os_error("cannot write " + temporary, EACCES);
    return replace_content(*into, from);
  }();
  if (!copied) {
    remove_quietly(temporary);
    return copied.error();
  }
  const int named = take_new_name(temporary, target);
  remove_quietly(temporary);
  if (named != 0) return os_error("cannot create " + target, named);
  sync_folder(to);
  return {};
}

Result<std::optional<std::int64_t>> meta_int(const Connection& db, std::string_view key) {
  STORE_TRY_ASSIGN(const auto text, meta_value(db, key));
  if (!text) return std::optional<std::int64_t>{};
  return parse_i64(*text);
}

namespace {

Result<LoadedDocument> read_document(const Connection& db) {
  LoadedDocument doc;
  STORE_TRY_ASSIGN(doc.script, read_script(db));
  STORE_TRY_ASSIGN(const auto flag, meta_value(db, "serial"));
  if (!flag || *flag != "1") return doc;

  StoredSerial serial;
  STORE_TRY_ASSIGN(const auto episode_id, meta_int(db, "episode_id"));
  serial.episode_id = episode_id.value_or(0);
  STORE_TRY_ASSIGN(const auto open_at, meta_int(db, "episode_open"));
  const std::int64_t n = open_at.value_or(0);
  std::set<std::int64_t> ids{serial.episode_id};
  {
    STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT pos, id, script FROM episodes ORDER BY pos"));
    for (;;) {
      STORE_TRY_ASSIGN(const bool row, q.step());
      if (!row) break;
      STORE_TRY_ASSIGN(const auto pos, q.integer(0));
      STORE_TRY_ASSIGN(const auto id, q.integer(1));
      STORE_TRY_ASSIGN(auto bytes, q.blob(2));
      ids.insert(id);
      (pos < n ? serial.before : serial.after).push_back(EpisodeImage::make(id, std::move(bytes)));
    }
  }
  // The largest id plus one, checked: a file may hold the largest 64-bit id,
  // and then the next id is the smallest one not in use.
  const std::int64_t largest = *ids.rbegin();
  std::int64_t next = 0;
  if (largest < std::numeric_limits<std::int64_t>::max()) {
    next = largest + 1;
  } else {
    while (ids.count(next) != 0) ++next;
  }
  STORE_TRY_ASSIGN(const auto stored_next, meta_int(db, "next_episode_id"));
  if (stored_next && *stored_next > next && ids.count(*stored_next) == 0) next = *stored_next;
  serial.next_episode_id = next;
  doc.serial = std::move(serial);
  return doc;
}

}  // namespace

Result<LoadedDocument> load_serial(const std::string& path) {
  STORE_TRY_ASSIGN(Connection db, open_script(path));
  return in_read_transaction(db, [&]() -> Result<LoadedDocument> {
    STORE_TRY_ASSIGN(LoadedDocument doc, read_document(db));
    // Read under the same lock: the mark names exactly the state loaded.
    STORE_TRY_ASSIGN(doc.mark, connection_mark(db, path));
    return doc;
  });
}

Result<Script> load_script(const std::string& path) {
  STORE_TRY_ASSIGN(auto doc, load_serial(path));
  return std::move(doc.script);
}

}  // namespace qirt::store
