#pragma once
// Saving and opening ".qirt" document files with the episodes of a serial.
// The file's script tables hold the current episode; every other episode is
// one row of episodes, an image with its hash, rewritten only when it changed.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/store/connection.hpp"
#include "qirt/store/image.hpp"

namespace qirt::store {

// One stored episode. Copies share one immutable buffer.
struct EpisodeImage {
  std::shared_ptr<const Bytes> image;
  std::int64_t id = 0;
  std::uint64_t hash = 0;  // image_hash of the bytes, computed once

  static EpisodeImage make(std::int64_t id, Bytes bytes);
  std::span<const std::uint8_t> bytes() const;

  bool operator==(const EpisodeImage& other) const;
};

struct StoredSerial {
  std::vector<EpisodeImage> before;  // episodes before the current one, in order
  std::vector<EpisodeImage> after;   // episodes after it, in order
  std::int64_t episode_id = 0;       // the current episode, whose script is the file's
  std::int64_t next_episode_id = 0;  // the id the next new episode receives

  bool operator==(const StoredSerial&) const = default;
};

struct LoadedDocument {
  Script script;
  std::optional<StoredSerial> serial;  // none for a single script
};

// Saves into the document's own file, in place, in one transaction; creates
// the file when it does not exist. Saved versions already in the file stay.
// A database that is not a script is refused (NotAScript) and left unchanged.
Status save_file(const std::string& path, const Script& script, const std::optional<StoredSerial>& serial);

// Saves to a path that is not the document's own file (Save As): a fresh
// document is written under a temporary name beside the target, so whatever
// the path held before (another script and its versions, another program's
// database, any file) is replaced whole, never mixed in. A writable database
// at the path gets the new content copied over its own under SQLite's
// locking, since another process may be saving into it; anything else has
// the temporary renamed over it. On failure the target is untouched.
Status save_file_as(const std::string& path, const Script& script, const std::optional<StoredSerial>& serial);

// Opens an existing file; never changes it.
Result<LoadedDocument> load_serial(const std::string& path);
Result<Script> load_script(const std::string& path);

// The meta value of a key as a signed decimal number; none when the row is
// missing or its text is not such a number.
Result<std::optional<std::int64_t>> meta_int(const Connection& db, std::string_view key);

}  // namespace qirt::store
