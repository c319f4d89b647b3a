#pragma once
// What a command-bar entry, a menu item or a guide link does: each becomes
// the one message that the matching button sends, which the dispatch handles
// at once.

#include <optional>
#include <string>

#include "app/state/app.hpp"
#include "app/state/command_item.hpp"

namespace qirt::palette {

// The message of an action; none when it needs a scene, a heading or a
// recent file that is not there (or names an export kind outside 1..4).
std::optional<Message> command_message(const App& app, const CommandAction& action);

}  // namespace qirt::palette

namespace qirt::main {

// The item's message, handed back for the dispatch to handle at once; a
// Close Window item gives the task that asks to close the latest window.
Reply run_menu_action(App& app, const CommandItem& item);

// The maker's web site that the Website item opens (a build setting).
std::string website_address();

}  // namespace qirt::main

namespace qirt::files {

// Whether a recent-files entry is another file than the open document.
bool is_not_open_file(const App& app, const std::string& entry);

}  // namespace qirt::files

namespace qirt::notes {

// The nearest scene heading at or before the caret's block.
std::optional<std::size_t> scene_heading_at_or_before_caret(const Editor& editor);

}  // namespace qirt::notes

namespace qirt::board {

// The caret's scene among the scene headings, when the caret is in a scene.
std::optional<std::size_t> scene_index_at_caret(const Editor& editor);

}  // namespace qirt::board
