/*
 * Passes the content button_content builds for a header through align_to_start, with the rtl flag.
 */
#include "app/ui/aligned_header.hpp"

#include "app/ui/primitives.hpp"

namespace qirt::ui {

gui::Element aligned_header(bool rtl, const view::ButtonContent& header) {
  return align_to_start(rtl, view::button_content(header));
}

}  // namespace qirt::ui
