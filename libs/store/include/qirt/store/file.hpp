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
#include "qirt/store/mark.hpp"
#include "qirt/store/versions.hpp"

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
  FileMark mark;                       // the file as it was read
};

// A file as one of this program's saves left it: the mark the save gave,
// the file's status-change time just after (which a file made anew at the
// path since, with the same inode and change count, would not share), and
// the script it wrote.
struct SavedFile {
  FileMark mark;
  std::int64_t status_changed_ns = 0;
  std::shared_ptr<const Script> script;
  bool operator==(const SavedFile&) const = default;
};

// The file at `path` as the save that gave `mark` left it; none when no file is there.
std::optional<SavedFile> saved_file(const std::string& path, const FileMark& mark, std::shared_ptr<const Script> script);

// What an in-place save checks and keeps besides the text.
struct SaveGuard {
  // The file must still be this one, unchanged (else ChangedElsewhere and
  // nothing written); a file that is gone is never made anew then.
  std::optional<FileMark> expected;
  // A version of the text being replaced, made in the same transaction.
  std::optional<KeptVersion> keep;
  // The last save of this file: while the file still has its mark, only the
  // rows whose text differs from it are written; else the file is written whole.
  std::optional<SavedFile> last_save;
};

// Saves into the document's own file, in place, in one transaction (the
// tables a new or older file lacks included); creates the file when it does
// not exist and nothing is expected of it. Saved versions already in the file
// stay. A database that is not a script is refused (NotAScript) and left
// unchanged. Gives the mark of the file as this save left it.
Result<FileMark> save_in_place(const std::string& path, const Script& script, const std::optional<StoredSerial>& serial,
                               const SaveGuard& guard = {});
// The same without a guard or a mark.
Status save_file(const std::string& path, const Script& script, const std::optional<StoredSerial>& serial);

// Saves to a path that is not the document's own file (Save As): a fresh
// document is written under a temporary name beside the target, so whatever
// the path held before (another script and its versions, another program's
// database, any file) is replaced whole, never mixed in. A writable database
// at the path gets the new content copied over its own under SQLite's
// locking, since another process may be saving into it; anything else has
// the temporary renamed over it. On failure the target is untouched.
Status save_file_as(const std::string& path, const Script& script, const std::optional<StoredSerial>& serial);
// The same, giving the mark of the file it left at the path.
Result<FileMark> save_replacing(const std::string& path, const Script& script,
                                const std::optional<StoredSerial>& serial);

// Opens an existing file; never changes it.
Result<LoadedDocument> load_serial(const std::string& path);
Result<Script> load_script(const std::string& path);

// The meta value of a key as a signed decimal number; none when the row is
// missing or its text is not such a number.
Result<std::optional<std::int64_t>> meta_int(const Connection& db, std::string_view key);

}  // namespace qirt::store
