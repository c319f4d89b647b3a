#pragma once
// The sidebar's lists: the tab bar (Scenes, Characters, Places with their
// counts), the body of the tab shown, and the footer under a rule.

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/state/app.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The block whose name or place is still being typed: the caret's, while the
// caret sits collapsed at its end where the last edit left it.
std::optional<std::size_t> block_being_typed(const Editor& editor);

// The character and place lists without a name still being typed: an entry
// whose only block is the one being typed. The cached lists are handed on
// unchanged when nothing is left out.
struct SidebarLists {
  std::shared_ptr<const std::vector<stats::CharacterStats>> characters;
  std::shared_ptr<const std::vector<stats::PlaceScenes>> places;
};
SidebarLists sidebar_lists(const App& app);

// Scene headings, but none while every block is blank.
std::size_t sidebar_scene_count(const Editor& editor);

gui::Element sidebar_tab_button(bool urdu, bool selected, std::uint8_t tab, std::string_view label, std::size_t count);
gui::Element view_sidebar(const App& app);

}  // namespace qirt::view
