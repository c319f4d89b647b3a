/*
 * Builds the rows of the change-element menu and of the completion list on one shared `menu_row`,
 * and extends a list of suggested kinds. Both row builders take the column by value, push onto it
 * and hand it back, so the caller must use the returned column. `first` is the number of entries
 * that precede the given ones, which keeps badges and messages right when a list is added in
 * parts.
 */
#include "app/view/kind_menu.hpp"

#include <algorithm>
#include <optional>

#include "app/state/messages/editing.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "app/view/kind_labels.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

// The Tab sign "⇥" in a key cap. None of the program's faces holds that
// character, so the sign is drawn as an arrow to a bar.
gui::Element tab_badge() {
  static const gui::SvgHandle tab = stroked_icon("<path d=\"M3.5 10H14M10 6l4 4-4 4M16.5 5.5v9\"/>");
  gui::Container c(tinted_icon(tab, 13.0f, 9));
  c.id(std::string(kTabBadgeId)).padding(gui::Padding{1.5f, 6, 1.5f, 6}).style(style::key_cap);
  return c;
}

// A 34 px list row: the text at the start, the badge (if any) at the far side.
gui::Element menu_row(bool urdu, std::string_view text, bool selected, std::optional<gui::Element> badge,
                      float spacing, Message message) {
  // The name fills the width left over, which pushes the badge to the far side. Urdu mirrors the
  // order of the parts and also aligns the name to the right.
  std::vector<gui::Element> parts;
  gui::Container name(ui::colored_text(text, 13.0f, palette_colour(selected ? 8 : 9)));
  name.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  parts.push_back(std::move(name));
  if (badge) parts.push_back(std::move(*badge));
  gui::Flex row = ui::mirrored_fill_row(urdu, spacing, std::move(parts));
  gui::Container box(std::move(row));
  box.width(gui::Length::fill()).height(gui::Length::fixed(34.0f)).center_y();
  gui::Button<Message> b = gui::button<Message>(std::move(box));
  b.width(gui::Length::fill()).padding(gui::Padding{0, 10, 0, 10}).style(style::list_row_button(selected));
  b.on_press(std::move(message));
  return b;
}

}  // namespace

// These are `BlockKind` values, later cast back to the enum.
std::vector<std::uint8_t> element_kind_entries() { return {0, 1, 2, 3, 4, 5, 6, 7, 8}; }

gui::Flex element_kind_buttons(const std::vector<std::uint8_t>& kinds, std::size_t first, BlockKind current,
                               bool urdu, gui::Flex column) {
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::uint8_t k = kinds[i];
    // A skipped entry still uses up its number: with `first` 0, the kinds {0, 9, 2} give the
    // badges 1 and 3.
    if (k > static_cast<std::uint8_t>(BlockKind::Lyric)) continue;  // no such kind
    const bool selected = k == static_cast<std::uint8_t>(current);
    column.push(menu_row(urdu, view::kind_name(static_cast<BlockKind>(k), urdu), selected,
                         ui::badge(ctrl_hint(std::to_string(first + i + 1))), 12.0f, Message(msg::SetBlockKind{k})));
  }
  return column;
}

gui::Flex completion_rows(const std::vector<std::string>& suggestions, std::size_t first, std::size_t highlighted,
                          bool urdu, gui::Flex column) {
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    // The message carries the index in the whole list, not in this part: with `first` 5, the third
    // row sends 7. `highlighted` counts the same way, so a value outside this part marks no row
    // here.
    const std::size_t n = first + i;
    const bool on = n == highlighted;
    column.push(menu_row(urdu, text::trim_end(suggestions[i]), on, on ? std::optional(tab_badge()) : std::nullopt, 10.0f,
                         Message(msg::AcceptCompletion{n})));
  }
  return column;
}

}  // namespace qirt::view

namespace qirt::context {

// Appends at the end, leaving the order of the existing suggestions as it was.
void suggest_character_kind(const Block& block, std::vector<BlockKind>& kinds) {
  if (block.kind == BlockKind::Character) return;
  if (std::find(kinds.begin(), kinds.end(), BlockKind::Character) != kinds.end()) return;
  kinds.push_back(BlockKind::Character);
}

}  // namespace qirt::context
