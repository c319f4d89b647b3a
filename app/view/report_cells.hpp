#pragma once
// The report's small pieces that its tables, charts and export share: CSV
// fields, episode-range texts, header and row cells over column widths, the
// share chart's segments, the per-episode pips of the serial cast, and the
// scene headings that carry notes.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/reports/report_data.hpp"
#include "qirt/core/model.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::report {

// Each cell of one line through the single-field rule of `csv_field`.
std::vector<std::string> csv_field(const std::vector<std::string>& cells);

// "{first}–{last}", or one number for a single episode, in the interface's digits.
std::vector<std::string> episode_range_text(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges,
                                            bool urdu);

// One part of a share chart: pages of one kind of scene, drawn in a palette colour.
struct ChartItem {
  std::string label;
  float value = 0;         // pages
  std::size_t colour = 0;  // palette slot
  bool operator==(const ChartItem&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ChartItem& item);

// The segment portion of `value` out of `total`: round(value/total × 1000)
// kept within 12..65535; 0 for a value that is not above 0.
std::uint16_t share_portion(float value, float total);
// One 10 px segment per item above 0, in item order, its width that portion
// of the bar; the caller lays them out 3 apart.
std::vector<gui::Element> chart_segments(const std::vector<ChartItem>& items, float total);

// One muted 11 px text per column title.
std::vector<gui::Element> header_cells(const std::vector<std::string_view>& titles);
// Each cell in a box of its column's width, at the reading start, centred
// vertically; cells past the widths are left out.
std::vector<gui::Element> fit_row_cells(std::vector<gui::Element> cells, const std::vector<ColumnWidth>& widths,
                                        bool rtl);

// One 10 × 14 pip per episode, tinted by count / largest (outlined at 0);
// pressing pip j opens episode first + j.
std::vector<gui::Element> episode_cells(const std::vector<std::uint64_t>& counts, std::uint64_t first,
                                        std::uint64_t largest);

// The positions in [start, end) whose count is not 0.
std::vector<std::size_t> collect_episodes_with_character(const std::vector<std::uint64_t>& counts, std::size_t start,
                                                         std::size_t end);

// A scene heading whose note is not blank.
struct SceneNoteEntry {
  std::uint64_t position = 0;  // among the scene headings, from 0
  std::string_view heading;    // the heading block's text
  std::uint64_t block = 0;
  std::uint32_t ordinal = 0;   // as `Script::scenes` counts, from 1
  bool operator==(const SceneNoteEntry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SceneNoteEntry& entry);
std::vector<SceneNoteEntry> collect_scene_notes(const Script& script);

}  // namespace qirt::report
