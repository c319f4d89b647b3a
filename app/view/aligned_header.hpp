#pragma once
// A panel header made of the shared button content, at the reading start.

#include "app/view/button_content.hpp"

namespace qirt::view {

gui::Element aligned_header(bool rtl, const ButtonContent& header);

}  // namespace qirt::view
