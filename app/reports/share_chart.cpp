/*
 * Turns the report's scene rows and scene lengths into labelled shares and draws them as a card
 * with a headline figure, a segmented bar and a legend. The two item builders fix the order,
 * labels and colours of the shares, and a common helper adds each scene's length to the share
 * picked by its setting or light. share_chart then works out the total once and passes it on to
 * the headline, the bar and the legend rows, so the printed percentages rest on the same divisor.
 */
#include "app/reports/share_chart.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/report_cells.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::report {
namespace {

using view::palette_colour;
namespace slot = ui::slot;

constexpr float least_total = 1.1920929e-7f;  // 2^-23

gui::Element text_in(std::string_view text, float size, std::size_t colour) {
  return ui::colored_text(text, size, palette_colour(colour));
}

gui::Element bar(bool rtl, const std::vector<ChartItem>& items, float total) {
  gui::Flex row = ui::mirrored_fill_row(rtl, 3, chart_segments(items, total));
  row.height(gui::Length::fixed(10));
  return row;
}

gui::Element legend_row(bool rtl, const ChartItem& item, float total) {
  const bool urdu = rtl;
  gui::Container dot(gui::space(gui::Length::fill(), gui::Length::fill()));
  dot.width(gui::Length::fixed(8)).height(gui::Length::fixed(8)).style(
      style::swatch_circle(palette_colour(item.colour)));
  // The fixed width keeps the percentages of the rows in one column however many digits they have;
  // the alignment turns with the reading direction.
  gui::Container percent(text_in(i18n::format_percent(urdu, chart_percent(item.value, total)), 12.0f, 8));
  percent.width(gui::Length::fixed(44)).align_x(rtl ? gui::Alignment::Start : gui::Alignment::End);
  std::vector<gui::Element> parts;
  parts.push_back(std::move(dot));
  parts.push_back(text_in(item.label, 12.0f, 9));
  // The stretching space takes up the slack, so the label stays by its dot and the two figures go
  // to the far end.
  parts.push_back(gui::horizontal_space());
  parts.push_back(text_in(i18n::progress_fraction(urdu, item.value), 12.0f, 10));
  parts.push_back(std::move(percent));
  gui::Flex row = ui::mirrored_fill_row(rtl, 8, std::move(parts));
  return row;
}

// The enum's number is used directly as an index into items, so callers must list their items in
// the enum's order. The list comes in by value and is returned with the lengths added.
std::vector<ChartItem> summed(const ReportData& data, std::vector<ChartItem> items, bool by_setting) {
  // Rows and lengths are paired by position; when one list is longer, its surplus entries are left
  // out.
  const std::size_t n = std::min(data.scene_rows.size(), data.scene_lengths.size());
  for (std::size_t i = 0; i < n; ++i) {
    const SceneRow& row = data.scene_rows[i];
    const std::size_t key = by_setting ? static_cast<std::size_t>(row.setting) : static_cast<std::size_t>(row.light);
    // A key past the end of the list adds nothing: with three items, key 3 is skipped rather than
    // read out of bounds.
    if (key < items.size()) items[key].value += data.scene_lengths[i];
  }
  return items;
}

}  // namespace

float chart_total(const std::vector<ChartItem>& items) {
  float total = 0;
  for (const ChartItem& item : items) total += item.value;
  // NaN needs its own test because NaN < least_total is false. With the floor in place, an item of
  // 0 in an empty chart gives 0 / 2^-23, which is 0 percent.
  return total < least_total || items.empty() || std::isnan(total) ? least_total : total;
}

std::optional<std::size_t> leading_item(const std::vector<ChartItem>& items) {
  std::optional<std::size_t> lead;
  // The >= lets a later equal item take the lead: values 2, 5, 5 give index 2.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].value > 0 && (!lead || items[i].value >= items[*lead].value)) lead = i;
  return lead;
}

// Each share is rounded by itself, so a legend need not add up to 100: three equal items show 33,
// 33 and 33.
std::uint32_t chart_percent(float value, float total) {
  return i18n::round_to_count(value / total * 100.0f);
}

// The position of each item must match the number of the setting it stands for. The last figure is
// the palette index used for the legend dot.
std::vector<ChartItem> interior_exterior_items(bool urdu, const ReportData& data) {
  const ui::UiText& t = ui::ui_text(urdu);
  return summed(data,
                {{std::string(t[slot::interior_631]), 0, 11},
                 {std::string(t[slot::exterior_632]), 0, 26},
                 {std::string(t[slot::both_633]), 0, 28},
                 {std::string(t[slot::unmarked]), 0, 7}},
                true);
}

// Indexed by the row's light in the same way; a light numbered 3 or more is counted in no item and
// so is missing from the total too.
std::vector<ChartItem> day_night_items(bool urdu, const ReportData& data) {
  const ui::UiText& t = ui::ui_text(urdu);
  return summed(data,
                {{std::string(t[slot::day_636]), 0, 11},
                 {std::string(t[slot::night_637]), 0, 27},
                 {std::string(t[slot::other]), 0, 7}},
                false);
}

gui::Element share_chart(bool rtl, std::string_view title, const std::vector<ChartItem>& items) {
  const bool urdu = rtl;
  const float total = chart_total(items);
  std::vector<gui::Element> header;
  header.push_back(text_in(title, 12.0f, 9));
  header.push_back(gui::horizontal_space());
  // Without a value above 0 there is no lead, and the header keeps just its title.
  if (const auto lead = leading_item(items)) {
    std::vector<gui::Element> figure;
    figure.push_back(ui::label(i18n::format_percent(urdu, chart_percent(items[*lead].value, total)), 18.0f,
                               palette_colour(8), true));
    figure.push_back(text_in(items[*lead].label, 12.0f, 10));
    header.push_back(ui::mirrored_row(rtl, 6, std::move(figure)));
  }
  gui::Flex header_row = ui::mirrored_fill_row(rtl, 0, std::move(header));
  std::vector<gui::Element> legend;
  // Empty items get no legend row, though the bar is still given the whole list.
  for (const ChartItem& item : items)
    if (item.value > 0) legend.push_back(legend_row(rtl, item, total));
  gui::Flex legend_column(gui::Axis::Vertical, std::move(legend));
  legend_column.spacing(4).width(gui::Length::fill());
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(std::move(header_row)).push(bar(rtl, items, total)).push(std::move(legend_column));
  column.spacing(12).width(gui::Length::fill());
  gui::Container card{gui::Element(std::move(column))};
  card.width(gui::Length::fill()).padding(gui::Padding{14, 16, 14, 16}).style(style::card);
  return card;
}

}  // namespace qirt::report
