#pragma once
// Saved versions: earlier states of a script kept as images in the table
// snapshots, per episode (0 for a single script). Named versions are the
// writer's; automatic ones (daily, export, restore) are skipped when the
// content equals the episode's newest version and trimmed to the newest ten.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/store/connection.hpp"
#include "qirt/store/error.hpp"
#include "qirt/store/image.hpp"

namespace qirt::store {

enum class VersionKind : std::uint8_t { Named, Daily, Export, Restore };

std::string_view key_of(VersionKind kind);
// "daily", "export" and "restore" exactly; anything else is Named.
VersionKind version_kind_from_key(std::string_view key);
std::string_view variant_name(VersionKind kind);
std::ostream& operator<<(std::ostream&, VersionKind);

inline constexpr std::int64_t KEEP_AUTOMATIC_VERSIONS = 10;

struct VersionInfo {
  std::int64_t id = 0;
  std::int64_t created = 0;  // seconds since 1970-01-01 UTC
  std::string label;
  VersionKind kind = VersionKind::Named;
  std::optional<std::uint32_t> words;  // none for rows from before word counts

  bool operator==(const VersionInfo&) const = default;
};

struct StoredVersion {
  std::int64_t id = 0;
  std::int64_t created = 0;
  std::string label;
  VersionKind kind = VersionKind::Named;
  std::optional<std::uint32_t> words;
  std::int64_t episode = 0;
  std::int64_t hash = 0;
  Bytes script;

  bool operator==(const StoredVersion&) const = default;
};

// No id when an automatic version was skipped as unchanged.
Result<std::optional<std::int64_t>> add_version(const std::string& path, const Script& script,
                                                const std::string& label, std::int64_t episode, VersionKind kind);
Result<std::int64_t> add_named_version(const std::string& path, const Script& script, const std::string& label,
                                       std::int64_t episode);
// The file as stored before the day's first save, once per day (`since` is
// the start of the local day in seconds since 1970-01-01 UTC).
Result<std::optional<std::int64_t>> add_daily_version(const std::string& path, std::int64_t episode,
                                                      const std::string& label, std::int64_t since);
// Newest first; reads no image.
Result<std::vector<VersionInfo>> list_versions(const std::string& path, std::int64_t episode);
Result<Script> load_version(const std::string& path, std::int64_t id);
// A new label makes the version named: the system never trims it.
Status rename_version(const std::string& path, std::int64_t id, const std::string& label);
// Returns the deleted row, so that it can be put back.
Result<StoredVersion> delete_version(const std::string& path, std::int64_t id);
Status put_version(const std::string& path, const StoredVersion& version);

// A version of the text a save is about to replace, made by the save itself.
struct KeptVersion {
  std::int64_t episode = 0;
  std::string label;
  VersionKind kind = VersionKind::Daily;
  // Skipped when the episode has a daily version created at or after this
  // time (the day's first save keeps one, later ones none).
  std::optional<std::int64_t> unless_daily_since;
  bool operator==(const KeptVersion&) const = default;
};
// Inside the save's write transaction on `db`: stores the episode's text as
// the file holds it now; no id when it was skipped or the episode is not there.
Result<std::optional<std::int64_t>> keep_version(const Connection& db, const KeptVersion& keep);

}  // namespace qirt::store
