#pragma once

#include <cstddef>
#include <filesystem>

#include "qirt/base/result.hpp"

namespace qirt::gui {

// A private folder (mode 0700) for font files that the text engine reads by
// path. It holds a lock on a file inside it for as long as it lives, so a
// later run can tell a folder left behind by a run that crashed or was killed
// from one that is still in use; the lock goes with the process, however it ends.
class FontFolder {
 public:
  static Result<FontFolder> create(const std::filesystem::path& parent);
  FontFolder(FontFolder&& other) noexcept;
  FontFolder& operator=(FontFolder&& other) noexcept;
  FontFolder(const FontFolder&) = delete;
  FontFolder& operator=(const FontFolder&) = delete;
  // Removes the folder and what it holds.
  ~FontFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  FontFolder(std::filesystem::path path, int lock) : path_(std::move(path)), lock_(lock) {}
  void release();
  std::filesystem::path path_;
  int lock_ = -1;
};

// Removes the font folders in `parent` that no running process holds: this
// user's folders (not links) whose lock is free. Folders without a lock are
// left alone. Returns how many were removed.
std::size_t sweep_abandoned_font_folders(const std::filesystem::path& parent);

}  // namespace qirt::gui
