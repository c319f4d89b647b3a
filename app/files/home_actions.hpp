#pragma once
// What the writer does on the home screen: going there and back, opening a
// recent script from its card, and the card menu's commands.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/files/home_cards.hpp"
#include "app/state/app.hpp"

namespace qirt::home {

// Shows the home screen with its cards loading.
Task go_home(App& app);
// Back to the pages at their old scroll; nothing when the home screen is not shown.
Task leave_home(App& app);
// A card's press: closes its open menu, goes back to the pages for the open
// file, or hands back OpenPath for another.
Reply open_recent(App& app, const std::string& path);
Task apply_recent_action(App& app, const std::string& path, RecentAction action);
// The loading job for the current recent list; its answer is RecentCardsLoaded.
Task load_cards_job(const App& app);
void install_recent_cards(App& app, std::vector<RecentCard> cards);

// Copies the file beside itself under the first free "{name} copy", "{name} copy 2" …
// (the template's "{name}" is the file's stem); never overwrites a file.
Result<std::filesystem::path> duplicate_script_file(const std::filesystem::path& path, std::string_view name_template);
// After the copy: its path at the head of Recent and a toast, or the failure toast.
Task finish_duplicate(App& app, const Result<std::filesystem::path>& copy);

}  // namespace qirt::home
