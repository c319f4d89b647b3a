/*
 * Assembles the whole report screen from the app state. One ReportData is built per call and
 * handed to the strip, charts, cast and breakdown, so they agree on the same scenes, while the
 * section flags decide which optional cards join the figures and the goals. The body is capped in
 * width, centred and put in a scroll area; the header is stacked above that area and so stays in
 * place while the body moves.
 */
#include "app/reports/report_screen.hpp"

#include <algorithm>

#include "app/reports/goals_panel.hpp"
#include "app/reports/report_data.hpp"
#include "app/reports/report_parts.hpp"
#include "app/reports/report_tables.hpp"
#include "app/reports/serial_tables.hpp"
#include "app/files/serial_summary.hpp"
#include "app/reports/share_chart.hpp"
#include "app/reports/summary.hpp"
#include "app/state/document.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/icons.hpp"
#include "app/view/screen_scroll.hpp"
#include "app/view/status_icons.hpp"
#include "app/view/sheets.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"

namespace qirt::report {
namespace {

namespace slot = ui::slot;
using view::palette_colour;

std::string count_text(bool urdu, std::uint64_t n) {
  // The formatter takes 32 bits, so larger counts stop at UINT32_MAX instead of wrapping round to
  // a small number.
  return i18n::format_count(urdu, static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX)));
}

gui::Element header(const App& app, bool rtl, bool export_button) {
  const ui::UiText& t = ui::ui_text(rtl);
  std::vector<gui::Element> actions;
  // The back button is added in either case; only the export is optional, and it comes first in
  // the list when present.
  if (export_button) {
    view::ButtonContent c = view::ButtonContent::make(rtl, view::ButtonTone::Quiet, t[slot::export_breakdown_csv]);
    c.large = false;
    c.icon = view::icons::download();
    c.press(Message(MessageTag::ExportBreakdown));
    actions.push_back(view::button_content(c));
  }
  actions.push_back(view::back_to_pages_button(rtl, Message(MessageTag::CloseReport)));
  gui::Element subtitle = ui::label(main::document_display_name(app), 12.0f, palette_colour(10), false);
  gui::Container box(view::page_header(rtl, t[slot::report], std::move(subtitle), std::move(actions)));
  // The cap of 1096 less 28 of padding on each side leaves 1040, the body column's cap, so the
  // header's edges line up with the cards below on a wide window.
  box.width(gui::Length::fill()).max_width(1096).padding(gui::Padding{18, 28, 18, 28});
  gui::Container place{gui::Element(std::move(box))};
  place.width(gui::Length::fill()).center_x();
  return place;
}

// Both charts take one portion of the width, so they stay equally wide whatever they hold. The
// pair is listed in left-to-right order and `row_from_list` is told the direction.
gui::Element charts_row(bool rtl, const ReportData& data) {
  const ui::UiText& t = ui::ui_text(rtl);
  std::vector<gui::Element> charts;
  gui::Container inside(share_chart(rtl, t[slot::interior_and_exterior_630], interior_exterior_items(rtl, data)));
  inside.width(gui::Length::fill_portion(1));
  gui::Container light(share_chart(rtl, t[slot::day_and_night], day_night_items(rtl, data)));
  light.width(gui::Length::fill_portion(1));
  charts.push_back(std::move(inside));
  charts.push_back(std::move(light));
  gui::Flex row = ui::row_from_list(rtl, std::move(charts));
  row.spacing(10).width(gui::Length::fill());
  return row;
}

}  // namespace

gui::Element summary_strip(bool rtl, const App& app, const ReportData& data) {
  const ui::UiText& t = ui::ui_text(rtl);
  const ReportFigures f = report_figures(app, data);
  // Figures and labels are paired by position alone: moving a count without moving its label would
  // put it under the wrong caption.
  std::vector<gui::Element> tiles = view::summary_tiles(
      rtl,
      {count_text(rtl, f.pages), count_text(rtl, f.scenes), count_text(rtl, f.minutes), count_text(rtl, f.words),
       count_text(rtl, f.speaking_parts), count_text(rtl, f.places)},
      {t[slot::pages_624], t[slot::scenes_625], t[slot::minutes_approx], t[slot::words_627], t[slot::speaking_parts],
       t[slot::places_629]});
  // This is where the strip is mirrored for Urdu; the tiles arrive in their plain order.
  gui::Flex row = ui::row_from_list(rtl, std::move(tiles));
  row.spacing(10).width(gui::Length::fill());
  return row;
}

gui::Element screen_view(const App& app) {
  const bool rtl = app.ui_urdu;
  const Script& script = app.editor.script;
  const ReportData data = build_breakdown(app);
  const ReportSections sections = report_sections(app, data);
  gui::Flex body(gui::Axis::Vertical, {});
  body.spacing(14).width(gui::Length::fill());
  body.push(summary_strip(rtl, app, data));
  body.push(goals::panel_view(app));
  if (sections.serial) {
    // The episode rows are gathered only for a serial, and once, so the episode table and the cast
    // across the serial describe the same episodes.
    const std::vector<serial::EpisodeRow> rows = serial::episode_rows(app);
    body.push(episodes_view(rtl, rows));
    body.push(serial_cast_view(rtl, script, rows));
  }
  if (sections.charts) body.push(charts_row(rtl, data));
  if (sections.cast) body.push(cast_view(rtl, script, data.character_rows));
  if (sections.breakdown) {
    // With no notes to show there is no card at all, so the body gets neither an empty section nor
    // its spacing. The notes depend on the breakdown flag too.
    if (std::optional<gui::Element> notes = scene_notes_view(rtl, script)) body.push(std::move(*notes));
    body.push(scene_breakdown_view(rtl, script, data));
  }
  gui::Container column{gui::Element(std::move(body))};
  column.width(gui::Length::fill()).max_width(1040);
  gui::Container centred{gui::Element(std::move(column))};
  // The side padding sits outside the 1040 column, so it narrows the column only when the window
  // is too small for both. The 48 at the bottom leaves room under the last card.
  centred.width(gui::Length::fill()).padding(gui::Padding{0, 28, 48, 28}).center_x();
  gui::Element scroll = view::screen_scroll(gui::Element(std::move(centred)), "report");
  gui::Flex screen(gui::Axis::Vertical, {});
  screen.push(header(app, rtl, sections.export_button)).push(std::move(scroll));
  screen.width(gui::Length::fill()).height(gui::Length::fill());
  gui::Container whole{gui::Element(std::move(screen))};
  whole.width(gui::Length::fill()).height(gui::Length::fill()).style(style::window_background);
  return whole;
}

}  // namespace qirt::report
