#pragma once
// The background save two seconds after an edit: a ".qirt" document in
// place, any other into this run's recovery copy beside a sidecar naming the
// real file; and restoring a copy an earlier run left behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/state/app.hpp"
#include "qirt/store/mark.hpp"

namespace qirt::files {

// The AutosaveTick handler: the write job, or nothing when there is nothing new to write.
Task autosave(App& app);
// The last autosave as the program is told to end (SIGTERM): written at once
// on the calling thread, after any write in flight, by the same rules.
Status autosave_before_exit(const App& app);
// The BackgroundSaveFinished handler; `copy` as the message carries it (0
// the document, 1 the recovery copy, 2 the copy since the document's file
// was changed elsewhere, which asks the writer).
Task finish_autosave(App& app, std::uint64_t generation, std::uint64_t revision, std::uint8_t copy,
                     const std::optional<std::string>& error);

// This run's copy of the open text, written now with its sidecar (a save
// that found the file changed elsewhere keeps the text there).
Status keep_in_recovery_copy(const App& app);

// The copy's sidecar: the same name with the extension "origin".
std::filesystem::path sidecar_path(const std::filesystem::path& copy);
// What a sidecar records: the document's path and, since sidecars record
// it, its file as the window last read or wrote it.
struct Origin {
  std::filesystem::path path;
  std::optional<store::FileMark> mark;  // none in a sidecar of an older run
  bool operator==(const Origin&) const = default;
};
std::optional<Origin> read_origin(const std::filesystem::path& copy);
// The document path a sidecar names: one absolute line, else none (untitled).
std::optional<std::filesystem::path> read_sidecar(const std::filesystem::path& copy);
// Writes the sidecar of `copy` for the document (removes it for an untitled one).
void update_sidecar(const std::filesystem::path& copy, const std::optional<std::filesystem::path>& document,
                    const std::optional<store::FileMark>& mark);

// The RecoverSession handler: the copy opens under its document's path,
// unsaved, when that file is still the one the copy was made from; else
// untitled, and the writer is told why.
Task recover_session(App& app, const std::filesystem::path& copy);

}  // namespace qirt::files
