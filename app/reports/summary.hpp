#pragma once
// The report screen's six figures and which of its sections it shows.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/reports/report_data.hpp"

namespace qirt::report {

struct ReportFigures {
  std::uint64_t pages = 0;           // pages that take a page number
  std::uint64_t scenes = 0;          // scene rows; 0 without text
  std::uint32_t minutes = 0;         // about a minute a page
  std::uint64_t words = 0;
  std::uint64_t speaking_parts = 0;  // character rows
  std::uint64_t places = 0;          // distinct places

  bool operator==(const ReportFigures&) const = default;
};

struct ReportSections {
  bool export_button = false;
  bool serial = false;  // "Episodes" and "Cast across the serial"
  bool charts = false;
  bool cast = false;
  bool scene_notes = false;
  bool breakdown = false;

  bool operator==(const ReportSections&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReportFigures& figures);
std::ostream& operator<<(std::ostream& out, const ReportSections& sections);

// Some block holds text that is not blank.
bool has_text(const Script& script);
// 0 without words or pages, else max(1, pages rounded half away from zero).
std::uint32_t reading_minutes(std::uint64_t words, float pages);
ReportFigures report_figures(const App& app, const ReportData& data);
ReportSections report_sections(const App& app, const ReportData& data);

}  // namespace qirt::report

namespace qirt::view {

// Sorted numbers as ranges: "1–3, 5, 7–8"; "، " between them right to left.
std::string number_ranges(bool rtl, const std::vector<std::uint64_t>& numbers);

}  // namespace qirt::view
