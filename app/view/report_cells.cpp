/*
 * Turns report data into CSV text, chart segments, table cells and episode pips. The functions
 * keep no state between calls and return their results in input order. Widths and tints are shares
 * of a total or maximum given by the caller, with guards against dividing by zero. Chart items
 * without pages and scenes with blank notes give no output, so a result can be shorter than its
 * input.
 */
#include "app/view/report_cells.hpp"

#include <algorithm>
#include <cmath>

#include "app/state/messages/episodes.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/csv_field.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::report {
namespace {

// Smallest divisor share_portion uses, so a total of 0 doesn't divide by zero.
constexpr float least_total = 1.1920929e-7f;  // 2^-23

gui::Length column_length(const ColumnWidth& column) {
  if (const float* px = std::get_if<float>(&column.width)) return gui::Length::fixed(*px);
  return gui::Length::fill_portion(std::get<std::uint16_t>(column.width));
}

}  // namespace

std::vector<std::string> csv_field(const std::vector<std::string>& cells) {
  std::vector<std::string> out;
  out.reserve(cells.size());
  for (const std::string& cell : cells) out.push_back(csv_field(std::string_view(cell)));
  return out;
}

std::vector<std::string> episode_range_text(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges,
                                            bool urdu) {
  std::vector<std::string> out;
  // Clamped before narrowing: a plain cast would turn 4294967297 into 1.
  auto number = [urdu](std::uint64_t n) {
    return i18n::format_count(urdu, static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX)));
  };
  for (const auto& [first, last] : ranges)
    out.push_back(first == last ? number(first) : number(first) + "\u2013" + number(last));
  return out;
}

std::ostream& operator<<(std::ostream& out, const ChartItem& item) {
  return out << "ChartItem{\"" << item.label << "\", " << item.value << ", colour " << item.colour << '}';
}

// With a total of 120, a value of 3 gives 25, while 1 gives 8 and is raised to 12 so that it stays
// visible. Raised portions can push the sum past 1000, which does no harm because a fill portion
// is a weight relative to its neighbours.
std::uint16_t share_portion(float value, float total) {
  // Written as a negation so that NaN is caught too, since NaN > 0 is false.
  if (!(value > 0)) return 0;
  const float safe_total = std::max(total, least_total);
  const double portion = std::round(double(value) / safe_total * 1000.0);
  return static_cast<std::uint16_t>(std::clamp(portion, 12.0, 65535.0));
}

std::vector<gui::Element> chart_segments(const std::vector<ChartItem>& items, float total) {
  std::vector<gui::Element> segments;
  for (const ChartItem& item : items) {
    // Same test as in share_portion, so no segment is made with portion 0.
    if (!(item.value > 0)) continue;
    gui::Container segment(gui::space(gui::Length::fill(), gui::Length::fill()));
    segment.width(gui::Length::fill_portion(share_portion(item.value, total)))
        .height(gui::Length::fixed(10))
        .style(style::bar_segment(view::palette_colour(item.colour), 5.0f, true));
    segments.push_back(std::move(segment));
  }
  return segments;
}

std::vector<gui::Element> header_cells(const std::vector<std::string_view>& titles) {
  std::vector<gui::Element> cells;
  cells.reserve(titles.size());
  for (std::string_view title : titles) cells.push_back(ui::colored_text(title, 11.0f, view::palette_colour(10)));
  return cells;
}

std::vector<gui::Element> fit_row_cells(std::vector<gui::Element> cells, const std::vector<ColumnWidth>& widths,
                                        bool rtl) {
  std::vector<gui::Element> boxes;
  // Cells and widths are paired by index and the shorter list ends the loop, so both must use the
  // same column order.
  for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
    gui::Container box(std::move(cells[i]));
    box.width(column_length(widths[i])).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start).center_y();
    boxes.push_back(std::move(box));
  }
  return boxes;
}

std::vector<gui::Element> episode_cells(const std::vector<std::uint64_t>& counts, std::uint64_t first,
                                        std::uint64_t largest) {
  // At least 1, so a row with no appearances gives shares of 0 rather than 0/0. A count of 3 with
  // a largest of 12 gives 0.25.
  const double most = static_cast<double>(std::max<std::uint64_t>(largest, 1));
  std::vector<gui::Element> pips;
  pips.reserve(counts.size());
  for (std::size_t j = 0; j < counts.size(); ++j) {
    const auto share = static_cast<float>(static_cast<double>(counts[j]) / most);
    gui::Container cell(gui::space(gui::Length::fill(), gui::Length::fill()));
    cell.width(gui::Length::fixed(10)).height(gui::Length::fixed(14)).style(style::heat_cell(share));
    gui::Button<Message> pip{gui::Element(std::move(cell))};
    pip.padding(gui::Padding{0, 0, 0, 0})
        .style(style::ghost_button)
        .on_press(msg::SwitchEpisode{first + j});
    pips.push_back(std::move(pip));
  }
  return pips;
}

std::vector<std::size_t> collect_episodes_with_character(const std::vector<std::uint64_t>& counts, std::size_t start,
                                                         std::size_t end) {
  std::vector<std::size_t> out;
  // An end past the list is cut to its size: counts {2, 0, 5} over 0 to 10 give 0 and 2.
  for (std::size_t i = start; i < std::min(end, counts.size()); ++i)
    if (counts[i] != 0) out.push_back(i);
  return out;
}

std::ostream& operator<<(std::ostream& out, const SceneNoteEntry& e) {
  return out << "SceneNoteEntry{" << e.position << ", \"" << e.heading << "\", block " << e.block << ", ordinal "
             << e.ordinal << '}';
}

std::vector<SceneNoteEntry> collect_scene_notes(const Script& script) {
  std::vector<SceneNoteEntry> out;
  const std::vector<SceneRef> scenes = script.scenes();
  for (std::size_t at = 0; at < scenes.size(); ++at) {
    const SceneRef& scene = scenes[at];
    if (text::trim(script.blocks[scene.index].note).empty()) continue;
    // The position counts headings without notes too: if the first and third scenes have notes,
    // the entries hold 0 and 2. The heading is a view, so an entry must not outlive the text it
    // refers to.
    out.push_back(SceneNoteEntry{at, scene.text, scene.index, static_cast<std::uint32_t>(scene.ordinal)});
  }
  return out;
}

}  // namespace qirt::report
