/*
 * Writes the scene breakdown as CSV text, one line for the titles and one for each scene row.
 * Titles and rows both go through `csv_line`, so they are separated and escaped alike.
 */
#include "app/reports/breakdown_csv.hpp"

#include "app/ui/numbers.hpp"
#include "app/ui/texts.hpp"
#include "app/view/csv_field.hpp"

namespace qirt::report {
namespace {

// Two names A and B become "A, B" in a single cell; the comma inside is left to `csv_field`.
std::string joined_names(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text;
}

}  // namespace

BreakdownTitles breakdown_titles(bool urdu) {
  namespace s = ui::slot;
  const ui::UiText& t = ui::ui_text(urdu);
  // The order must match the cells written in `breakdown_csv`, because only position ties a title
  // to its column. The array holds views, not copies, of the table's texts.
  return {t[s::number_sign], t[s::set], t[s::scene_649], t[s::time], t[s::page_651], t[s::length_652],
          t[s::cast_653]};
}

std::string csv_line(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The comma goes before each cell but the first, so an empty cell keeps its column.
    if (i) line += ',';
    line += csv_field(cells[i]);
  }
  return line;
}

std::string breakdown_csv(const BreakdownTitles& titles, const ReportData& data) {
  std::string text = "\xEF\xBB\xBF";
  text += csv_line(std::vector<std::string>(titles.begin(), titles.end())) + "\r\n";
  for (std::size_t i = 0; i < data.scene_rows.size(); ++i) {
    const SceneRow& row = data.scene_rows[i];
    // Lengths and pages are separate lists matched to the rows by index. Where one is shorter, the
    // row is still written, with length 0 or page 1.
    const float length = i < data.scene_lengths.size() ? data.scene_lengths[i] : 0.0f;
    const std::string page = i < data.scene_pages.size() ? data.scene_pages[i] : "1";
    text += csv_line({row.number, row.prefix, row.place, row.time, page, i18n::progress_fraction(false, length),
                      joined_names(row.characters)}) +
            "\r\n";
  }
  return text;
}

}  // namespace qirt::report
