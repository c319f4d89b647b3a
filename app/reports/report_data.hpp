#pragma once
// What the report screen and the breakdown export are built from, made afresh
// from the open script and its layout.

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "qirt/core/report.hpp"

namespace qirt {

struct App;

struct ReportData {
  std::vector<SceneRow> scene_rows;
  std::vector<float> scene_lengths;      // pages, one per scene row
  std::vector<std::string> scene_pages;  // label of the heading's page, one per scene row
  std::vector<CharacterRow> character_rows;

  bool operator==(const ReportData&) const = default;
};

// A report table's column: a fixed width in pixels, or a portion of what the
// fixed columns leave.
struct ColumnWidth {
  std::variant<float, std::uint16_t> width;

  static ColumnWidth fixed(float px) { return {px}; }
  static ColumnWidth portion(std::uint16_t share) { return {share}; }
  bool operator==(const ColumnWidth&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReportData& data);
std::ostream& operator<<(std::ostream& out, const ColumnWidth& column);

namespace report {

ReportData build_breakdown(const App& app);

}  // namespace report

}  // namespace qirt
