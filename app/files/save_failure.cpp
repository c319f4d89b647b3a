/*
 * Puts the caller's cause, unaltered, between a localised opening and a closing hint, adding no
 * separators.
 */
#include "app/files/save_failure.hpp"

#include "app/ui/texts.hpp"

namespace qirt::files {

std::string save_failure_text(bool urdu, const std::string& cause) {
  const ui::UiText& t = ui::ui_text(urdu);
  return std::string(t[ui::slot::couldn_t_save]) + cause + std::string(t[ui::slot::check_that_the_folder_is_740]);
}

}  // namespace qirt::files
