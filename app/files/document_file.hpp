#pragma once
// The open document's file between this window and everyone else: taking it
// on (its mark, and a hold that tells other windows it is open here), and
// what the writer is asked when a write finds it changed, moved or deleted
// elsewhere, their text kept in the recovery copy meanwhile.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/platform.hpp"
#include "qirt/store/mark.hpp"

namespace qirt::files {

// The mark of the file at `path` as its kind reads it: a document's with its
// change counter, any other's from its status; none when nothing readable is there.
std::optional<store::FileMark> current_mark(const std::filesystem::path& path);

// The document's file as just read or written: its mark is the one later
// writes check, and it is held open for other windows to see; a toast says
// so when another window holds it already.
void adopt_document_file(App& app, const std::optional<store::FileMark>& mark);

enum class ConflictChoice : std::uint8_t { KeepBoth = 0, Reload = 1, WriteOver = 2, NotNow = 3 };

// Records that the document's file changed elsewhere and asks the writer,
// unless the question is on screen already.
Task ask_about_changed_file(App& app);
// The FileConflictAnswered handler: Keep Both saves the text under a new name
// (Save As), Reload opens the file as it is now, Write Over It puts the text
// over it (a ".qirt" file keeps what it held as a version), Not Now leaves
// the text in the recovery copy until the next Save asks again.
Task answer_changed_file(App& app, std::uint64_t generation, ConflictChoice choice);

// The question in the interface language, for the file `name`.
gui::MessageDialog changed_file_dialog(bool urdu, const std::string& name, bool missing);
ConflictChoice conflict_choice(gui::MessageAnswer answer, bool missing);

}  // namespace qirt::files
