/*
 * Draws the two tables of a serial: its episodes, and its characters followed across them. Both
 * start from the same episode rows and read each through `summary_of`, so an episode without a
 * summary still has its place. For the cast, the episodes' character lists are first merged into
 * one record per character with a slot for each episode, and the appearances, the last episode
 * seen and the strip of cells are all read from those slots.
 */
#include "app/reports/serial_tables.hpp"

#include <algorithm>
#include <unordered_map>

#include "app/reports/report_parts.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/navigator_rows.hpp"
#include "app/view/pieces.hpp"
#include "app/view/report_cells.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::report {
namespace {

using view::palette_colour;
namespace slot = ui::slot;

std::uint32_t clamp_count(std::uint64_t n) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX)); }

gui::Flex column_of(std::vector<gui::Element> parts, float spacing) {
  gui::Flex column(gui::Axis::Vertical, std::move(parts));
  column.spacing(spacing).width(gui::Length::fill());
  return column;
}

std::vector<gui::Element> one(gui::Element e) {
  std::vector<gui::Element> v;
  v.push_back(std::move(e));
  return v;
}

const serial::EpisodeSummary& summary_of(const serial::EpisodeRow& row) {
  // One shared empty summary stands in for a missing one, so callers need no null check. It is
  // static because a reference to it is returned; otherwise the reference points into `row`, which
  // has to outlive it.
  static const serial::EpisodeSummary empty;
  return row.summary ? *row.summary : empty;
}

}  // namespace

std::string opens_on(const serial::EpisodeSummary& summary) {
  if (summary.headings.empty()) return {};
  // The default vocabulary is used because only the summary is at hand here, not the script it was
  // taken from.
  return view::scene_row_title(summary.headings.front(), Vocabulary{});
}

gui::Element episodes_view(bool rtl, const std::vector<serial::EpisodeRow>& rows) {
  const ui::UiText& t = ui::ui_text(rtl);
  // Starts at 1 so that a serial without any words divides by 1 and draws empty bars.
  std::uint64_t most = 1;
  for (const serial::EpisodeRow& row : rows) most = std::max(most, summary_of(row).words);
  const std::vector<ColumnWidth> widths = {ColumnWidth::fixed(88), ColumnWidth::portion(4), ColumnWidth::fixed(64),
                                           ColumnWidth::fixed(80), ColumnWidth::portion(3)};
  std::vector<gui::Element> lines;
  lines.push_back(table_header(rtl, widths,
                               {t[slot::episode_538], t[slot::opens_on], t[slot::scenes_540], t[slot::words_541],
                                t[slot::length_542]}));
  for (const serial::EpisodeRow& row : rows) {
    const serial::EpisodeSummary& summary = summary_of(row);
    // Positions count from 0 and labels from 1. The message sent by the row below keeps the
    // position counted from 0.
    const std::string label = i18n::episode_label(t, rtl, clamp_count(row.position + 1));
    const std::string first_scene =
        summary.headings.empty() ? std::string(t[slot::not_written_yet]) : opens_on(summary);
    std::vector<gui::Element> cells;
    cells.push_back(row.is_open ? gui::Element(ui::strong_text_str(label, 13.0f, palette_colour(8)))
                                : gui::Element(ui::colored_text(label, 13.0f, palette_colour(8))));
    cells.push_back(ui::label(first_scene, 13.0f, palette_colour(9), false));
    // The number of scenes is the number of headings in the summary.
    cells.push_back(count_cell(rtl, summary.headings.size()));
    cells.push_back(count_cell(rtl, summary.words));
    // The bar is relative to the longest episode: 1500 words against 3000 fill half. The division
    // is done in double and narrowed afterwards.
    cells.push_back(view::share_bar(rtl, static_cast<float>(static_cast<double>(summary.words) / double(most)), 6,
                                    row.is_open ? view::BarTone::Accent : view::BarTone::Muted));
    lines.push_back(pressable_row(table_row(rtl, widths, std::move(cells)), row.is_open, gui::Padding{7, 10, 7, 10},
                                  msg::SwitchEpisode{row.position}));
  }
  return section_card(rtl, t[slot::episodes_537], one(column_of(std::move(lines), 2)));
}

std::ostream& operator<<(std::ostream& out, const SerialCastRecord& r) {
  out << "SerialCastRecord{\"" << r.name << "\", " << r.words << ", [";
  for (std::size_t i = 0; i < r.per_episode.size(); ++i) out << (i ? ", " : "") << r.per_episode[i];
  return out << "]}";
}

std::ostream& operator<<(std::ostream& out, const LastSeen& s) {
  return out << "LastSeen{episode " << s.episode << ", gap " << s.gap << '}';
}

