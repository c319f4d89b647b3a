/*
 * Turns the open script into three cards: the cast with its share of the dialogue, the notes on
 * scene headings, and the breakdown scene by scene. The cast and breakdown tables first pass over
 * their rows to find the largest value, then draw each bar against it, and one list of widths
 * serves both header and rows. Each row is pressable and carries a message naming its target: a
 * character's name, a block index or a scene index. The finished rows go into a single column
 * inside a section card.
 */
#include "app/reports/report_tables.hpp"

#include <algorithm>
#include <cmath>

#include "app/reports/report_parts.hpp"
#include "app/state/messages/screens.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/navigator_rows.hpp"
#include "app/view/number_pill.hpp"
#include "app/view/pieces.hpp"
#include "app/view/report_cells.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/layout/shaping.hpp"

namespace qirt::report {
namespace {

using view::palette_colour;
namespace slot = ui::slot;

gui::Flex column_of(std::vector<gui::Element> parts, float spacing) {
  gui::Flex column(gui::Axis::Vertical, std::move(parts));
  column.spacing(spacing).width(gui::Length::fill());
  return column;
}

std::string joined(const std::vector<std::string>& names, std::string_view separator) {
  std::string out;
  // The separator goes before each name but the first, so one name stands alone and an empty list
  // gives an empty string.
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? std::string(separator) : std::string()) + names[i];
  return out;
}

// Wraps a single element as the list `section_card` expects. Passing the rows as one column also
// keeps their spacing under the table's control.
std::vector<gui::Element> one(gui::Element e) {
  std::vector<gui::Element> v;
  v.push_back(std::move(e));
  return v;
}

}  // namespace

std::uint64_t dialogue_share(std::uint64_t words, std::uint64_t total) {
  // A total of 0 becomes 1, so a cast without words gives 0 instead of a division by zero.
  total = std::max<std::uint64_t>(total, 1);
  // Adding half the total rounds the integer division: 1 word of 8 gives (100 + 4) / 8 = 13. Each
  // share is rounded by itself, so three equal parts show 33 each and add up to 99.
  return (100 * words + total / 2) / total;
}

gui::Element cast_view(bool rtl, const Script& script, const std::vector<CharacterRow>& rows) {
  const ui::UiText& t = ui::ui_text(rtl);
  // Two scales are needed: the percentage is of all words, the bar is against the largest part.
  // With 300 and 100 words the rows read 75 and 25 percent, while the bars are full and one third
  // long.
  std::uint64_t total = 0, most = 0;
  for (const CharacterRow& row : rows) {
    total += row.words;
    most = std::max<std::uint64_t>(most, row.words);
  }
  total = std::max<std::uint64_t>(total, 1);
  // Raised to 1 so the bar's division is defined. When nobody has any words, no row then equals
  // `most` and none is accented.
  most = std::max<std::uint64_t>(most, 1);
  const std::vector<ColumnWidth> widths = {ColumnWidth::portion(3), ColumnWidth::fixed(64), ColumnWidth::fixed(72),
                                           ColumnWidth::fixed(72), ColumnWidth::portion(3)};
  std::vector<gui::Element> lines;
  lines.push_back(table_header(rtl, widths,
                               {t[slot::character_640], t[slot::scenes_641], t[slot::speeches_642], t[slot::words_643],
                                t[slot::share_of_dialogue]}));
  for (const CharacterRow& row : rows) {
    // Parts tied for the most words are all accented.
    const bool emphasised = row.words == most;
    gui::Container percent(ui::colored_text(
        i18n::format_percent(rtl, static_cast<std::uint32_t>(dialogue_share(row.words, total))), 12.0f,
        palette_colour(9)));
    // A fixed width for the number keeps the bars equally long from row to row, whether it has one
    // digit or three.
    percent.width(gui::Length::fixed(40));
    std::vector<gui::Element> share_parts;
    share_parts.push_back(view::share_bar(rtl, static_cast<float>(row.words) / static_cast<float>(most), 6,
                                          emphasised ? view::BarTone::Accent : view::BarTone::Muted));
    share_parts.push_back(std::move(percent));
    gui::Flex share = ui::mirrored_fill_row(rtl, 10, std::move(share_parts));
    std::vector<gui::Element> cells;
    cells.push_back(character_cell(rtl, script, row.name));
    cells.push_back(count_cell(rtl, row.scenes));
    cells.push_back(count_cell(rtl, row.cues));
    cells.push_back(count_cell(rtl, row.words));
    cells.push_back(std::move(share));
    gui::Container line(table_row(rtl, widths, std::move(cells)));
    line.width(gui::Length::fill()).height(gui::Length::fixed(36)).center_y();
    lines.push_back(pressable_row(std::move(line), false, gui::Padding{2, 10, 2, 10}, msg::ReportNextLineOf{row.name}));
  }
  return section_card(rtl, t[slot::cast_639], one(column_of(std::move(lines), 2)));
}

