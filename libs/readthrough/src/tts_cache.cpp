/*
 * Keeps audio clips as files on disk, one for each combination of model, voice, language and text.
 * Those four values are hashed into a file name that is joined to the cache folder, so loading,
 * storing, removing and checking reach the same file from the same arguments, with no index and no
 * state kept between calls. Without a usable cache folder a lookup reports no clip and a store
 * does nothing; failed writes are not reported to the caller.
 */
#include "qirt/readthrough/tts_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "qirt/online/sha256.hpp"

namespace qirt::tts_cache {
namespace fs = std::filesystem;
namespace {

// Creates the missing folders of `path`, private to the user.
bool make_folders(const fs::path& path) {
  fs::path built;
  for (const auto& part : path) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info{};
  // mkdir also gives EEXIST for a plain file of that name, so the finished path must still prove
  // to be a directory.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write may take only part of the bytes; what it took is cut off and the loop goes on with the
    // rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<fs::path> folder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // An empty or relative value is passed over, so the cache's place never depends on the working
  // directory.
  if (cache && *cache == '/') return fs::path(cache) / "qirt" / "read-through";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return fs::path(home) / ".cache" / "qirt" / "read-through";
  return std::nullopt;
}

std::string file_name(std::string_view model_id, std::string_view voice_id, bool urdu, std::string_view text) {
  Sha256 state = sha256::start();
  // The length is given because a view built from the literal alone would end at the NUL and be
  // empty. As a separator it keeps the ids "ab" and "c" from hashing like "a" and "bc".
  static constexpr std::string_view nul("\0", 1);
  sha256::update(state, model_id);
  sha256::update(state, nul);
  sha256::update(state, voice_id);
  sha256::update(state, nul);
  sha256::update(state, urdu ? "ur" : "en");
  sha256::update(state, nul);
  sha256::update(state, text);
  std::string name = text::hex_lower(sha256::finish(state));
  name += ".mp3";
  return name;
}

std::optional<fs::path> key(std::string_view model_id, std::string_view voice_id, bool urdu,
                            std::string_view text) {
  auto dir = folder();
  if (!dir) return std::nullopt;
  return *dir / file_name(model_id, voice_id, urdu, text);
}

std::optional<std::string> load(std::string_view model_id, std::string_view voice_id, bool urdu,
                                std::string_view text) {
  auto path = key(model_id, voice_id, urdu, text);
  if (!path) return std::nullopt;
  // Without waiting: a FIFO or a device at the key would hold the worker for
  // good. Only a regular file of a clip's size is read.
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat info{};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= max_clip_bytes) {
    std::string data;
    char buffer[65536];
    bool failed = false;
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) { failed = true; break; }
      if (n == 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
      // Checked again here because the file may have grown since fstat gave its size.
      if (data.size() > max_clip_bytes) { failed = true; break; }
    }
    if (!failed) bytes = std::move(data);
  }
  ::close(fd);
  return bytes;
}

void store(std::string_view model_id, std::string_view voice_id, bool urdu, std::string_view text,
           std::string_view bytes) {
  auto path = key(model_id, voice_id, urdu, text);
  if (!path || !make_folders(path->parent_path())) return;
  // One temporary per write: two workers storing the same clip never share
  // a half-written file.
  std::string temporary = path->string();
  // Takes the place of ".mp3", so the temporary lies in the clip's own folder and the rename stays
  // within one file system. The 5 given to mkstemps is the length of ".part".
  temporary.replace(temporary.size() - 4, 4, ".XXXXXX.part");
  int fd = ::mkstemps(temporary.data(), 5);
  if (fd < 0) return;
  bool written = write_all(fd, bytes);
  if (::close(fd) != 0) written = false;
  // The rename puts the whole clip in place at once, over an older one if there is one; after a
  // failure the temporary is removed.
  if (!written || ::rename(temporary.c_str(), path->c_str()) != 0) ::unlink(temporary.c_str());
}

void remove(std::string_view model_id, std::string_view voice_id, bool urdu, std::string_view text) {
  if (auto path = key(model_id, voice_id, urdu, text)) ::unlink(path->c_str());
}

bool is_cached(std::string_view model_id, std::string_view voice_id, bool urdu, std::string_view text) {
  auto path = key(model_id, voice_id, urdu, text);
  if (!path) return false;
  struct stat info{};
  return ::stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace qirt::tts_cache
