#pragma once
// The completion list over the pages: the suggestions for the word at the
// caret, placed by the width the pages view is given so that it lines up
// with the word and stays inside the view.

#include <cstddef>
#include <string>
#include <vector>

#include "qirt/gui/widget.hpp"

namespace qirt::view {

struct CompletionPopupSpec {
  std::vector<std::string> rows;
  std::size_t highlighted = 0;
  float page_width = 0;  // pixels
  float anchor_x = 0;    // page points
  float scale = 1;       // pixels per point
  float width = 300;
  float top = 0;  // in the view
  bool rtl = false;  // the caret's block reads right to left
  bool urdu = false;  // interface language
  bool operator==(const CompletionPopupSpec&) const = default;
};

// The popup's top left in a view `offered_width` wide.
gui::Point completion_popup_origin(const CompletionPopupSpec& spec, float offered_width);

gui::Element completion_popup(CompletionPopupSpec spec);

}  // namespace qirt::view
