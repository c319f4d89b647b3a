// Writing tallies: words credited per hour of the day. They record no edit
// and leave the revision alone, so a tally never marks the script as changed.
#include <algorithm>
#include <limits>

#include "qirt/editor/editor.hpp"

namespace qirt::editor {

namespace {

constexpr std::uint32_t max_words = std::numeric_limits<std::uint32_t>::max();

// Adds with saturation at both ends instead of wrapping: 100 shifted by -150 gives 0.
std::uint32_t shifted(std::uint32_t value, std::int64_t delta) {
  if (delta >= 0) {
    const auto up = static_cast<std::uint64_t>(delta);
    return up >= std::uint64_t{max_words} - value ? max_words : value + static_cast<std::uint32_t>(up);
  }
  // -(delta + 1) + 1 avoids negating the smallest value.
  const std::uint64_t down = static_cast<std::uint64_t>(-(delta + 1)) + 1;
  return down >= value ? 0 : value - static_cast<std::uint32_t>(down);
}

}  // namespace

// The first call of a day only opens its entry, with start and finish at the present total, and
// credits no hour. Later calls credit the words gained above credited_level.
void record_writing_progress(Editor& editor, std::string_view day, std::uint32_t hour,
                             std::uint64_t extra_words) {
  const std::uint64_t count = word_count(editor);
  // The room left is compared before adding, so the 64-bit sum cannot wrap.
  const std::uint64_t sum = count > max_words - std::min<std::uint64_t>(extra_words, max_words)
                                ? max_words
                                : count + extra_words;
  const auto total = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, max_words));
  auto& days = editor.script.writing;
  if (!days.empty() && days.back().day == day) {
    WritingDay& today = days.back();
    const std::uint32_t credited = today.credited_level();
    // With 120 credited and a total of 150, the hour gains 30. A lower total or an hour outside 0
    // to 23 credits nothing, yet finish is still updated.
    if (hour < 24 && total > credited) {
      std::uint32_t& slot = today.hours[hour];
      const std::uint32_t gain = total - credited;
      slot = gain >= max_words - slot ? max_words : slot + gain;
    }
    today.finish = total;
    return;
  }
  WritingDay opened;
  opened.day = std::string(day);
  opened.start = total;
  opened.finish = total;
  days.push_back(std::move(opened));
}

// Moves start and finish together and leaves the hours alone; only the newest day can be shifted.
void shift_day_word_counts(Editor& editor, std::string_view day, std::int64_t delta) {
  auto& days = editor.script.writing;
  if (days.empty() || days.back().day != day) return;
  days.back().start = shifted(days.back().start, delta);
  days.back().finish = shifted(days.back().finish, delta);
}

}  // namespace qirt::editor
