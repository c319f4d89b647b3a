/*
 * Turns the export settings in App into a side panel: a summary in the header, the scope switch
 * for a serial of several episodes, the format list, the sections only a PDF has, and the export
 * button. The controls keep nothing themselves: they are drawn from App's export fields and answer
 * a press or an edit with a message. app.export_format is an index into the formats table, so the
 * list, the PDF checks and the footer label all depend on that table's order.
 */
#include "app/view/export_panel_view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/state/messages/export.hpp"
#include "app/ui/field_runs.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/text_field.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/button_content.hpp"
#include "app/view/field_rules.hpp"
#include "app/view/highlight_chips.hpp"
#include "app/view/icons.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/record_icons.hpp"
#include "app/view/segments.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/switches.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::view {
namespace {

namespace s = ui::slot;

struct Format {
  std::size_t label, detail;
};
// A row's position is the code that SetExportFormat carries and app.export_format holds. Moving or
// inserting a row changes what a code means, and the constant pdf below must stay the index of the
// PDF row.
constexpr Format formats[] = {{s::pdf, s::the_pages_exactly_as_you},
                              {s::word, s::for_readers_without_screenwriting_software},
                              {s::final_draft, s::opens_in_final_draft_scene},
                              {s::fountain, s::screenplay_markup_in_plain_text},
                              {s::plain_text, s::laid_out_like_the_page}};
constexpr std::uint8_t pdf = 0;

gui::Element start_aligned(bool rtl, gui::Element e) {
  gui::Container c(std::move(e));
  c.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  return c;
}

// The two lists leave out the open episode, which summary adds as one more, so a single entry in
// either list already means two episodes.
bool multi_episode(const App& app) { return app.serial && app.serial->before.size() + app.serial->after.size() >= 1; }

// Exporting every episode gives just the episode count: 3 before and 2 after make 6. Otherwise the
// line has the page count, followed by the minutes when export_minutes returns a value.
std::string summary(const App& app) {
  const bool u = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(u);
  if (multi_episode(app) && app.export_every_episode) {
    const auto episodes = app.serial->before.size() + app.serial->after.size() + 1;
    return i18n::episode_count(t, u, static_cast<std::uint32_t>(episodes));
  }
  // Adds up the pages' numbered values, so a page where it is 0 is not counted. The minutes below
  // rest on typeset::page_count instead, so the two figures need not agree.
  std::uint32_t numbered = 0;
  for (const auto& page : app.layout.pages) numbered += page.numbered;
  std::string line = i18n::page_count(t, u, numbered);
  if (const auto minutes = export_minutes(editor::word_count(app.editor), typeset::page_count(app.layout)))
    line += std::string(t[s::wide_separator]) + i18n::about_minutes(t, u, *minutes);
  return line;
}

// Builds one row of the list. The detail line is added just for the chosen format, so a row grows
// when it is picked. The code indexes formats unchecked and must be below the table's size.
gui::Element format_button(const App& app, std::uint8_t code) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  const ui::Palette& p = theme::current_palette();
  const bool chosen = app.export_format == code;
  gui::Container radio(gui::space(gui::Length::fixed(14), gui::Length::fixed(14)));
  radio.style(style::ring(chosen));
  gui::Element label = chosen ? gui::Element(ui::strong_text_str(t[formats[code].label], 13, p.text))
                              : gui::Element(ui::colored_text(t[formats[code].label], 13, p.text));
  std::vector<gui::Element> parts;
  parts.push_back(std::move(radio));
  parts.push_back(std::move(label));
  gui::Flex row = ui::mirrored_row(rtl, 12, std::move(parts));
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(2).width(gui::Length::fill());
  column.push(start_aligned(rtl, std::move(row)));
  if (chosen) {
    gui::Container detail(ui::colored_text(t[formats[code].detail], 11, p.text_muted));
    detail.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
    // 26 is the 14 wide ring plus the row's gap of 12, which puts the detail directly under the
    // label rather than under the ring.
    detail.padding(rtl ? gui::Padding{0, 26, 0, 0} : gui::Padding{0, 0, 0, 26});
    column.push(std::move(detail));
  }
  gui::Button<Message> b = gui::button<Message>(std::move(column));
  b.width(gui::Length::fill()).padding(gui::Padding{7, 10, 7, 10}).style(style::list_row_button(chosen));
  b.on_press(Message(msg::SetExportFormat{code}));
  return b;
}

// The field shows app.watermark and sends the whole new text with WatermarkChanged on input. Its
// alignment is worked out from the current text at each build, so it can change sides as the text
// changes direction.
gui::Element watermark_section(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  TextField field = field::make(field_placeholder(t[s::optional_who_this_copy_is]), app.watermark);
  field.id(gui::WidgetId("watermark"))
      .size(13)
      .line_height(gui::LineHeight::relative(2.2f))
      .padding(gui::Padding{2, 12, 2, 12})
      .style(style::text_input)
      .alignment(field_alignment_for(app.watermark, rtl))
      .on_input([](std::string text) { return Message(msg::WatermarkChanged{std::move(text)}); });
  gui::Flex column = gui::column(
      title_row(rtl, t[s::watermark], std::nullopt), std::move(field),
      start_aligned(rtl, ui::colored_text(t[s::printed_lightly_across_every_page], 11, theme::current_palette().text_muted)));
  column.spacing(6).width(gui::Length::fill());
  return column;
}

