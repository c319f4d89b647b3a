#include "app/view/report_cells.hpp"

#include <algorithm>
#include <cmath>

#include "app/ui/numbers.hpp"

namespace qirt::report {

std::vector<std::string> csv_field(const std::vector<std::string>& cells) {
  std::vector<std::string> out;
  out.reserve(cells.size());
  for (const std::string& cell : cells) {
    if (cell.find_first_of("\",\n\r") == std::string::npos) {
      out.push_back(cell);
      continue;
    }
    std::string quoted = "\"";
    for (char c : cell) {
      if (c == '"') quoted += '"';
      quoted += c;
    }
    out.push_back(quoted + '"');
  }
  return out;
}

std::vector<std::string> episode_range_text(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges,
                                            bool urdu) {
  std::vector<std::string> out;
  auto number = [urdu](std::uint64_t n) {
    return i18n::format_count(urdu, static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX)));
  };
  for (const auto& [first, last] : ranges)
    out.push_back(first == last ? number(first) : number(first) + "\u2013" + number(last));
  return out;
}

std::uint16_t share_portion(float value, float total) {
  if (!(value > 0)) return 0;
  const float safe_total = std::max(total, 1.1920929e-7f);
  const double portion = std::round(double(value) / safe_total * 1000.0);
  return static_cast<std::uint16_t>(std::clamp(portion, 12.0, 65535.0));
}

std::vector<std::size_t> collect_episodes_with_character(const std::vector<std::uint32_t>& counts, std::size_t start,
                                                         std::size_t end) {
  std::vector<std::size_t> out;
  for (std::size_t i = start; i < std::min(end, counts.size()); ++i)
    if (counts[i] != 0) out.push_back(i);
  return out;
}

}  // namespace qirt::report
