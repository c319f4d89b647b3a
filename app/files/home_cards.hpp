#pragma once
// The home screen's cards of the recent scripts, loaded in the background
// from copies of the recent list (the records are app/state/home_cards.hpp),
// and the list operations that keep the recent list, the stamps, the places
// and the cards in step.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/state/home_cards.hpp"
#include "app/state/prefs.hpp"
#include "qirt/core/model.hpp"

namespace qirt::home {

// The loading job's body: one card per existing recent file, in list order.
std::vector<RecentCard> load_recent_cards(const std::vector<std::string>& recent,
                                          const std::vector<OpenedStamp>& opened);
RecentCard read_title_meta(const std::string& path, const Script& script, bool is_serial, std::uint64_t episodes,
                           std::optional<std::uint64_t> stamp);
// The first line of a title-page value that is not blank once "*" and "_" are gone.
std::optional<std::string> first_plain_line(std::string_view value);
std::vector<PreviewLine> collect_opening_lines(const std::vector<Block>& blocks);
// The file name without its extension, as text.
std::string file_stem_text(const std::string& path);

void forget_recent_path(std::vector<std::string>& recent, std::string_view path);
void drop_recent_path_before_push(std::vector<std::string>& recent, std::string_view path);
void forget_opened_stamp(std::vector<OpenedStamp>& opened, std::string_view path);
void forget_reading_position(std::vector<ReadingPlace>& places, std::string_view path);
void forget_recent_card(std::vector<RecentCard>& cards, std::string_view path);
void drop_missing_recent_paths(std::vector<std::string>& recent);
void keep_stamps_of_recent_files(std::vector<OpenedStamp>& opened, const std::vector<std::string>& recent);
void keep_cards_of_recent_files(std::vector<RecentCard>& cards, const std::vector<std::string>& recent);

}  // namespace qirt::home
