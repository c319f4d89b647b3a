#pragma once
// A scene row's body, laid out by the width the row gives it on every layout
// pass: the heading on the first line; the details, the page length and the
// marks on the second, beside the scene's buttons while the row shows them.
// Only the details shorten; text cut at the row's edge fades into the row.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app/state/app.hpp"
#include "app/ui/theme.hpp"
#include "app/view/clip_fade.hpp"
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

// What the body reads: the texts, the row's look (the colour a fade runs
// into) and what the second line carries.
struct SceneRowRecord {
  SceneRowText text;
  bool bold = false;  // the current scene, titled by its own heading
  RowState row{};
  std::uint64_t scene = 0, scenes = 0, heading_block = 0;
  std::optional<ui::TagColour> tag = std::nullopt;
  bool urdu = false, bookmark = false, note = false, actions = false;
  bool operator==(const SceneRowRecord&) const = default;
};

gui::Element scene_row_view(const SceneRowRecord& record, float width);

}  // namespace qirt::view
