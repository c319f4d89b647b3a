#pragma once
// The editor's context menu: which entries it holds for the caret line, the
// selection and a few flags (built anew whenever asked, nothing stored), the
// panel that shows them, where that panel goes, and the keyboard highlight.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <variant>
#include <vector>

#include "app/state/app.hpp"
#include "app/ui/context_menu_item.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt {

namespace menu_entry {
using Item = ContextMenuItem;
// The Bold / Italic / Underline row: whether each style covers the whole selection.
struct Styles {
  bool bold = false, italic = false, underline = false;
  bool operator==(const Styles&) const = default;
};
struct Separator {
  bool operator==(const Separator&) const = default;
};
}  // namespace menu_entry

using MenuEntry = std::variant<menu_entry::Item, menu_entry::Styles, menu_entry::Separator>;
std::ostream& operator<<(std::ostream& out, const MenuEntry& entry);

}  // namespace qirt

namespace qirt::context {

// The whole menu for the current state, groups joined by separators.
std::vector<MenuEntry> menu_items(const App& app);

// Cut (0), Copy (1) or Paste (2) with its own drawing, disabled unless `enabled`.
ContextMenuItem clipboard_item(std::string_view label, std::string_view key_letter, std::uint8_t action, bool enabled);
// An item with "Ctrl " + key text when given and the message's icon.
ContextMenuItem item(std::string_view label, std::optional<std::string_view> key_text, std::optional<Message> message);
ContextMenuItem tick_item(std::string_view label, std::optional<std::string_view> key_text, bool ticked, Message message);

// Up to two kinds the line looks like, best first; none for a blank line.
std::vector<BlockKind> suggest_element_kinds(const Editor& editor, std::size_t block);
// Whether a trimmed line reads as a character cue: upper-case letters only,
// at most 32 of them, not a scene heading.
bool suggest_character_kind(std::string_view trimmed, const Vocabulary& vocabulary);

// The number of enabled items: the positions the keyboard highlight walks.
std::size_t enabled_item_count(const std::vector<MenuEntry>& entries);
// The message of the enabled item at `position`, when there is one.
std::optional<Message> enabled_item_message(const std::vector<MenuEntry>& entries, std::size_t position);
// 12 + 30 per item + 32 per styles row + 9 per separator.
float menu_height(const std::vector<MenuEntry>& entries);

inline constexpr float menu_width = 272;

// The panel of the open menu (an empty element when it is closed).
gui::Element menu_view(const App& app);
// The panel placed beside the right-click, over a backdrop whose click closes
// the overlays; an empty element when the menu is closed.
gui::Element menu_layer(const App& app);
gui::Element style_toggle(const menu_entry::Styles& states, Emphasis style, std::string_view label,
                          std::string_view key_letter);

}  // namespace qirt::context

namespace qirt::notes {

// The day a new story day starting at heading `block` gets: the day after the
// previous scene's (65535 at most), else 1.
std::uint16_t proposed_story_day(const App& app, std::size_t block);

}  // namespace qirt::notes

namespace qirt::view {

struct PopupPlace {
  float x = 0, y = 0;
  bool operator==(const PopupPlace&) const = default;
};

// Where the menu's top-left corner goes in an area W × H: beside the pointer
// (px from the click on a page P wide, py its window y), opening upwards when
// it would run past the bottom, kept 8 px inside.
PopupPlace context_menu_popup(float width, float height, float page_width, float click_x, float scale, float pointer_y,
                              float menu_height, bool urdu);

}  // namespace qirt::view
