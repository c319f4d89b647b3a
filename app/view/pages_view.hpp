#pragma once
// The scrolling pages: each page's image with its overlay canvas (selection,
// find matches, the block read aloud, margin markers and the caret), 32 px
// apart, centred, in the scrollable "pages". Everything it draws comes in one
// record that the editor area gathers on each view pass.

#include <cstddef>
#include <optional>
#include <vector>

#include "app/state/app.hpp"
#include "app/view/page_markers.hpp"
#include "qirt/gui/widget.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::view {

struct PagesViewInput {
  std::optional<CaretRect> caret;
  std::vector<HighlightRect> selection;
  std::vector<HighlightRect> reading;
  std::vector<HighlightRect> find_matches;
  std::vector<HeadingMarker> scene_markers;
  std::vector<CommentMarker> comment_markers;
  std::vector<AlternateMarker> alternate_markers;
  float bottom_padding = 32;
  float page_width = 0, page_height = 0;  // pixels
  float scale = 4.0f / 3.0f;              // pixels per point
  bool urdu = false;
  bool operator==(const PagesViewInput&) const = default;
};

// `offered_width` may be NaN (then the page width decides).
gui::Element pages_view(const App& app, const PagesViewInput& input, float offered_width);

}  // namespace qirt::view
