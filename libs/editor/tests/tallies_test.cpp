/*
 * Checks how the daily records in `script.writing` follow the script's word count. Each test seeds
 * the list directly, calls the editor function and reads the record back, with no typing and no
 * clock time involved. The first test also holds that recording progress leaves the revision and
 * the undo history alone.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;

// An editor whose script counts `words` words.
Editor with_words(std::size_t words, ManualClock& clock) {
  std::string t;
  for (std::size_t i = 0; i < words; ++i) t += "w ";
  return editor_with({action(t)}, clock);
}

TEST(Tallies, OnlyWordsAboveTheCreditedLevelCountForTheHour) {
  ManualClock clock;
  Editor e = with_words(0, clock);
  WritingDay today;
  today.day = "2026-12-21";
  today.start = 1000;
  today.finish = 1000;
  e.script.writing.push_back(today);
  struct Step {
    std::uint64_t total;
    std::uint32_t hour;
    std::uint32_t credited_hour;
    std::uint32_t finish;
  };
  // Credit starts at 1000. Reaching 1040 credits 40 words; falling to 1020 and climbing back to
  // 1030 moves `finish` alone; 1050 credits just the 10 words above 1040.
  const Step steps[] = {
      {1040, 9, 40, 1040}, {1020, 9, 40, 1020}, {1030, 9, 40, 1030},
      {1050, 9, 50, 1050}, {1060, 24, 50, 1060},  // no such hour: finish only
  };
  for (const auto& s : steps) {
    editor::record_writing_progress(e, "2026-12-21", s.hour, s.total);  // extra words
    ASSERT_EQ(e.script.writing.size(), 1u);
    EXPECT_EQ(e.script.writing[0].hours[9], s.credited_hour) << s.total;
    EXPECT_EQ(e.script.writing[0].finish, s.finish) << s.total;
  }
  EXPECT_EQ(e.revision, 0u);
  EXPECT_TRUE(e.history.undo.empty());
}

TEST(Tallies, ANewDayOnlyOpensItsRecord) {
  ManualClock clock;
  Editor e = with_words(12, clock);
  WritingDay old;
  old.day = "2026-12-20";
  e.script.writing.push_back(old);
  // The 12 words of the script plus 3 extra open the day at 15, with nothing credited to an hour.
  editor::record_writing_progress(e, "2026-12-21", 10, 3);
  ASSERT_EQ(e.script.writing.size(), 2u);
  const WritingDay& today = e.script.writing[1];
  EXPECT_EQ(today.day, "2026-12-21");
  EXPECT_EQ(today.start, 15u);
  EXPECT_EQ(today.finish, 15u);
  EXPECT_EQ(today.hours, (std::array<std::uint32_t, 24>{}));
  // The huge extra count of a serial is capped.
  editor::record_writing_progress(e, "2026-12-21", 10, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(e.script.writing[1].finish, std::numeric_limits<std::uint32_t>::max());
}

TEST(Tallies, ShiftMovesStartAndFinishWithinRange) {
  struct Case {
    std::int64_t delta;
    std::uint32_t start, finish;
  };
  constexpr auto top = std::numeric_limits<std::uint32_t>::max();
  // Each end is clamped by itself to the 32-bit range: with -150, start 100 stops at 0 while
  // finish 200 becomes 50. The 64-bit extremes require that the sum does not overflow before it is
  // clamped.
  const Case cases[] = {
      {25, 125, 225},
      {-150, 0, 50},
      {std::numeric_limits<std::int64_t>::min(), 0, 0},
      {std::numeric_limits<std::int64_t>::max(), top, top},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = with_words(0, clock);
    WritingDay today;
    today.day = "2026-12-21";
    today.start = 100;
    today.finish = 200;
    e.script.writing.push_back(today);
    editor::shift_day_word_counts(e, "2026-12-21", c.delta);
    EXPECT_EQ(e.script.writing[0].start, c.start) << c.delta;
    EXPECT_EQ(e.script.writing[0].finish, c.finish) << c.delta;
    editor::shift_day_word_counts(e, "2026-12-20", 5);  // not the last day: nothing
    EXPECT_EQ(e.script.writing[0].start, c.start) << c.delta;
  }
}

}  // namespace
}  // namespace qirt
