/*
 * Copies interface texts out by slot number; the index isn't range checked here, so pass
 * `ui::slot` constants.
 */
#include "app/online/texts.hpp"

#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::online_text {

std::string slot(bool urdu, std::size_t n) { return std::string(ui::ui_text(urdu)[n]); }

std::string done(bool urdu) {
  return ui::shortcut_label(slot(urdu, ui::slot::done_z_undoes_it));
}

}  // namespace qirt::online_text
