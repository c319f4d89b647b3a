#pragma once
// Handing a file to the desktop: showing it in the file manager, or opening
// it in its default program. Both go through GIO, never through a shell.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/state/task.hpp"
#include "qirt/base/result.hpp"

namespace qirt::files {

// Asks the file manager over the session bus to show the file selected in
// its folder, without waiting for it; when no file manager answers, opens
// the folder itself. `done` gets none, or why nothing could be shown; it runs
// in the main loop of the thread that asked.
void reveal_in_folder(const std::filesystem::path& path, std::function<void(std::optional<std::string>)> done);
// The same as a task: its one message, FolderShown, says how it went.
Task show_in_folder(const std::filesystem::path& path);
// FolderShown: a failure is the log's; the window goes on.
void note_folder_shown(const std::filesystem::path& path, const std::optional<std::string>& error);
// Opens the file in the desktop's default program for its type.
Status open_with_default_program(const std::filesystem::path& path);
// For tests of what is handed to the desktop (Print): while set, the file goes
// to it instead of a program. An empty function removes it.
void inject_default_program(std::function<Status(const std::filesystem::path&)> open);

}  // namespace qirt::files
