/*
 * Draws the button content and places it at the reading start.
 */
#include "app/view/aligned_header.hpp"

#include "app/ui/primitives.hpp"

namespace qirt::view {

gui::Element aligned_header(bool rtl, const ButtonContent& header) {
  return ui::align_to_start(rtl, button_content(header));
}

}  // namespace qirt::view
