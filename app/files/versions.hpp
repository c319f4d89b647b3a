#pragma once
// Saved versions kept inside a ".qirt" document: the day's first save, named
// versions, deleting with undo and restoring one in place of the open text.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/state/app.hpp"

namespace qirt::versions {

// What a save asks the store to keep of the text it overwrites.
struct DailyVersionRequest {
  std::string path;
  std::string label;
  std::int64_t episode = 0;
  std::int64_t since = 0;  // Unix seconds of the local day's midnight
  bool operator==(const DailyVersionRequest&) const = default;
};

// The open document's path when it is an existing ".qirt" file.
std::optional<std::filesystem::path> store_path(const App& app);
// The open serial's episode, else 0.
std::int64_t current_episode(const App& app);
// Today's date as version labels write it.
std::string today_label(bool urdu);

// The first request for the file, episode and local day in this run; none afterwards.
std::optional<DailyVersionRequest> daily_version_request(App& app, const std::filesystem::path& path);
// The same request without marking it made (the last write before the program ends).
std::optional<DailyVersionRequest> daily_version_due(const App& app, const std::filesystem::path& path);

// An automatic "Exported" version after an export; a failure is dropped.
void record_export_version(App& app, const std::string& format_name);
// Replaces the open panel's rows; a failure keeps them.
void refresh_version_list(App& app, const std::filesystem::path& path);
Task save_named_version(App& app);
Task delete_version(App& app, std::int64_t id);
Task undo_delete_version(App& app);
Task restore_version(App& app, std::int64_t id);
// The version's name: from the panel's row, else from the comparison showing
// it (opening the comparison closed the panel), else empty.
std::string version_label(const App& app, std::int64_t id);


}  // namespace qirt::versions
