#pragma once
// The report's two share charts: how the script's pages divide between
// interior and exterior scenes and between day and night.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/reports/report_data.hpp"
#include "app/view/report_cells.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::report {

// The sum of the values, never below 2^-23, so an empty chart divides by it safely.
float chart_total(const std::vector<ChartItem>& items);
// The item with the greatest value above 0, the last of equal ones; none when no value is above 0.
std::optional<std::size_t> leading_item(const std::vector<ChartItem>& items);
// round(value / total × 100), halves away from zero; 0 for negative values.
std::uint32_t chart_percent(float value, float total);

// Interior, Exterior, Both, Unmarked and Day, Night, Other, summed over the
// scenes' lengths in row order.
std::vector<ChartItem> interior_exterior_items(bool urdu, const ReportData& data);
std::vector<ChartItem> day_night_items(bool urdu, const ReportData& data);

gui::Element share_chart(bool rtl, std::string_view title, const std::vector<ChartItem>& items);

}  // namespace qirt::report
