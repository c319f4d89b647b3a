/*
 * Prints a menu item as Item("label", shortcut, message), with "disabled" where there is no
 * message; the icon is left out.
 */
#include "app/ui/context_menu_item.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& out, const ContextMenuItem& item) {
  out << "Item(\"" << item.label << "\"";
  if (item.shortcut) out << ", " << *item.shortcut;
  if (item.message) out << ", " << *item.message;
  else out << ", disabled";
  if (item.ticked) out << ", ticked";
  return out << ")";
}

}  // namespace qirt
