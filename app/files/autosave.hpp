#pragma once
// The background save two seconds after an edit: a ".qirt" document in
// place, any other into this run's recovery copy beside a sidecar naming the
// real file; and restoring a copy an earlier run left behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/state/app.hpp"

namespace qirt::files {

// The AutosaveTick handler: the write job, or nothing when there is nothing new to write.
Task autosave(App& app);
// The last autosave as the program is told to end (SIGTERM): written at once
// on the calling thread, after any write in flight, by the same rules.
Status autosave_before_exit(const App& app);
// The BackgroundSaveFinished handler.
void finish_autosave(App& app, std::uint64_t generation, std::uint64_t revision, bool to_recovery,
                     const std::optional<std::string>& error);

// The copy's sidecar: the same name with the extension "origin".
std::filesystem::path sidecar_path(const std::filesystem::path& copy);
// The document path a sidecar names: one absolute line, else none (untitled).
std::optional<std::filesystem::path> read_sidecar(const std::filesystem::path& copy);

// The RecoverSession handler: the copy opens under its document's path, unsaved.
Task recover_session(App& app, const std::filesystem::path& copy);

}  // namespace qirt::files
