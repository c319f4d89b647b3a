#pragma once
// The sidebar's scene list: a row per scene heading with its number, place,
// details and page, the drop markers between rows, and only the rows near
// the visible part built (spacers stand for the rest, so the scrollbar is
// that of the whole list).

#include <cstddef>
#include <string>
#include <vector>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The texts of one scene row.
struct SceneRowText {
  std::string title;
  std::size_t title_colour = 9;  // palette slot
  bool fallback_title = false;
  std::string details;       // story day, prefix and time joined (may be empty)
  std::string details_line;  // the details, the separator and the length, or the length alone
  std::string length;
  std::string separator;
  bool rtl = false;  // the heading reads right to left
  bool operator==(const SceneRowText&) const = default;
};
std::ostream& operator<<(std::ostream&, const SceneRowText&);

SceneRowText scene_row_text(const App& app, std::size_t heading_block, float pages, bool highlighted);

// The 4 px marker before row `index` (index = count: after the last row).
gui::Element scene_drop_marker(const App& app, std::size_t index);

gui::Element view_scene_list(const App& app);

}  // namespace qirt::view
