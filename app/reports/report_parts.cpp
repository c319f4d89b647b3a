/*
 * Builds the shared pieces of the report's cards and tables out of GUI elements. Small pieces nest
 * into larger ones: a tile wraps a labelled row, a header is a table row of title cells, and a
 * section card stacks its heading over whatever content it is handed. No state is kept; `rtl` is
 * passed down to decide the side and order, while the typeface of interface text follows the text
 * itself.
 */
#include "app/reports/report_parts.hpp"

#include <algorithm>

#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "app/view/report_cells.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::report {
namespace {

using view::palette_colour;

bool reads_rtl(std::string_view text) { return lang::base_direction(text) == BaseDirection::RightToLeft; }

// Start and End are physical sides here, so text read from the right has to be aligned to End.
gui::Alignment reading_start(bool rtl) { return rtl ? gui::Alignment::End : gui::Alignment::Start; }

gui::Flex column_of(std::vector<gui::Element> parts, float spacing) {
  gui::Flex column(gui::Axis::Vertical, std::move(parts));
  column.spacing(spacing).width(gui::Length::fill());
  return column;
}

}  // namespace

gui::Element interface_text(std::string_view text, float size, std::size_t colour, gui::Font::Weight weight) {
  gui::Text t = ui::colored_text(text, size, palette_colour(colour));
  // The test is on the text, not on the interface language, so a Latin title in an Urdu interface
  // still gets the Latin face. Right-to-left text keeps its default font, and `weight` then has no
  // effect.
  if (!reads_rtl(text)) t.font(ui::figtree(weight));
  return t;
}

gui::Element labelled_row(bool rtl, gui::Element element, std::string_view label) {
  std::vector<gui::Element> parts;
  parts.push_back(ui::align_to_start(rtl, std::move(element)));
  parts.push_back(ui::align_to_start(rtl, interface_text(label, 11.0f, 10, gui::Font::Weight::Medium)));
  gui::Flex column = column_of(std::move(parts), 2);
  column.align(reading_start(rtl));
  return column;
}

gui::Element stat_tile(bool rtl, std::string_view value, std::string_view label) {
  gui::Container card(labelled_row(rtl, ui::label(value, 22.0f, palette_colour(8), true), label));
  card.width(gui::Length::fill()).height(gui::Length::fixed(rtl ? 88.0f : 74.0f));
  card.padding(gui::Padding{12, 14, 12, 14}).style(style::card);
  return card;
}

gui::Element section_card(bool rtl, std::string_view title, std::vector<gui::Element> content) {
  gui::Container heading(interface_text(title, 13.0f, 8, gui::Font::Weight::Semibold));
  // The 10 at the sides equals the side padding of the header and rows below, so with the card's
  // own 6 the title and the first column both begin 16 px in.
  heading.width(gui::Length::fill()).padding(gui::Padding{0, 10, 4, 10}).align_x(reading_start(rtl));
  std::vector<gui::Element> parts;
  parts.push_back(std::move(heading));
  for (gui::Element& e : content) parts.push_back(std::move(e));
  gui::Container card{gui::Element(column_of(std::move(parts), 2))};
  card.width(gui::Length::fill()).padding(gui::Padding{14, 6, 14, 6}).style(style::card);
  return card;
}

gui::Element table_row(bool rtl, const std::vector<ColumnWidth>& widths, std::vector<gui::Element> cells) {
  // The header and the rows of a table must be given the same `widths`, or their columns no longer
  // line up.
  std::vector<gui::Element> boxes = fit_row_cells(std::move(cells), widths, rtl);
  return ui::mirrored_fill_row(rtl, 12, std::move(boxes));
}

gui::Element table_header(bool rtl, const std::vector<ColumnWidth>& widths, const std::vector<std::string_view>& titles) {
  gui::Container box(table_row(rtl, widths, header_cells(titles)));
  box.width(gui::Length::fill()).padding(gui::Padding{6, 10, 6, 10});
  return box;
}

gui::Element count_cell(bool rtl, std::uint64_t count) {
  // Clamped before narrowing: a plain cast would turn 4294967296 into 0.
  const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
  return ui::colored_text(i18n::format_count(rtl, n), 13.0f, palette_colour(9));
}

std::string first_note_line(std::string_view note) {
  std::size_t at = 0;
  // `at` may equal the size, so an empty note makes one pass over an empty line and stops. Without
  // a further LF, `end` is the size and `at` moves past it, which ends the loop. For "\r\n
  // Tall\n" the first line is a lone CR and counts as blank; the second gives "Tall".
  while (at <= note.size()) {
    std::size_t end = note.find('\n', at);
    if (end == std::string_view::npos) end = note.size();
    std::string_view line = note.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view trimmed = text::trim(line);
    if (!trimmed.empty()) return std::string(trimmed);
    at = end + 1;
  }
  return {};
}

gui::Element character_cell(bool rtl, const Script& script, std::string_view name) {
  gui::Element label = ui::label(name, 13.0f, palette_colour(8), false);
  const Profile* profile = script.find_profile(name);
  const std::string line = profile ? first_note_line(profile->note) : std::string();
  // No profile and a blank note both come out as an empty line, and the name then stands alone
  // without a second row.
  if (line.empty()) return label;
  std::vector<gui::Element> parts;
  parts.push_back(ui::align_to_start(rtl, std::move(label)));
  parts.push_back(ui::align_to_start(rtl, ui::label(line, 11.0f, palette_colour(10), false)));
  return column_of(std::move(parts), 2);
}

gui::Element pressable_row(gui::Element row, bool chosen, gui::Padding padding, Message message) {
  gui::Button<Message> b(std::move(row));
  b.width(gui::Length::fill()).padding(padding).style(style::list_row_button(chosen)).on_press(std::move(message));
  return b;
}

}  // namespace qirt::report

namespace qirt::view {

std::vector<gui::Element> summary_tiles(bool rtl, const std::array<std::string, 6>& counts,
                                        const std::array<std::string_view, 6>& labels) {
  std::vector<gui::Element> tiles;
  tiles.reserve(counts.size());
  // Tiles stay in the given order even when `rtl`; reversing them here as well would undo the
  // caller's mirroring.
  for (std::size_t i = 0; i < counts.size(); ++i) tiles.push_back(report::stat_tile(rtl, counts[i], labels[i]));
  return tiles;
}

}  // namespace qirt::view