std::optional<gui::Element> scene_notes_view(bool rtl, const Script& script) {
  const ui::UiText& t = ui::ui_text(rtl);
  const std::vector<std::string> numbers = script.scene_numbers();
  std::vector<gui::Element> rows;
  for (const SceneNoteEntry& entry : collect_scene_notes(script)) {
    // The trimmed note is a view into the script's own block, so it is valid only while the script
    // is unchanged.
    const std::string_view note = text::trim(script.blocks[entry.block].note);
    std::vector<gui::Element> words;
    words.push_back(ui::align_to_start(rtl, ui::label(view::scene_row_title(entry.heading, script.vocabulary), 12.0f, palette_colour(9), true)));
    words.push_back(ui::align_to_start(rtl, ui::label_figtree(note, 13.0f, palette_colour(8), 860.0f)));
    gui::Container pill(
        view::number_pill(rtl, entry.position < numbers.size() ? numbers[entry.position] : std::string(), false));
    pill.padding(gui::Padding{2, 0, 0, 0});
    std::vector<gui::Element> parts;
    parts.push_back(std::move(pill));
    parts.push_back(column_of(std::move(words), 4));
    gui::Flex row = ui::row_from_list(rtl, std::move(parts));
    row.spacing(12).align(gui::Alignment::Start).width(gui::Length::fill());
    rows.push_back(
        pressable_row(std::move(row), false, gui::Padding{8, 10, 8, 10}, msg::GoToNoteBlock{entry.block}));
  }
  if (rows.empty()) return std::nullopt;
  return section_card(rtl, t[slot::scene_notes], one(column_of(std::move(rows), 2)));
}

gui::Element scene_breakdown_view(bool rtl, const Script& script, const ReportData& data) {
  const ui::UiText& t = ui::ui_text(rtl);
  float longest = 0;
  for (float length : data.scene_lengths)
    if (!std::isnan(length)) longest = std::max(longest, length);
  // A tiny positive floor: when no scene has a length, each bar is 0 divided by this, which is 0,
  // and not 0 / 0.
  if (!(longest > 1.1920929e-7f)) longest = 1.1920929e-7f;
  const std::vector<std::string> numbers = script.scene_numbers();
  // The fixed columns take 356 px and the six gaps 72. In a full 1040 px body the card and row
  // padding leave 1008, so 580 remain, split 4 to 3: about 331 for the place and 249 for the cast.
  const std::vector<ColumnWidth> widths = {ColumnWidth::fixed(40),  ColumnWidth::fixed(64), ColumnWidth::portion(4),
                                           ColumnWidth::fixed(88),  ColumnWidth::fixed(52), ColumnWidth::fixed(112),
                                           ColumnWidth::portion(3)};
  std::vector<gui::Element> lines;
  lines.push_back(table_header(rtl, widths,
                               {t[slot::number_sign], t[slot::set], t[slot::scene_649], t[slot::time], t[slot::page_651],
                                t[slot::length_652], t[slot::cast_653]}));
  for (std::size_t i = 0; i < data.scene_rows.size(); ++i) {
    const SceneRow& row = data.scene_rows[i];
    // The fallbacks match those of `build_breakdown`, so data whose vectors are shorter than its
    // rows still draws.
    const float length = i < data.scene_lengths.size() ? data.scene_lengths[i] : 0.0f;
    const std::string page = i < data.scene_pages.size() ? data.scene_pages[i] : std::string("1");
    gui::Container eighths(ui::colored_text(i18n::progress_fraction(rtl, length), 12.0f, palette_colour(9)));
    // Of the 112 px column, 44 go to the figure and 8 to the gap, which leaves 60 for the bar.
    eighths.width(gui::Length::fixed(44));
    std::vector<gui::Element> length_parts;
    length_parts.push_back(std::move(eighths));
    length_parts.push_back(view::share_bar(rtl, length / longest, 4, view::BarTone::Muted));
    gui::Flex length_cell = ui::mirrored_fill_row(rtl, 8, std::move(length_parts));
    std::vector<gui::Element> cells;
    cells.push_back(view::number_pill(rtl, i < numbers.size() ? numbers[i] : row.number, false));
    // Gives the heading's parts the letter case the page uses for a scene heading, so the table
    // reads like the script.
    const auto printed = [](std::string_view part) { return typeset::page_case(BlockKind::SceneHeading, part); };
    cells.push_back(ui::label(printed(row.prefix), 12.0f, palette_colour(9), false));
    cells.push_back(ui::label(printed(row.place), 13.0f, palette_colour(8), false));
    cells.push_back(ui::label(printed(row.time), 12.0f, palette_colour(9), false));
    // A page label is text, so only its digits are changed to the interface's; it is not formatted
    // as a count.
    cells.push_back(ui::colored_text(lang::localize_digits(rtl, page), 12.0f, palette_colour(9)));
    cells.push_back(std::move(length_cell));
    cells.push_back(ui::label(joined(row.characters, ", "), 12.0f, palette_colour(9), false));
    lines.push_back(pressable_row(table_row(rtl, widths, std::move(cells)), false, gui::Padding{6, 10, 6, 10},
                                  msg::GoToReportScene{i}));
  }
  return section_card(rtl, t[slot::scene_breakdown], one(column_of(std::move(lines), 2)));
}

}  // namespace qirt::report
