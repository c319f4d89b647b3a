/*
 * Works out the report's figures, decides which of its sections have something to show, and writes
 * number lists as ranges. The figures and the sections are read from the open script and from rows
 * gathered beforehand in ReportData, so both must describe the same script. A script whose blocks
 * are all blank counts no scenes and hides the sections built on scenes, even when rows exist.
 */
#include "app/reports/summary.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/state/app.hpp"
#include "app/ui/numbers.hpp"
#include "app/view/report_cells.hpp"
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
  // Written as a negated comparison so that a NaN page count also gives 0.
  if (words == 0 || !(pages > 0.0f)) return 0;
  const double rounded = std::round(static_cast<double>(pages));
  // Capped before the cast, since converting a double beyond the 32-bit range is undefined. A
  // script of 0.3 pages rounds to 0 and is lifted to 1 minute; 2.5 pages give 3.
  const double limited = std::min(rounded, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(limited));
}

ReportFigures report_figures(const App& app, const ReportData& data) {
  const Script& script = app.editor.script;
  ReportFigures figures;
  figures.pages = static_cast<std::uint64_t>(
      std::count_if(app.layout.pages.begin(), app.layout.pages.end(), [](const Page& page) { return page.numbered; }));
  figures.scenes = has_text(script) ? data.scene_rows.size() : 0;
  // The word count matters here just for being zero or not; the minutes come from the layout's
  // page count, not from the numbered pages counted above.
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
  // The 1 is the open episode, which is in neither list: a serial with no other episode gives 1
  // and stays hidden, one neighbour gives 2. This section does not depend on the script having
  // text.
  sections.serial = app.serial && app.serial->before.size() + app.serial->after.size() + 1 >= 2;
  sections.charts = scenes;
  sections.cast = scenes && !data.character_rows.empty();
  sections.scene_notes = scenes && !collect_scene_notes(script).empty();
  sections.breakdown = scenes;
  return sections;
}

}  // namespace qirt::report

namespace qirt::view {

std::string number_ranges(bool rtl, const std::vector<std::uint64_t>& numbers) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  for (const std::uint64_t n : numbers) {
    // The maximum is tested first because adding 1 to it would wrap to 0 and join a following 0 to
    // the range. 1, 2, 3, 5, 7, 8 becomes 1–3, 5–5 and 7–8; a repeated number starts a range of
    // its own.
    if (!ranges.empty() && ranges.back().second != UINT64_MAX && n == ranges.back().second + 1)
      ranges.back().second = n;
    else
      ranges.emplace_back(n, n);
  }
  std::string text;
  for (const std::string& range : report::episode_range_text(ranges, rtl))
    text += (text.empty() ? "" : (rtl ? "\u060C " : ", ")) + range;
  return text;
}

}  // namespace qirt::view
