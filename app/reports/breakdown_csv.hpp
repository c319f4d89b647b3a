#pragma once
// The scene breakdown as a CSV file: UTF-8 with a byte-order mark, CR LF after
// every line, fields as the script holds them and lengths in English eighths.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/reports/report_data.hpp"

namespace qirt::report {

using BreakdownTitles = std::array<std::string_view, 7>;

// "#", "Set", "Scene", "Time", "Page", "Length", "Cast" in the language.
BreakdownTitles breakdown_titles(bool urdu);
// One line without its line end: the cells through `csv_field`, joined by ",".
std::string csv_line(const std::vector<std::string>& cells);
std::string breakdown_csv(const BreakdownTitles& titles, const ReportData& data);

}  // namespace qirt::report
