#pragma once
// Where the file dialogs start: beside the open script, not wherever the
// program was started from.

#include <filesystem>
#include <optional>

namespace qirt {
struct App;
}

namespace qirt::files {

// The open script's folder while it still exists; none for a script never saved.
std::optional<std::filesystem::path> dialog_folder(const App& app);

}  // namespace qirt::files
