#pragma once
// Putting a script in front of the writer: installing a loaded one, starting
// one from a template, and the file name it is offered under. Laying it out
// again and its display name are the ground's (app/state/document.hpp).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/state/app.hpp"
#include "app/state/document.hpp"
#include "qirt/store/file.hpp"

namespace qirt::main {

// Where the installed script's settings come from: a file of another format
// carries none and takes the open document's, unless the script was read from
// a store file under another file's path (a recovery copy), which keeps its own.
enum class SettingsOrigin : std::uint8_t { ByFileKind = 0, Script = 1 };

// Installs a loaded script (a file of any kind, a recovery copy, a restored
// version, the sample) as the open document.
void install_opened_document(App& app, Script script, std::optional<std::filesystem::path> path,
                             std::optional<serial::Serial> serial, SettingsOrigin settings = SettingsOrigin::ByFileKind);
// Replaces the document by a new script of template `kind` (0 to 5); returns the kind.
std::uint8_t new_document_from_template(App& app, std::uint8_t kind);
// Drops what belonged to the previous document and lays the script out again.
void reset_document_state(App& app);

// The display name made safe for a file name: what the save, export and print dialogs suggest.
std::string suggested_file_stem(const App& app);

}  // namespace qirt::main
