#pragma once
// The scrolling pages: each page's image with its overlay canvas (selection,
// find matches, the block read aloud, margin markers and the caret), 32 px
// apart, centred, in the scrollable "pages". Everything it draws comes in one
// record that the editor area gathers on each view pass.

#include "app/state/app.hpp"
#include "app/ui/page_overlay.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The marks over every page near the viewport, and the pages' geometry.
struct PagesViewInput : OverlayMarks {
  float bottom_padding = 32;
  float page_width = 0, page_height = 0;  // pixels
  float scale = 4.0f / 3.0f;              // pixels per point
  bool urdu = false;
  bool operator==(const PagesViewInput&) const = default;
};

// `offered_width` may be NaN (then the page width decides).
gui::Element pages_view(const App& app, const PagesViewInput& input, float offered_width);

}  // namespace qirt::view
