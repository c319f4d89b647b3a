/*
 * Gathers the scene rows, page lengths, page labels and cast of the open script into one
 * ReportData, and prints that or a ColumnWidth as text. The scene rows come first because the
 * other three parts are worked out from them.
 */
#include "app/reports/report_data.hpp"

#include "app/state/app.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/layout/page_labels.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& out, const ReportData& data) {
  out << "ReportData{scenes=" << data.scene_rows.size() << ", lengths=[";
  for (std::size_t i = 0; i < data.scene_lengths.size(); ++i) out << (i ? ", " : "") << data.scene_lengths[i];
  out << "], pages=[";
  for (std::size_t i = 0; i < data.scene_pages.size(); ++i) out << (i ? ", " : "") << data.scene_pages[i];
  return out << "], characters=" << data.character_rows.size() << "}";
}

std::ostream& operator<<(std::ostream& out, const ColumnWidth& column) {
  // A fixed column prints as "88px", a share as "portion 3".
  if (const auto* px = std::get_if<float>(&column.width)) return out << *px << "px";
  return out << "portion " << std::get<std::uint16_t>(column.width);
}

namespace report {

ReportData build_breakdown(const App& app) {
  ReportData data;
  const Script& script = app.editor.script;
  data.scene_rows = scene_rows(script);
  std::vector<std::size_t> headings;
  headings.reserve(data.scene_rows.size());
  for (const SceneRow& row : data.scene_rows) headings.push_back(row.block);
  data.scene_lengths = typeset::scene_page_lengths(app.layout, headings);
  // Keeps the lengths parallel to the rows: a scene the layout gave no length for counts as 0
  // pages, so index i means the same scene in each scene vector.
  data.scene_lengths.resize(data.scene_rows.size(), 0.0f);
  data.scene_pages.reserve(headings.size());
  for (const std::size_t block : headings)
    data.scene_pages.push_back(typeset::page_label_of_block(app.layout, block).value_or("1"));
  data.character_rows = character_rows(script, data.scene_rows);
  return data;
}

}  // namespace report

}  // namespace qirt
