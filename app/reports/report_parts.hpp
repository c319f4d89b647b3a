#pragma once
// The pieces every report table and card is made of: a summary figure, the
// card around a section, a table's header and rows over one set of column
// widths, and the count and character cells.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/reports/report_data.hpp"
#include "app/state/message.hpp"
#include "qirt/core/model.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::report {

// The element over its label, the label in the Latin face unless it reads
// right to left; both at the reading start.
gui::Element labelled_row(bool rtl, gui::Element element, std::string_view label);
// One summary figure: the value over its label in a card, 74 px high (88 in Urdu).
gui::Element stat_tile(bool rtl, std::string_view value, std::string_view label);
gui::Element section_card(bool rtl, std::string_view title, std::vector<gui::Element> content);
gui::Element table_header(bool rtl, const std::vector<ColumnWidth>& widths, const std::vector<std::string_view>& titles);
// Each cell in a box of its column's width, at the reading start; columns
// from the right when `rtl`; 12 apart. Cells past the widths are left out.
gui::Element table_row(bool rtl, const std::vector<ColumnWidth>& widths, std::vector<gui::Element> cells);
gui::Element count_cell(bool rtl, std::uint64_t count);
// The name, and under it the first line of the profile's note that is not blank.
gui::Element character_cell(bool rtl, const Script& script, std::string_view name);
// The first non-blank line of a note, trimmed (a CR before the LF dropped); empty when none.
std::string first_note_line(std::string_view note);
// A pressable row in the list-row look.
gui::Element pressable_row(gui::Element row, bool chosen, gui::Padding padding, Message message);
// Text in the Latin face at `weight` unless it reads right to left.
gui::Element interface_text(std::string_view text, float size, std::size_t colour, gui::Font::Weight weight);

}  // namespace qirt::report

namespace qirt::view {

// The six figures, already in the interface's digits, each over its label:
// one tile a pair, in the given order (the caller mirrors them for Urdu).
std::vector<gui::Element> summary_tiles(bool rtl, const std::array<std::string, 6>& counts,
                                        const std::array<std::string_view, 6>& labels);

}  // namespace qirt::view
