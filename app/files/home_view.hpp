#pragma once
// The home screen's content: the search button, the empty-list notice, the
// grid of placeholder cards while the cards load, and the grid of cards.

#include <cstdint>
#include <string>
#include <vector>

#include "app/files/home_cards.hpp"
#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::home {

// Cards of at least 196 px side by side, 16 px apart.
std::size_t card_columns(float width);

gui::Element view_search_field(bool urdu);
gui::Element view_no_recent(bool urdu);
gui::Element view_card_rows(bool urdu, std::size_t count, float width);
gui::Element view_recent_grid(const App& app, const std::vector<RecentCard>& cards, float width);
gui::Element view_home(const App& app, const RecentCard& card, std::int64_t now);
// One card element per recent card, in their order, all built with the same state and clock reading.
std::vector<gui::Element> collect_card_views(const std::vector<RecentCard>& cards, const App& app, std::int64_t now);
// One blank card of a loaded card's outer size per entry of a run of recent
// files; only the number of entries matters, so the run is given by its length.
std::vector<gui::Element> placeholder_cards(std::size_t entries);
gui::Element card_menu_item(bool urdu, const RecentCard& card, const gui::SvgHandle& icon, std::string_view label,
                            RecentAction action);
// What the home slot shows: the notice, the placeholders or the cards, as they stand.
gui::Element view_recent_section(const App& app, float width);

// The card's folder, "~" for the home folder, shortened past 26 characters.
std::string short_folder_text(const std::string& path);
// "Open now", the age, the length and the kind, joined for the card's caption.
std::string card_facts(const App& app, const RecentCard& card, std::int64_t now);

}  // namespace qirt::home

namespace qirt::view {

// "just now", "5 min ago", "2 hours ago" … for a stamp `now - stamp` seconds old;
// any two stamps give a label, a stamp after `now` "just now".
std::string relative_age_label(bool urdu, std::int64_t stamp, std::int64_t now);

}  // namespace qirt::view
