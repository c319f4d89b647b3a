/*
 * Manages the folder of recovery copies through their life: naming this run's copy, finding one
 * left by an earlier run, and deleting it or moving it aside. A copy and its sidecar share a stem
 * and are handled as a pair. The session lock taken when a name is made is what the search later
 * tests to pass over running instances.
 */
#include "app/files/session_lock.hpp"
#include "app/files/recovery.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/files/open.hpp"
#include "app/files/prefs_file.hpp"

namespace qirt::files {

// A relative XDG_DATA_HOME is ignored like an empty one, and HOME is tried next.
std::optional<std::filesystem::path> recovery_folder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data && std::filesystem::path(data).is_absolute())
    return std::filesystem::path(data) / "qirt" / "recovery";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "qirt" / "recovery";
  return std::nullopt;
}

std::optional<std::filesystem::path> new_session_path() {
  auto folder = recovery_folder();
  if (!folder) return std::nullopt;
  std::error_code ec;
  std::filesystem::create_directories(*folder, ec);
  // Tests the result rather than the error code, so a folder that already existed passes and a
  // plain file in its place does not.
  if (!std::filesystem::is_directory(*folder, ec)) return std::nullopt;
  make_private(*folder, true);
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const long long seconds = since.count() < 0 ? 0 : std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // Second 1700000000 in process 4242 gives "session-1700000000-4242.qirt"; the pid keeps apart
  // two instances started in the same second.
  auto copy = *folder / ("session-" + std::to_string(seconds) + "-" + std::to_string(::getpid()) + ".qirt");
  // Held while this run lives, so another instance never offers this copy.
  hold_session_lock(copy);
  return copy;
}

std::optional<std::filesystem::path> find_leftover_session(const std::optional<std::filesystem::path>& exclude,
                                                           const std::optional<std::filesystem::path>& folder) {
  if (!folder) return std::nullopt;
  std::error_code ec;
  // The iterator does not descend, so copies moved into "refused" are not found again.
  std::filesystem::directory_iterator it(*folder, ec);
  if (ec) return std::nullopt;
  std::optional<std::filesystem::path> kept;
  std::optional<std::filesystem::file_time_type> kept_time;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const auto& path = it->path();
    if (file_kind(path) != FileKind::Qirt) continue;
    struct stat info {};
    // lstat does not follow links, so a link to a regular file is skipped too.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (exclude && prefs::same_path(path.string(), exclude->string())) continue;
    if (session_is_live(path)) continue;  // another running instance's copy
    std::error_code time_ec;
    auto time = std::filesystem::last_write_time(path, time_ec);
    const bool readable = !time_ec;
    // A copy with a readable time replaces one without, and the later time wins; on a tie the one
    // visited last is kept. A copy whose time cannot be read never replaces a dated one, but is
    // still returned when nothing better turns up.
    if (!kept || (!kept_time && readable) || (readable && kept_time && time >= *kept_time) ||
        (!readable && !kept_time)) {
      kept = path;
      kept_time = readable ? std::optional(time) : std::nullopt;
    }
  }
  return kept;
}

void remove_recovery_copy(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  std::filesystem::path sidecar = path;
  // "session-5-7.qirt" has its sidecar at "session-5-7.origin".
  sidecar.replace_extension("origin");
  std::filesystem::remove(sidecar, ec);
}

void set_aside_recovery_copy(const std::filesystem::path& path) {
  const std::filesystem::path refused = path.parent_path() / "refused";
  std::error_code ec;
  std::filesystem::create_directories(refused, ec);
  make_private(refused, true);
  std::filesystem::path sidecar = path;
  sidecar.replace_extension("origin");
  std::filesystem::rename(path, refused / path.filename(), ec);
  // A copy that cannot be moved aside goes, or it would be offered at every start.
  if (ec) std::filesystem::remove(path, ec);
  // Many copies may have no sidecar; the rename then fails and the remove finds nothing, which is
  // harmless.
  std::filesystem::rename(sidecar, refused / sidecar.filename(), ec);
  if (ec) std::filesystem::remove(sidecar, ec);
}

void make_private(const std::filesystem::path& path, bool folder) {
  const mode_t mode = folder ? 0700 : 0600;
  // A file already private is left alone: a chmod would change its status time.
  struct stat info {};
  // The mask takes in the setuid, setgid and sticky bits, so a folder at 01700 is not taken as
  // private already and is set to 0700.
  if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 07777) == mode) return;
  ::chmod(path.c_str(), mode);
}

}  // namespace qirt::files