gui::Element highlight_section(const App& app, const std::vector<stats::CharacterStats>& characters) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  std::vector<gui::Element> chips;
  // This chip is marked chosen while no highlight is set, and pressing it sends nullopt, which
  // stands for that same state.
  chips.push_back(highlight_choice_chip(t[s::no_one], !app.export_highlight,
                                        Message(msg::SetExportHighlight{std::nullopt})));
  for (gui::Element& chip : highlight_character_chips(characters, app.export_highlight, 5))
    chips.push_back(std::move(chip));
  gui::Flex rows(gui::Axis::Vertical, {});
  rows.spacing(6).align(rtl ? gui::Alignment::End : gui::Alignment::Start).width(gui::Length::fill());
  // Cuts the chips into rows of three: 4 chips make a row of three and a row of one, where the min
  // stops the inner loop at the end. The chips are moved out here, so the list must not be used
  // afterwards.
  for (std::size_t at = 0; at < chips.size(); at += 3) {
    std::vector<gui::Element> three;
    for (std::size_t i = at; i < std::min(chips.size(), at + 3); ++i) three.push_back(std::move(chips[i]));
    gui::Flex row = ui::row_from_list(rtl, std::move(three));
    row.spacing(6);
    rows.push(std::move(row));
  }
  gui::Flex column = gui::column(
      title_row(rtl, t[s::highlight_lines_for], std::nullopt), std::move(rows),
      start_aligned(rtl, ui::colored_text(t[s::their_lines_are_shaded_and], 11, theme::current_palette().text_muted)));
  column.spacing(6).width(gui::Length::fill());
  return column;
}

}  // namespace

std::optional<std::uint32_t> export_minutes(std::uint64_t words, float pages) {
  // Written as !(pages > 0) so that NaN is turned away too; pages <= 0 would let it through.
  if (words == 0 || !(pages > 0)) return std::nullopt;
  const double rounded = std::round(static_cast<double>(pages));  // half away from zero
  // The cap comes before the cast because converting a double beyond the range of uint32 is
  // undefined. The max afterwards lifts a short script: 0.4 pages rounds to 0 and gives 1, while
  // 2.5 gives 3.
  const double capped = std::min(rounded, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
  return std::max<std::uint32_t>(static_cast<std::uint32_t>(capped), 1);
}

gui::Element view_export_panel(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  SidePanel panel = SidePanel::make(rtl);
  panel.title = std::string(t[s::export_text_27]);
  panel.width = 380;
  panel.header_extra_element = gui::Element(ui::colored_text(summary(app), 12, theme::current_palette().text_muted));
  if (multi_episode(app)) {
    const ByteOptions scopes = {{0, std::string(t[s::this_episode])}, {1, std::string(t[s::every_episode])}};
    panel.body.push_back(export_scope_segments(rtl, scopes, app.export_every_episode ? 1 : 0));
    // Tested inside the multi-episode branch, so an export_every_episode flag still set on a
    // script without other episodes does not bring up this row.
    if (app.export_every_episode && app.export_format == pdf)
      panel.body.push_back(setting_row(rtl, t[s::as_one_pdf], toggle_one_pdf(app.export_as_one_pdf)));
  }
  gui::Flex list(gui::Axis::Vertical, {});
  list.spacing(2).width(gui::Length::fill());
  for (std::uint8_t code = 0; code < std::size(formats); ++code) list.push(format_button(app, code));
  panel.body.push_back(std::move(list));
  if (app.export_format == pdf) {
    panel.body.push_back(watermark_section(app));
    // The statistics are worked out just for a PDF. Without any characters the section is left
    // out, so the chip for no one does not stand alone.
    const auto characters = editor::character_stats(app.editor);
    if (characters && !characters->empty()) panel.body.push_back(highlight_section(app, *characters));
  }
  // The clamp keeps the label lookup inside the table: a code of 9 becomes 4 and names the last
  // format.
  const std::size_t format = std::min<std::size_t>(app.export_format, std::size(formats) - 1);
  ButtonContent go = ButtonContent::make(
      rtl, ButtonTone::Primary,
      std::string(t[s::export_text_30]) + std::string(t[formats[format].label]) + std::string(t[s::export_after]));
  go.icon = icons::export_tray();
  go.press(Message(MessageTag::ExportScript));
  panel.footer_row = button_content(go);
  return placed_side_panel(app, std::move(panel));
}

}  // namespace qirt::view
