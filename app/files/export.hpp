#pragma once
// Exporting the open script to a file of another format: the save dialog
// with the kind's one filter, and the write itself.

#include <filesystem>
#include <optional>

#include "app/files/open.hpp"
#include "app/state/app.hpp"

namespace qirt::files {

// The export panel's formats, in the panel's order.
enum class ExportFormat : std::uint8_t { Pdf = 0, Word = 1, FinalDraft = 2, Fountain = 3, Text = 4 };
// The file kind a format writes through the export dialog; none for PDF, which prints from the pages.
std::optional<FileKind> export_kind(ExportFormat format);

// Whether `kind` is one that an export writes: Fountain, Final Draft, Word or plain text.
bool is_export_kind(FileKind kind);
// The kind's filter name and extension in the dialogs.
std::string kind_filter_name(FileKind kind);
std::string kind_extension(FileKind kind);

// The save dialog; its answer arrives as ExportPathChosen with the kind.
Task choose_export_path(const App& app, FileKind kind);

// The document's name as exports give it (suggested and written file names):
// the title unless it is hidden, else the file's stem, else "Untitled".
std::string export_name(const App& app);
// The pages of an export copy (`copy_script`) of the open script: none when
// the open script's own pages serve, else the copy laid out, since the pages
// show title fields (a drama page header names the title).
std::optional<TypesetScript> pages_of_copy(App& app, const Script& copy);

}  // namespace qirt::files

namespace qirt::main {

// Writes a copy of the open script (hidden title fields left out) in `kind`
// to `path`, keeps an "Exported" version and shows the toast. The open
// document's own file is never overwritten by an export.
void export_to_path(App& app, FileKind kind, const std::filesystem::path& path);

}  // namespace qirt::main
