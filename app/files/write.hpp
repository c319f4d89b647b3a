#pragma once
// The writers every save and export goes through: the open script to a path
// in the format its kind names, a script rendered into one interchange
// format's bytes, the copy an export works on, and safe file names.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/files/open.hpp"
#include "qirt/core/model.hpp"
#include "qirt/core/result.hpp"
#include "qirt/layout/typeset.hpp"
#include "qirt/store/file.hpp"
#include "qirt/store/mark.hpp"

namespace qirt::files {

// Whether the path is the open document's own file, which is saved in place
// (its saved versions stay); this run's recovery copy, which no one else
// writes, changed in place while it is as this run's last write left it;
// any other path is replaced whole.
enum class WriteTarget : std::uint8_t { OwnFile = 0, OtherFile = 1, RecoveryCopy = 2 };

// What a write checks first and keeps.
struct WriteChecks {
  // The file must still be this one (else nothing is written): the mark of
  // the document's file as the window last read or wrote it.
  std::optional<store::FileMark> expected;
  // A version of the text being replaced, kept by the same write (".qirt" only).
  std::optional<store::KeptVersion> keep;
  // The last write of the file (document-store files): while the file is
  // still as it left it, only what changed since is written.
  std::optional<store::SavedFile> last_save;
};

// What a write left: the mark of the file it wrote, or word that the file
// was not the one expected and nothing was written.
struct Written {
  std::optional<store::FileMark> mark;
  bool changed_elsewhere = false;
  bool operator==(const Written&) const = default;
};

// Fountain and Final Draft paths get their text; Word fails (a save has no
// laid-out pages); every other kind is a document-store file, with the serial.
bool is_store_file(const std::filesystem::path& path);
Result<Written> write_document(const std::filesystem::path& path, const Script& script,
                               const std::optional<store::StoredSerial>& serial, WriteTarget target,
                               const WriteChecks& checks = {});

// For tests of writes that overlap: while set, every `write_document` calls
// it first, on the writing thread, with the path (a test makes the write slow
// or counts the writers). An empty function removes it.
void inject_write_pause(std::function<void(const std::filesystem::path&)> pause);

// The bytes of one interchange format; Word needs the laid-out pages.
Result<std::string> write_export(FileKind kind, const Script& script, const TypesetScript* pages);

// A deep copy with the hidden title-page fields left out.
Script copy_script(const Script& script);
void drop_hidden_title_fields(Script& script);

// Control and direction characters dropped, the nine characters file systems
// refuse replaced by "-".
std::string sanitize_file_name(std::string_view text);
// The sanitised title trimmed of white space and "-"; "script" when nothing is
// left; at most 200 bytes, cut on a character boundary.
std::string file_stem_for_title(std::string_view title);

}  // namespace qirt::files
