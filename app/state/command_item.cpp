/*
 * Writes an item as its kind's name, with details for actions and shortcuts only.
 */
#include "app/state/command_item.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& out, const CommandItem& item) {
  // In the order of the variant's alternatives, since `kind()` is the index.
  static constexpr const char* names[] = {"Action", "SaveAs", "Shortcut", "CommandBar", "Website", "CloseWindow"};
  out << names[item.kind()];
  // `unsigned` makes the byte fields print as numbers, not characters.
  if (const auto* a = std::get_if<command_item::Action>(&item.data))
    out << '(' << unsigned(a->action.kind) << ',' << unsigned(a->action.argument) << ')';
  if (const auto* s = std::get_if<command_item::Shortcut>(&item.data))
    out << '(' << s->key << (s->shift ? ",shift" : "") << ')';
  return out;
}

}  // namespace qirt
