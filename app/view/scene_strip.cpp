/*
 * Turns the script's scenes into a column of pressable ticks and, while the hover flag is set, a
 * scrolling list beside it. The view works out the highlighted scene once and hands it to both, so
 * they agree. A mouse area around the pair reports the pointer through SceneListHovered, and each
 * build reads app.scene_list_hovered to decide whether the list is there.
 */
#include "app/view/scene_strip.hpp"

#include <algorithm>

#include "app/reports/summary.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/style.hpp"
#include "app/view/screen_scroll.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/navigator_rows.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

gui::Alignment leading(bool rtl) { return rtl ? gui::Alignment::End : gui::Alignment::Start; }

// Blocks of nothing but white space do not count, and a script without blocks gives false.
bool has_text(const Script& script) {
  return std::any_of(script.blocks.begin(), script.blocks.end(),
                     [](const Block& b) { return !text::trim(b.text).empty(); });
}

gui::ContainerStyleFn tick_line(bool lit) {
  const ui::Palette palette = theme::current_palette();
  // The palette is captured by value: the style runs after this function has returned, when a
  // reference to the local would dangle.
  return [palette, lit](const gui::Theme&) {
    gui::ContainerStyle s;
    s.background = lit ? palette.accent : palette.border_strong;
    s.border.radius = gui::Radius(1);
    return s;
  };
}

// No frame of its own: the line is the tick.
gui::ButtonStyle bare_tick(const gui::Theme&, gui::ButtonStatus) { return gui::ButtonStyle{}; }

// The press area is 24 by 8 in either state; only the 2 px line inside grows from 10 to 18 when
// lit, so the ticks keep their places.
gui::Element tick(std::size_t k, StripTicks ticks, bool lit, bool rtl) {
  gui::Container line(gui::space(gui::Length::fixed(lit ? 18.0f : 10.0f), gui::Length::fixed(2)));
  line.style(tick_line(lit));
  gui::Container place{gui::Element(std::move(line))};
  place.width(gui::Length::fill()).height(gui::Length::fixed(8)).center_y().align_x(leading(rtl));
  gui::Button<Message> b = gui::button<Message>(std::move(place));
  b.width(gui::Length::fixed(24)).height(gui::Length::fixed(8)).padding(gui::Padding::all(0)).style(bare_tick);
  // The first scene of the run: with chunk 3, tick 5 goes to scene index 15.
  b.on_press(Message(msg::GoToScene{k * ticks.chunk}));
  return b;
}

gui::Element scene_list(const App& app, std::optional<std::size_t> highlight, bool rtl) {
  const Script& script = app.editor.script;
  std::vector<gui::Element> rows =
      scene_navigator_rows(script.scenes(), highlight, script.vocabulary,
                           ui::ui_text(rtl)[ui::slot::scene_without_a_heading], script.scene_numbers(), rtl);
  gui::Flex column(gui::Axis::Vertical, std::move(rows));
  column.spacing(2).width(gui::Length::fill());
  // Shrinks to its rows, so a short list gets a short panel; the max_height below stops a long
  // one, which then scrolls.
  gui::Element scroll = thin_scroll(std::move(column)).height(gui::Length::shrink());
  gui::Container panel(std::move(scroll));
  panel.padding(gui::Padding::all(6)).width(gui::Length::fixed(264));
  panel.max_height(strip_list_max_height(app.viewport_height)).style(style::menu_panel);
  return panel;
}

}  // namespace

StripTicks strip_ticks(std::size_t scenes) {
  // Without this, chunk would be 31 / 32 = 0 and the next division would be by zero.
  if (scenes == 0) return {};
  // Both divisions round up: 32 scenes give chunk 1 and 32 ticks; 33 give 64 / 32 = 2 and 34 / 2 =
  // 17 ticks, the last for a single scene.
  const std::size_t chunk = (scenes + 31) / 32;
  return {chunk, (scenes + chunk - 1) / chunk};
}

gui::Element scene_strip_ticks(StripTicks ticks, std::optional<std::size_t> highlight, bool rtl) {
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(2);
  for (std::size_t k = 0; k < ticks.count; ++k) {
    // Scene index 7 with chunk 3 lights tick 2. The division is reached only with a count above
    // zero, for which strip_ticks gives a chunk of at least 1.
    const bool lit = highlight && *highlight / ticks.chunk == k;
    column.push(tick(k, ticks, lit, rtl));
  }
  gui::Container box(std::move(column));
  box.padding(gui::Padding{10, 12, 10, 12});
  return box;
}

// A height of 600 gives 552; 100 would give 52 and is raised to 120.
float strip_list_max_height(float viewport_height) { return std::max(viewport_height - 48.0f, 120.0f); }

gui::Element view_scene_strip(const App& app) {
  const Script& script = app.editor.script;
  const std::size_t n = script.scenes().size();
  if (n < 2 || !has_text(script)) return gui::space(gui::Length::shrink(), gui::Length::shrink());
  const bool rtl = app.ui_urdu;
  const std::optional<std::size_t> highlight = main::highlighted_scene(app);
  std::vector<gui::Element> parts;
  parts.push_back(scene_strip_ticks(strip_ticks(n), highlight, rtl));
  if (app.scene_list_hovered) parts.push_back(scene_list(app, highlight, rtl));
  gui::Flex row = ui::mirrored_row(rtl, 0, std::move(parts));
  // The area holds ticks and list together, so moving the pointer from one to the other does not
  // leave it and fold the list away.
  gui::Element hover = gui::mouse_area<Message>(std::move(row))
                           .on_enter(Message(msg::SceneListHovered{true}))
                           .on_exit(Message(msg::SceneListHovered{false}));
  gui::Container place(std::move(hover));
  place.width(gui::Length::fill()).height(gui::Length::fill()).align_x(leading(rtl)).center_y();
  return place;
}

}  // namespace qirt::view
