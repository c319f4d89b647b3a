/*
 * Chooses what the board shows: a centred notice when the open script has no scenes or no text,
 * the whole serial's cards when `board_scope` is 1, and otherwise the open script's cards. Both
 * boards are a status line above a card area, stretched over the window by one shared wrapper. The
 * serial's scene total joins up to three sources: the editor for the open episode, the summaries
 * of stored ones, and the scripts loaded for the board.
 */
#include "app/view/board_screen.hpp"

#include <algorithm>
#include <limits>

#include "app/panels/board_view.hpp"
#include "app/panels/episode_scope.hpp"
#include "app/reports/summary.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/board_bodies.hpp"
#include "app/view/command_icons.hpp"
#include "app/view/icons.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/layout/typeset.hpp"

namespace qirt::view {
namespace {

namespace slot = ui::slot;

// The scene count texts get a 32-bit number, so a larger total stops at the maximum instead of
// wrapping round to a small one.
std::uint32_t clamp32(std::uint64_t n) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// The background belongs to a container that fills both directions, so it also covers the space
// its content leaves free.
gui::Element filling(gui::Element content) {
  gui::Container whole(std::move(content));
  whole.width(gui::Length::fill()).height(gui::Length::fill()).style(style::window_background);
  return whole;
}

gui::Element empty_state(bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  gui::Container hint(ui::mixed_text(t[slot::scene_headings_such_as_int], 13, palette_colour(9), ui::figtree(), gui::Wrapping::Word));
  hint.max_width(380).center_x();
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(tinted_icon(icons::tiles(), 28, 10));
  column.push(ui::strong_text_str(t[slot::no_scenes_yet], 15, palette_colour(8)));
  column.push(std::move(hint));
  column.spacing(10).align(gui::Alignment::Center);
  gui::Container middle(std::move(column));
  middle.width(gui::Length::fill()).height(gui::Length::fill()).center_x().center_y().style(style::window_background);
  return middle;
}

gui::Element status_line(std::vector<gui::Element> parts, bool urdu) {
  gui::Flex row = ui::mirrored_fill_row(urdu, 14, std::move(parts));
  gui::Container box(std::move(row));
  box.width(gui::Length::fill()).padding(gui::Padding{14, 26, 14, 26});
  return box;
}

gui::Element open_episode_board(const App& app, std::size_t scenes) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  // The estimate needs the words in the editor and the pages of the current layout, so it follows
  // both.
  const std::uint32_t minutes = report::reading_minutes(editor::word_count(app.editor), typeset::page_count(app.layout));
  std::vector<gui::Element> parts;
  parts.push_back(ui::strong_text(i18n::scene_count(t, urdu, clamp32(scenes)), 13, palette_colour(8)));
  // Zero minutes gives an empty text instead of dropping the part, so the row has the same parts
  // either way.
  parts.push_back(ui::colored_text(minutes > 0 ? i18n::about_minutes(t, urdu, minutes) : std::string(), 12,
                                   palette_colour(10)));
  parts.push_back(gui::horizontal_space());
  // A single card has nowhere to move, so its hint is blank.
  parts.push_back(ui::colored_text(scenes == 1 ? std::string_view() : t[slot::drag_a_card_to_move], 12, palette_colour(10)));
  parts.push_back(view_episode_scope(app));
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(status_line(std::move(parts), urdu)).push(board::board_area(app));
  column.width(gui::Length::fill()).height(gui::Length::fill());
  return filling(std::move(column));
}

gui::Element every_episode_board(const App& app) {
  const bool urdu = app.ui_urdu;
  std::vector<gui::Element> parts;
  parts.push_back(
      ui::strong_text(i18n::scene_count(ui::ui_text(urdu), urdu, clamp32(serial_scene_total(app))), 13, palette_colour(8)));
  parts.push_back(gui::horizontal_space());
  parts.push_back(view_episode_scope(app));
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(status_line(std::move(parts), urdu)).push(serial_board_area(app));
  column.width(gui::Length::fill()).height(gui::Length::fill());
  return filling(std::move(column));
}

}  // namespace

std::uint64_t serial_scene_total(const App& app) {
  std::uint64_t total = app.editor.script.scenes().size();
  if (!app.serial) return total;
  const serial::Serial& s = *app.serial;
  // A stored episode counts from its summary; one without a summary at hand
  // from the script the board loaded for it.
  auto stored = [&](const store::EpisodeImage& image, std::uint64_t position) -> std::uint64_t {
    // An entry can exist without holding a summary, so both are tested before it is read.
    if (const auto found = s.summaries.find(image.id); found != s.summaries.end() && found->second)
      return found->second->headings.size();
    for (const auto& [at, script] : app.board_episodes)
      if (at == position) return script.scenes().size();
    // With neither a summary nor a loaded script, the episode adds nothing to the total.
    return 0;
  };
  for (std::size_t i = 0; i < s.before.size(); ++i) total += stored(s.before[i], i);
  // The open episode holds position `before.size()`. With 2 episodes before it, it is at 2, and
  // the first one after it is at 2 + 1 + 0 = 3.
  for (std::size_t i = 0; i < s.after.size(); ++i) total += stored(s.after[i], s.before.size() + 1 + i);
  return total;
}

gui::Element board_screen(const App& app) {
  const std::size_t scenes = app.editor.script.scenes().size();
  // Only the open script is asked, so an open episode without scenes gives the notice at the
  // serial scope too.
  if (scenes == 0 || !report::has_text(app.editor.script)) return empty_state(app.ui_urdu);
  return app.board_scope == 1 ? every_episode_board(app) : open_episode_board(app, scenes);
}

}  // namespace qirt::view