std::vector<SerialCastRecord> merge_serial_cast(const Script& script, const std::vector<serial::EpisodeRow>& rows) {
  std::vector<SerialCastRecord> records;
  std::unordered_map<std::string, std::size_t> by_key;
  for (const serial::EpisodeRow& row : rows) {
    for (const serial::CharacterWords& character : summary_of(row).characters) {
      // Names are first resolved by the open script and then compared in upper case, so spellings
      // that differ only in case share one record. The record shows the canonical form met first.
      const std::string canonical(script.canonical_cue_name(character.name));
      // The map holds an index, not a pointer, because `records` may move its elements as it
      // grows. `records.size()` is the index the new record is about to take.
      const auto [at, added] = by_key.try_emplace(text::to_upper(canonical), records.size());
      if (added) records.push_back(SerialCastRecord{canonical, 0, std::vector<std::uint64_t>(rows.size(), 0)});
      SerialCastRecord& record = records[at->second];
      record.words += character.words;
      if (row.position < record.per_episode.size())
        record.per_episode[row.position] += std::max<std::uint64_t>(character.words, 1);
    }
  }
  // Most words first, then by name, so characters with equal totals do not depend on the episode
  // in which they were first met.
  std::stable_sort(records.begin(), records.end(), [](const SerialCastRecord& a, const SerialCastRecord& b) {
    if (a.words != b.words) return a.words > b.words;
    return a.name < b.name;
  });
  return records;
}

LastSeen last_seen(const std::vector<std::uint64_t>& per_episode) {
  const std::vector<std::size_t> appearances = collect_episodes_with_character(per_episode, 0, per_episode.size());
  LastSeen seen;
  // The index counts from 0 and `episode` from 1. For {40, 0, 1, 0, 0} the last appearance is
  // index 2, so the episode is 3 and the gap 5 - 3 = 2.
  if (!appearances.empty()) seen.episode = appearances.back() + 1;
  // The comparison keeps the unsigned subtraction from wrapping below zero.
  seen.gap = per_episode.size() > seen.episode ? per_episode.size() - seen.episode : 0;
  return seen;
}

gui::Element serial_cast_view(bool rtl, const Script& script, const std::vector<serial::EpisodeRow>& rows) {
  const ui::UiText& t = ui::ui_text(rtl);
  const std::vector<SerialCastRecord> records = merge_serial_cast(script, rows);
  // One peak for the whole table, so cells can be compared between characters as well as within a
  // row. It starts at 1 and is never 0 as a scale.
  std::uint64_t peak = 1;
  for (const SerialCastRecord& r : records)
    for (const std::uint64_t c : r.per_episode) peak = std::max(peak, c);
  const std::vector<ColumnWidth> widths = {ColumnWidth::portion(3), ColumnWidth::fixed(70), ColumnWidth::fixed(70),
                                           ColumnWidth::portion(4), ColumnWidth::fixed(80)};
  std::vector<gui::Element> lines;
  lines.push_back(table_header(rtl, widths,
                               {t[slot::character_544], t[slot::episodes_545], t[slot::words_546],
                                t[slot::episode_by_episode], t[slot::last_seen]}));
  for (const SerialCastRecord& record : records) {
    // Counts episodes, not words, which is why the merge marks a wordless appearance with 1.
    const std::size_t appearances =
        collect_episodes_with_character(record.per_episode, 0, record.per_episode.size()).size();
    const LastSeen seen = last_seen(record.per_episode);
    std::vector<gui::Element> pips = episode_cells(record.per_episode, 0, peak);
    gui::Flex pip_row = ui::row_from_list(rtl, std::move(pips));
    pip_row.spacing(2);
    std::vector<gui::Element> cells;
    cells.push_back(character_cell(rtl, script, record.name));
    cells.push_back(count_cell(rtl, appearances));
    cells.push_back(count_cell(rtl, record.words));
    cells.push_back(std::move(pip_row));
    cells.push_back(ui::colored_text(i18n::episode_label(t, rtl, clamp_count(seen.episode)), 13.0f,
                                     palette_colour(seen.gap >= 3 ? 19 : 9)));
    gui::Container line(table_row(rtl, widths, std::move(cells)));
    // These rows are not pressable, so they set for themselves the padding that `pressable_row`
    // gives the episode rows; the 10 at the sides keeps the columns under the header.
    line.width(gui::Length::fill()).padding(gui::Padding{7, 10, 7, 10});
    lines.push_back(std::move(line));
  }
  return section_card(rtl, t[slot::cast_across_the_serial], one(column_of(std::move(lines), 2)));
}

}  // namespace qirt::report
