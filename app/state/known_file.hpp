#pragma once
// The document's file as this window last read or wrote it. Every in-place
// write checks the file against its mark first, so that nothing another
// window or program put there is written over unasked; the window's write
// jobs share the record, so a save that waited behind this window's own
// autosave sees the mark that write left. The record also keeps the hold
// that shows other windows the file is open here (app/files/session_lock).

#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "qirt/store/mark.hpp"

namespace qirt::files {

class KnownFile {
 public:
  KnownFile() = default;
  explicit KnownFile(std::optional<store::FileMark> mark) : mark_(std::move(mark)) {}
  KnownFile(const KnownFile&) = delete;
  KnownFile& operator=(const KnownFile&) = delete;

  std::optional<store::FileMark> mark() const;
  void set_mark(std::optional<store::FileMark> mark);
  // Keeps a hold of the file, given up when another replaces it or this record goes.
  void keep_hold(std::shared_ptr<void> hold);

 private:
  mutable std::mutex lock_;
  std::optional<store::FileMark> mark_;
  std::shared_ptr<void> hold_;
};

// A file that changed, moved or went since this window last read or wrote
// it, found by a write: the writer's text waits in the recovery copy until
// they say what to do.
struct FileConflict {
  std::string path;
  bool missing = false;  // moved or deleted, not rewritten
  bool asking = false;   // the question is on screen
  bool operator==(const FileConflict&) const = default;
};
std::ostream& operator<<(std::ostream& out, const FileConflict& conflict);

}  // namespace qirt::files
