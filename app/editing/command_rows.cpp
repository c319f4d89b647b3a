// The command bar's rows: the ranked entries, at most 60, each with its icon
// or scene number, the label with the matched letters marked, and the
// shortcut or the scene's page at the far end; the highlighted row filled.
// With a blank query, "Actions" and "Scenes" headings above the families.

#include "app/editing/command_rows.hpp"
#include "app/editing/palette.hpp"
#include "app/state/messages/settings.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/command_icons.hpp"
#include "app/view/icons.hpp"
#include "app/view/navigator_rows.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/layout/page_labels.hpp"

namespace qirt::palette {
namespace {

// Turns the ranking of the command bar's query into a column of clickable rows. command_rows takes
// the order from matching_commands, walks as much of it as shown_command_count allows, and has row
// join a leading cell, a highlighted label and a trailing cell for the entry. Both end cells
// branch on the action's kind: for scene_jump the action's number is a scene position that leads
// to a scene number and a page, while other kinds show an icon and perhaps a shortcut. App is read
// but not changed here; a click sends a message with the row's position.
constexpr std::uint8_t scene_jump = 70;

gui::Element heading(std::string_view text, bool urdu) {
  gui::Container box(view::title_row(urdu, text, std::nullopt));
  box.padding(gui::Padding{8, 10, 8, 10}).width(gui::Length::fill());
  return box;
}

// The page label of the heading of scene `position`, "1" when the scene or
// its page cannot be found.
std::string scene_page(const App& app, std::uint64_t position) {
  const std::vector<SceneRef> scenes = app.editor.script.scenes();
  if (position >= scenes.size()) return "1";
  // `position` counts scenes, while the layout is asked by block, so the scene's block index is
  // looked up in between.
  return typeset::page_label_of_block(app.layout, scenes[position].index).value_or("1");
}

gui::Element leading_cell(const CommandEntry& e, const std::vector<std::string>& numbers, bool selected, bool urdu) {
  if (e.action.kind == scene_jump) {
    // Leaves the caption blank when the scene has no number in the list, rather than reading past
    // its end.
    const std::string number = e.action.number < numbers.size() ? numbers[e.action.number] : std::string();
    return view::caption_text(urdu, number, selected);
  }
  gui::Container cell(view::tinted_icon(view::command_icon(e.action), 16, selected ? 19 : 10));
  cell.width(gui::Length::fixed(26)).center_x();
  return cell;
}

gui::Element trailing_cell(const App& app, const CommandEntry& e, bool urdu) {
  if (e.action.kind == scene_jump)
    return ui::colored_text(i18n::page_short(ui::ui_text(urdu), urdu, scene_page(app, e.action.number)), 11,
                            view::palette_colour(10));
  // An empty element stands in for a missing shortcut, so row can push three parts for any entry.
  if (!e.shortcut) return gui::space(gui::Length::shrink(), gui::Length::shrink());
  return ui::badge(view::ctrl_hint(*e.shortcut));
}

// `position` is the place in the ranked order, not the index into ranking.entries, and it is what
// RunCommandRow carries. The inner container fills the button, whose height is fixed at
// row_height, so a long label or a badge does not change the spacing of the rows.
gui::Element row(const App& app, const CommandEntry& e, const std::vector<std::string>& numbers, std::size_t position,
                 bool selected, std::string_view query, bool urdu) {
  std::vector<gui::Element> parts;
  parts.push_back(leading_cell(e, numbers, selected, urdu));
  const gui::Color colour = view::palette_colour(selected ? 8 : 9);
  parts.push_back(ui::align_to_start(urdu, view::highlighted_text(e.label, query, colour)));
  parts.push_back(trailing_cell(app, e, urdu));
  gui::Flex line = ui::mirrored_fill_row(urdu, 10, std::move(parts));
  gui::Container inner(std::move(line));
  inner.height(gui::Length::fill()).width(gui::Length::fill()).center_y();
  gui::Button<Message> b = gui::button<Message>(std::move(inner));
  b.width(gui::Length::fill()).height(gui::Length::fixed(row_height)).padding(gui::Padding{0, 10, 0, 10});
  b.style(style::list_row_button(selected)).on_press(msg::RunCommandRow{position});
  return b;
}

gui::Element nothing_matches(bool urdu) {
  gui::Container box(ui::colored_text(ui::ui_text(urdu)[ui::slot::nothing_matches_try_a_scene], 13, view::palette_colour(10)));
  box.padding(gui::Padding{22, 16, 22, 16}).width(gui::Length::fill()).center_x();
  return box;
}

}  // namespace

gui::Element command_rows(const App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::string query = app.command_query.value_or(std::string());
  const CommandRanking ranking = matching_commands(app);
  // A query of spaces counts as blank, and so does an absent one, which became an empty string
  // above.
  const bool headings = text::trim(query).empty();
  // Fetched once before the loop and lent to the rows by reference.
  const std::vector<std::string> numbers = app.editor.script.scene_numbers();
  std::vector<gui::Element> rows;
  if (ranking.order.empty()) rows.push_back(nothing_matches(urdu));
  // These flags put a heading above the first row of its family and never repeat it. The loop does
  // not sort, so rows stand under the right heading only if the ranking keeps a family together
  // when the query is blank.
  bool scenes_headed = false, actions_headed = false;
  const std::size_t shown = shown_command_count(ranking);
  for (std::size_t p = 0; p < shown; ++p) {
    // order holds indexes into entries; `shown` must not exceed the length of order, since neither
    // lookup is checked.
    const CommandEntry& e = ranking.entries[ranking.order[p]];
    const bool scene = e.action.kind == scene_jump;
    if (headings && scene && !scenes_headed) {
      rows.push_back(heading(t[ui::slot::scenes_0], urdu));
      scenes_headed = true;
    } else if (headings && !scene && !actions_headed) {
      rows.push_back(heading(t[ui::slot::actions], urdu));
      actions_headed = true;
    }
    rows.push_back(row(app, e, numbers, p, p == app.command_selection, query, urdu));
  }
  gui::Flex column(gui::Axis::Vertical, std::move(rows));
  // Without headings, row p starts 8 + 42p from the top: 8, 50, 92.
  column.spacing(2).padding(gui::Padding::all(8)).width(gui::Length::fill());
  return column;
}

}  // namespace qirt::palette
