#include "app/reports/summary.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/shell/app.hpp"
#include "app/ui/numbers.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/core/text.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::report {

std::ostream& operator<<(std::ostream& out, const ReportFigures& f) {
  return out << "ReportFigures{pages=" << f.pages << ", scenes=" << f.scenes << ", minutes=" << f.minutes
             << ", words=" << f.words << ", speaking_parts=" << f.speaking_parts << ", places=" << f.places << "}";
}

std::ostream& operator<<(std::ostream& out, const ReportSections& s) {
  return out << "ReportSections{export=" << s.export_button << ", serial=" << s.serial << ", charts=" << s.charts
             << ", cast=" << s.cast << ", notes=" << s.scene_notes << ", breakdown=" << s.breakdown << "}";
}

bool has_text(const Script& script) {
  return std::any_of(script.blocks.begin(), script.blocks.end(),
                     [](const Block& block) { return !text::trim(block.text).empty(); });
}

std::uint32_t reading_minutes(std::uint64_t words, float pages) {
  if (words == 0 || !(pages > 0.0f)) return 0;
  const double rounded = std::round(static_cast<double>(pages));
  const double limited = std::min(rounded, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(limited));
}

ReportFigures report_figures(const App& app, const ReportData& data) {
  const Script& script = app.editor.script;
  ReportFigures figures;
  figures.pages = static_cast<std::uint64_t>(
      std::count_if(app.layout.pages.begin(), app.layout.pages.end(), [](const Page& page) { return page.numbered; }));
  figures.scenes = has_text(script) ? data.scene_rows.size() : 0;
  figures.minutes = reading_minutes(editor::word_count(app.editor), typeset::page_count(app.layout));
  figures.words = script.word_count();
  figures.speaking_parts = data.character_rows.size();
  figures.places = stats::scenes_by_place(script).size();
  return figures;
}

ReportSections report_sections(const App& app, const ReportData& data) {
  const Script& script = app.editor.script;
  ReportSections sections;
  const bool scenes = has_text(script) && !data.scene_rows.empty();
  sections.export_button = scenes;
  sections.serial = app.serial && app.serial->before.size() + app.serial->after.size() + 1 >= 2;
  sections.charts = scenes;
  sections.cast = scenes && !data.character_rows.empty();
  sections.scene_notes = scenes && std::any_of(script.blocks.begin(), script.blocks.end(), [](const Block& block) {
                           return block.kind == BlockKind::SceneHeading && !text::trim(block.note).empty();
                         });
  sections.breakdown = scenes;
  return sections;
}

}  // namespace qirt::report

namespace qirt::view {

std::string number_ranges(bool rtl, const std::vector<std::uint64_t>& numbers) {
  auto number = [rtl](std::uint64_t n) {
    return i18n::format_count(rtl, static_cast<std::uint32_t>(std::min<std::uint64_t>(n, 0xFFFFFFFFu)));
  };
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (!text.empty()) text += rtl ? "\u060C " : ", ";
    text += number(numbers[i]);
    if (last > i) text += "\u2013" + number(numbers[last]);
    i = last + 1;
  }
  return text;
}

}  // namespace qirt::view
