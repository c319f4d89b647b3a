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

namespace qirt::files {

// Whether the path is the open document's own file, which is saved in place
// (its saved versions stay); any other path is replaced whole.
enum class WriteTarget : std::uint8_t { OwnFile = 0, OtherFile = 1 };

// Fountain and Final Draft paths get their text; Word fails (a save has no
// laid-out pages); every other kind is a document-store file, with the serial.
Status write_document(const std::filesystem::path& path, const Script& script,
                      const std::optional<store::StoredSerial>& serial, WriteTarget target);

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
