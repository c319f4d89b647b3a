#pragma once
// The preferences file "prefs.txt": key=value lines, read with defaults and
// limits, written whole through a temporary file, and the rules that keep its
// three per-file lists (recent files, reading places, opened stamps).

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/state/prefs.hpp"
#include "qirt/core/result.hpp"

namespace qirt::prefs {

// $XDG_CONFIG_HOME/qirt/prefs.txt, else ~/.config/qirt/prefs.txt; none without either.
std::optional<std::filesystem::path> prefs_path();

// The defaults: everything as the record's initialisers, the interface
// language from the system.
Prefs default_prefs(bool system_urdu);

// Never fails: an unreadable or non-UTF-8 file gives the defaults, a bad value
// its key's fallback. Only a regular file of at most 1 MB is read: a FIFO, a
// device or a huge file gives the defaults at once.
Prefs load_prefs(const std::filesystem::path& path, bool system_urdu);
Prefs parse_prefs(std::string_view text, bool system_urdu);

// A file that exists but cannot be read (or is no plain file, or too large) or is
// not UTF-8: the run keeps the defaults and writes nothing over it, so the
// writer's settings are not lost to a glitch.
bool prefs_file_unreadable(const std::filesystem::path& path);

// The file's text, in the file's order.
std::string format_prefs(const Prefs& prefs);
// Writes prefs.tmp beside the file and renames it over; the error names what failed.
Status save_prefs(const std::filesystem::path& path, const Prefs& prefs);

// Field by field: floats by value (a NaN differs), paths component by component.
bool same_prefs(const Prefs& a, const Prefs& b);
// The same, every field but the lists (recent files, their opening stamps,
// reading places, topics tried).
bool same_settings(const Prefs& a, const Prefs& b);
// The lists, as `same_prefs` compares them, those of `b` with lists held elsewhere.
bool same_lists(const std::vector<std::string>& recent, const std::vector<ReadingPlace>& place,
                const std::vector<OpenedStamp>& opened, const std::vector<std::string>& tried, const Prefs& b);

// Paths are equal when their components are ("a//b/./c" is "a/b/c").
bool same_path(std::string_view a, std::string_view b);
bool list_contains_path(std::string_view path, const std::vector<std::string>& list);

}  // namespace qirt::prefs

namespace qirt::home {

// The path at the head of the recent list, no duplicate, at most 12.
void push_recent_file(std::vector<std::string>& recent, std::string_view path);
// The file's stamp at the head; stamps of files not in `recent` go.
void stamp_opened(std::vector<OpenedStamp>& opened, const std::vector<std::string>& recent, std::string_view path,
                  std::uint64_t seconds);
// The file's place at the head; places of files not in `recent` go.
void remember_reading_place(std::vector<ReadingPlace>& places, const std::vector<std::string>& recent,
                            ReadingPlace place);

}  // namespace qirt::home
