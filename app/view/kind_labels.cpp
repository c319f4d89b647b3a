/*
 * Builds the menu entries that change a block's kind, joining each kind's name, message, icon and
 * shortcut text. The `BlockKind` value drives all of it: it indexes the name tables and gives the
 * shortcut digit.
 */
#include "app/view/kind_labels.hpp"

#include <array>
#include <string>

#include "app/state/messages/editing.hpp"
#include "app/ui/formatters.hpp"
#include "app/view/menu_icons.hpp"

namespace qirt::view {
namespace {

// Both tables must follow the numeric order of `BlockKind`.
constexpr std::array<std::string_view, 9> kEnglish = {"Scene Heading", "Action",     "Character", "Parenthetical", "Dialogue",
                                                      "Transition",    "Shot",       "Centered",  "Lyric"};
constexpr std::array<std::string_view, 9> kUrdu = {"منظر", "ایکشن", "کردار", "قوسین", "مکالمہ",
                                                   "منتقلی", "شاٹ", "درمیان", "گیت"};

}  // namespace

// A value past the tables gives an empty name instead of reading out of bounds.
std::string_view kind_name(BlockKind kind, bool urdu) {
  const auto i = static_cast<std::size_t>(kind);
  if (i >= kEnglish.size()) return {};
  return urdu ? kUrdu[i] : kEnglish[i];
}

std::vector<ContextMenuItem> kind_labels(std::span<const BlockKind> kinds, bool urdu, std::string_view label_template) {
  std::vector<ContextMenuItem> items;
  for (BlockKind kind : kinds) {
    const auto position = static_cast<std::uint8_t>(kind);
    Message message = msg::SetBlockKind{position};
    // Looked up before the message is moved into the item.
    std::optional<gui::SvgHandle> icon = menu_icon_for_message(message);
    // The digit comes from the kind, not its place in `kinds`: Dialogue is 4, so it shows "Ctrl 5"
    // wherever it stands.
    items.push_back(ContextMenuItem{i18n::fill(label_template, "{kind}", kind_name(kind, urdu)), std::move(message),
                                    std::move(icon), "Ctrl " + std::to_string(position + 1)});
  }
  return items;
}

}  // namespace qirt::view
