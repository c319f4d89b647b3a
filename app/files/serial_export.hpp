#pragma once
// Exporting every episode of a serial: one file per episode into a folder,
// or one PDF with a bookmark per episode. The items are made here on the
// main thread; the layout and the writing run in a background job.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/files/episode_export_jobs.hpp"
#include "app/files/export.hpp"
#include "app/state/app.hpp"

namespace qirt::serial {

// An episode whose stored image could not be read: its number (from 1) and why.
struct UnreadableEpisode {
  std::size_t number = 0;
  std::int64_t episode_id = 0;
  std::string reason;
  bool operator==(const UnreadableEpisode&) const = default;
};
std::ostream& operator<<(std::ostream& os, const UnreadableEpisode& e);
// "episode 2 could not be read: …", the cause an export failure toast shows.
std::string unreadable_text(bool urdu, const UnreadableEpisode& e);

// A stored episode's script with the open script's profiles and vocabulary,
// as exports see it: without the title fields marked hidden.
Result<Script> episode_script_for_export(const App& app, const store::EpisodeImage& image);
// Every episode in serial order (one copy of the open script without a
// serial), each the copy exports work on (`files::copy_script`): every serial
// export writes these, so a hidden field never leaves.
// An unreadable episode fails the list, so an export never writes it empty.
Result<std::vector<Script>, UnreadableEpisode> all_episode_scripts(const App& app);

files::EpisodeExportItem episode_export_item(const std::string& title, std::size_t width, files::ExportFormat format,
                                             const std::optional<std::string>& highlight,
                                             const std::filesystem::path& folder,
                                             const files::SharedWatermark& watermark, std::size_t number,
                                             Script script);
// "Episode 1" … in the interface's words and digits, for `first` to `last` inclusive.
std::vector<std::optional<std::string>> collect_episode_labels(bool urdu, std::uint32_t first, std::uint32_t last);
// The watermark shaped once for every episode; none when blank.
files::SharedWatermark export_watermark(App& app);

Task export_episodes_to_folder(App& app, const std::filesystem::path& folder);
Task export_serial_pdf(App& app, const std::filesystem::path& path);
// The save dialog for one PDF of the whole serial; its answer arrives as SerialPdfPathChosen.
Task choose_serial_pdf_path(const App& app);
// The folder dialog; its answer arrives as EpisodeFolderChosen.
Task choose_episode_folder(const App& app);

Message word_export_message(const std::filesystem::path& folder, const Result<std::uint64_t, std::string>& result);
Message pdf_export_message(const std::filesystem::path& path, const std::optional<std::string>& error);
void report_export_failure(App& app, const std::filesystem::path& folder, std::uint64_t written,
                           const std::optional<std::string>& error);

}  // namespace qirt::serial
