#pragma once
// File kinds by extension, reading a script file of any kind, and opening one
// into the window.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/state/task.hpp"
#include "qirt/core/model.hpp"
#include "qirt/core/result.hpp"
#include "qirt/store/file.hpp"
#include "qirt/store/mark.hpp"

namespace qirt {

struct App;

enum class FileKind : std::uint8_t { Qirt = 0, Fountain = 1, Fdx = 2, Docx = 3, Text = 4, InPage = 5, Other = 6 };

struct OpenedScript {
  Script script;
  std::optional<store::StoredSerial> serial;
  std::optional<store::FileMark> mark;  // the file as it was read
};

namespace files {

FileKind file_kind(const std::filesystem::path& path);
// Reads the file; changes nothing. The error is the text the writer is shown.
Result<OpenedScript> open_script_file(const std::filesystem::path& path);
// Opens the file into the window and returns to the writer's place in it;
// a failure is a toast and leaves the open document as it was.
Task open_path(App& app, const std::filesystem::path& path);

}  // namespace files
}  // namespace qirt
