#pragma once
// The command bar: every command as a row (label in the interface language,
// action, English keywords, shortcut), and the ranking of the rows for what
// the writer types, in either script.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/state/app.hpp"
#include "app/state/command_item.hpp"

namespace qirt {

struct CommandEntry {
  std::string label;
  CommandAction action;
  std::string_view keywords;                // lower-case English, the same in both languages
  std::optional<std::string_view> shortcut;  // shown after "Ctrl "
  bool operator==(const CommandEntry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const CommandEntry& entry);

struct CommandRanking {
  std::vector<CommandEntry> entries;
  std::vector<std::size_t> order;  // indices into entries, best first; only the matching ones
  bool operator==(const CommandRanking&) const = default;
};

}  // namespace qirt

namespace qirt::palette {

// Every command for the state, labels in Urdu when `urdu`; the English and
// Urdu lists of one state pair up position by position.
std::vector<CommandEntry> command_list(const App& app, bool urdu);
// The list up to its scene rows, which come last and read the same in both
// languages: all a row's twin can add to its ranking.
std::vector<CommandEntry> worded_command_list(const App& app, bool urdu);
void push_element_commands(std::vector<CommandEntry>& list, const App& app, bool urdu);
void push_scene_colour_commands(std::vector<CommandEntry>& list, const App& app, bool urdu, std::size_t heading);
void push_recent_file_commands(std::vector<CommandEntry>& list, const App& app, bool urdu);
void push_scene_commands(std::vector<CommandEntry>& list, const App& app);

// The rows for the command bar's query, a go-to-page row first when the
// query names a page that exists.
CommandRanking matching_commands(const App& app);
// The bar shows at most this many rows; the highlight moves and Enter runs
// among the shown ones only, so no hidden command can run.
inline constexpr std::size_t max_shown_commands = 60;
std::size_t shown_command_count(const CommandRanking& ranking);
std::vector<std::size_t> rank_commands(const std::vector<CommandEntry>& entries, std::string_view query);
std::vector<std::size_t> rank_commands_bilingual(const std::vector<CommandEntry>& entries,
                                                 const std::vector<CommandEntry>& other, std::string_view query);
// `lowered_query` trimmed and lower-cased.
std::optional<std::int32_t> score_command(const CommandEntry& entry, std::string_view lowered_query);
std::optional<std::int32_t> score_command_either_language(const CommandEntry& entry, std::size_t index,
                                                          std::string_view lowered_query,
                                                          const std::vector<CommandEntry>& other);
// The query's characters in order in the text, leftmost, never retried.
std::pair<bool, std::int32_t> fuzzy_match(std::string_view text, std::string_view query);
std::optional<std::uint32_t> page_number_query(std::string_view query);
void digits_to_ascii(std::string_view text, std::string& out);
// Character positions of the label to show in bold; none when the query
// does not match the label itself.
std::optional<std::vector<std::size_t>> matched_positions(std::string_view label, std::string_view query);

// The trimmed query lower-cased with the full Unicode mapping.
std::string lowered_query(std::string_view query);

}  // namespace qirt::palette
