#include "app/panels/scene_row_view.hpp"

#include <utility>
#include <vector>

#include "app/panels/scene_menu.hpp"
#include "app/ui/measure.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/view/icons.hpp"
#include "app/view/menu_icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/responsive_layout.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::view {
namespace {

// A mark of the second line takes its 12 px icon and the 6 px beside it.
constexpr float mark_room = 18;

gui::Element faded(ui::FittedLine line, RowState row) {
  return with_clip_fade(std::move(line.element), line.fitted, row, line.cut_at_left);
}

gui::Element small_text(std::string_view text) {
  gui::Text t = ui::colored_text(text, 11, palette_colour(10));
  t.wrapping(gui::Wrapping::None);
  return t;
}

// The details read in the heading's direction, whichever script they start
// with: an Urdu day label before an English prefix keeps the English order.
std::string in_heading_direction(const SceneRowText& t, std::string_view details) {
  return (t.rtl ? "\u200F" : "\u200E") + std::string(details);
}

// The details line in `room`: whole when it fits or has no details; else the
// details shortened, and the separator and the page length kept whole after
// them (before them when the heading reads right to left).
gui::Element detail(const SceneRowRecord& r, float room) {
  const SceneRowText& t = r.text;
  const gui::Color muted = palette_colour(10);
  const std::string whole = in_heading_direction(t, t.details_line);
  if (t.details.empty() || ui::text_width(whole, 11, false) <= room)
    return faded(ui::fitted_label(whole, 11, muted, false, room), r.row);
  const std::string_view separator = text::trim(t.separator);
  const float kept = ui::text_width(separator, 11, false) + ui::text_width(t.length, 11, false) + 8;
  std::vector<gui::Element> parts;
  parts.push_back(faded(ui::fitted_label(in_heading_direction(t, t.details), 11, muted, false, room - kept), r.row));
  parts.push_back(small_text(separator));
  parts.push_back(small_text(t.length));
  gui::Flex row = ui::mirrored_row(t.rtl, 4, std::move(parts));
  row.align(gui::Alignment::Center);
  return row;
}

// Left to right: the bookmark, the details and the note; in a right-to-left
// row both marks stand left of the details, the bookmark outermost.
gui::Element second_line(const SceneRowRecord& r, float room) {
  std::optional<gui::Element> bookmark, note;
  if (r.bookmark) bookmark = tinted_icon(*menu_icon_for_message(Message(MessageTag::ToggleBookmark)), 12, 11);
  if (r.note) note = tinted_icon(*menu_icon_for_message(Message(MessageTag::OpenSceneNote)), 12, 10);
  std::vector<gui::Element> parts;
  if (bookmark) parts.push_back(std::move(*bookmark));
  if (r.urdu && note) parts.push_back(std::move(*note));
  parts.push_back(detail(r, room));
  if (!r.urdu && note) parts.push_back(std::move(*note));
  gui::Flex row(gui::Axis::Horizontal, std::move(parts));
  row.spacing(6).align(gui::Alignment::Center);
  gui::Container line{gui::Element(std::move(row))};
  line.width(gui::Length::fill()).align_x(r.urdu ? gui::Alignment::End : gui::Alignment::Start);
  return line;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const SceneRowText& r) {
  return os << "SceneRowText{" << r.title << " | " << r.details_line << (r.rtl ? " rtl" : "") << "}";
}

gui::Element scene_row_view(const SceneRowRecord& r, float width) {
  const float actions = r.actions ? scene_actions_width(r.scene, r.scenes) : 0.0f;
  const float room = width - mark_room * float(int(r.bookmark) + int(r.note)) - actions;
  ui::FittedLine title = ui::fitted_label(r.text.title, 13, palette_colour(r.text.title_colour), r.bold, width);
  std::vector<gui::Element> second;
  second.push_back(second_line(r, room));
  if (r.actions) second.push_back(view_scene_menu(r.urdu, r.scene, r.heading_block, r.tag, r.scenes));
  gui::Flex below = ui::mirrored_fill_row(r.urdu, 4, std::move(second));
  below.align(gui::Alignment::Center);
  gui::Container below_box{gui::Element(std::move(below))};
  below_box.width(gui::Length::fill()).height(gui::Length::fixed(22)).center_y();
  gui::Flex lines(gui::Axis::Vertical, {});
  lines.width(gui::Length::fill());
  lines.push(ui::align_to_start(r.urdu, faded(std::move(title), r.row))).push(std::move(below_box));
  gui::Container body{gui::Element(std::move(lines))};
  body.width(gui::Length::fill()).height(gui::Length::fill()).center_y();
  return body;
}

}  // namespace qirt::view
