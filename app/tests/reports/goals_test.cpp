// Writing tallies, words kept out of them, and sprints, on clocks the tests set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/files/serial.hpp"
#include "app/files/open.hpp"
#include "app/state/dates.hpp"
#include "app/reports/goals.hpp"
#include "app/state/document.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/shell/update.hpp"
#include "qirt/core/script.hpp"
#include "qirt/store/image.hpp"
#include "app/tests/reports/goals_fixture.hpp"
#include "app/tests/support/fixture.hpp"

namespace qirt {
namespace {

using testing::march_7;
using testing::Wall;
using testing::words_script;

using std::chrono::minutes;
using std::chrono::seconds;

// Drives word tallies, the exclusion of untyped words, and sprints against two clocks moved by
// hand: the wall clock decides the day key and hour, the monotonic one when a sprint is due. Tests
// replace the script, call goals functions or send messages through main::update, then read the
// writing records, the sprint and the toast. SetUp installs the wall clock before any tally can
// read it. The LocalOffset tests stand outside the fixture and check the zone offsets on which day
// keys rest.
struct GoalsTest : ::testing::Test {
  testing::ManualClock monotonic;
  Wall wall;
  App app = testing::plain_app(monotonic);
  void SetUp() override { app.wall_clock = wall.clock(); }
  // A new Editor brings a new script, so any tallies made so far are dropped with the old one.
  void set_words(std::size_t n) { app.editor = Editor(words_script(n)); }
  void keep_writing(std::size_t n) {  // typed words: the script changes, its tallies stay
    // Copied out first, because set_words replaces the script that holds them.
    auto days = app.editor.script.writing;
    set_words(n);
    app.editor.script.writing = days;
  }
};

TEST_F(GoalsTest, TalliesCreditOnlyWordsAboveTheHighWaterMark) {
  struct Step {
    std::size_t total;
    std::uint32_t hour_count, finish;
  };
  // 150 is the day's high mark and earns the 50. Falling to 120 takes nothing back, and climbing
  // to 140 earns nothing again, though finish follows the total each time.
  const Step steps[] = {{100, 0, 100}, {150, 50, 150}, {120, 50, 120}, {140, 50, 140}};
  for (const Step& step : steps) {
    keep_writing(step.total);
    goals::tally_words_this_hour(app);
    ASSERT_EQ(app.editor.script.writing.size(), 1u) << step.total;
    const WritingDay& day = app.editor.script.writing.back();
    EXPECT_EQ(day.day, "2025-03-07");
    EXPECT_EQ(day.start, 100u);
    EXPECT_EQ(day.hours[10], step.hour_count) << step.total;
    EXPECT_EQ(day.finish, step.finish);
  }
  // The day's figure is the live total less the start, 140 - 100, so it can be lower than the 50
  // credited to the hour.
  EXPECT_EQ(goals::words_today(app), 40);
}

TEST_F(GoalsTest, OpeningAFileStartsTodayAtItsWordsAndSwitchesKeepASprintToTypedWords) {
  testing::TempFolder folder("qirt-goals-open");
  const auto file = folder.path / "long.qirt";
  ASSERT_TRUE(store::save_file(file.string(), words_script(20000), std::nullopt));
  goals::start_sprint(app, 25);
  keep_writing(30);
  (void)files::open_path(app, file);
  ASSERT_EQ(app.editor.script.writing.size(), 1u);
  EXPECT_EQ(app.editor.script.writing[0].start, 20000u);
  EXPECT_EQ(app.editor.script.writing[0].finish, 20000u);
  EXPECT_EQ(goals::words_today(app), 0);
  // The 30 words typed before the file was opened still count, its 20,000 do not.
  monotonic.advance(minutes(25));
  // The live total is now 20,000, so a result of 30 words means that opening the file moved the
  // sprint's start along with the total.
  goals::finish_sprint_if_due(app);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Sprint done: 30 words in 25 minutes.");
}

TEST_F(GoalsTest, WordsNotTypedMoveBothEndsOfTodayAndASprintsStart) {
  set_words(3);
  goals::tally_words_this_hour(app);
  goals::start_sprint(app, 10);
  // Has to be taken before the script changes, since the exclusion works from the difference
  // between this and the new total.
  const std::int64_t before = goals::total_words(app);
  keep_writing(300);  // a replace-all that turned 3 words into 300
  // The total rose by 297, and start, finish and the sprint's start all move by that much: 3
  // becomes 300 in each, leaving every difference as it was.
  goals::exclude_untyped_words(app, before);
  const WritingDay& day = app.editor.script.writing.back();
  EXPECT_EQ(day.start, 300u);
  EXPECT_EQ(day.finish, 300u);
  EXPECT_EQ(goals::words_today(app), 0);
  // A tally right after the exclusion finds nothing above the high mark, so the hour stays at 0.
  goals::tally_words_this_hour(app);
  EXPECT_EQ(app.editor.script.writing.back().hours[10], 0u);
  EXPECT_EQ(app.sprint->start_words, 300);
  // Fewer words than before: clamped at 0, never below.
  app.editor.script.writing.back().start = 5;
  const std::int64_t again = goals::total_words(app);
  keep_writing(0);
  goals::exclude_untyped_words(app, again);
  EXPECT_EQ(app.editor.script.writing.back().start, 0u);
  EXPECT_EQ(app.editor.script.writing.back().finish, 0u);
}

TEST_F(GoalsTest, SwitchingEpisodesCountsEveryEpisodeOnceAndShiftsNothing) {
  auto image = [](std::size_t words, std::int64_t id) {
    return store::EpisodeImage::make(id, store::episode_image(words_script(words)).value());
  };
  set_words(10);
  // The open episode's 10 words are counted from the editor and the other's 50 from its stored
  // image, making 60.
  app.serial = serial::new_serial_state({{}, {image(50, 2)}, 1, 3});
  EXPECT_EQ(goals::total_words(app), 60);
  goals::tally_words_this_hour(app);
  EXPECT_EQ(app.editor.script.writing.back().start, 60u);
  const std::int64_t before = goals::total_words(app);
  // Halfway through the switch the 50 words are both in the editor and in the stored image, a
  // total of 100. The exclusion may run only after the serial state is replaced too, when the
  // total is 60 again and the shift is 0.
  keep_writing(50);
  app.serial = serial::new_serial_state({{image(10, 1)}, {}, 2, 3});
  goals::exclude_untyped_words(app, before);
  EXPECT_EQ(app.editor.script.writing.back().start, 60u);
  EXPECT_EQ(goals::words_today(app), 0);
}

TEST(LocalOffset, RoundsCalendarPairsToQuarterHours) {
  using dates::CalendarTime;
  struct Case {
    CalendarTime utc, local;
    std::int64_t offset;
  };
  const Case cases[] = {
      {{2025, 3, 7, 12, 0, 0}, {2025, 3, 7, 17, 0, 0}, 18000},
      {{2025, 3, 7, 12, 0, 0}, {2025, 3, 7, 17, 45, 0}, 20700},
      {{2025, 3, 7, 12, 0, 0}, {2025, 3, 7, 17, 45, 1}, 20700},    // read across a second
      {{2025, 3, 7, 23, 59, 59}, {2025, 3, 8, 5, 45, 0}, 20700},   // and across the day
      {{2025, 3, 7, 1, 0, 0}, {2025, 3, 6, 21, 30, 0}, -12600},
      {{2025, 1, 1, 0, 0, 0}, {2024, 12, 31, 23, 52, 30}, -900},   // -450 s: halves away from zero
      {{2025, 1, 1, 0, 0, 0}, {2025, 1, 1, 0, 7, 30}, 900},
      {{2025, 1, 1, 0, 0, 0}, {2025, 1, 1, 0, 7, 29}, 0},
  };
  // The difference is taken across dates and then rounded to the nearest 900 seconds: 20,701
  // becomes 20,700, and 449 becomes 0 while 450 becomes 900.
  for (const Case& c : cases) EXPECT_EQ(dates::offset_between(c.utc, c.local), c.offset) << c.local.minute;
}

TEST(LocalOffset, ReadsTheSystemZone) {
  const char* old = std::getenv("TZ");
  // Copied because the pointer from getenv may not survive the setenv calls below.
  const std::string saved = old ? old : "";
  ::setenv("TZ", "Asia/Kathmandu", 1);
  ::tzset();
  // This zone is 5 hours 45 minutes ahead all year, so the result does not depend on the date of
  // the run.
  EXPECT_EQ(dates::local_utc_offset(), 20700);
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(dates::local_utc_offset(), 0);
  // A variable that was not set is removed rather than set to an empty string, which would be a
  // different state for the tests that follow.
  if (old) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

TEST_F(GoalsTest, DayKeysFollowTheLocalCalendar) {
  struct Case {
    std::int64_t now, offset;
    const char* key;
    std::uint32_t hour;
  };
  // A time before 1970 becomes second 0 before the offset is added. That is why -500 still gives 1
  // January, while an offset of -3600 moves second 0 back to 23:00 the day before.
  const Case cases[] = {
      {march_7 + 86399, 0, "2025-03-07", 23},
      {march_7 + 86400, 0, "2025-03-08", 0},
      {march_7 + 18 * 3600 + 15 * 60, 20700, "2025-03-08", 0},  // 00:00 in a +05:45 zone
      {march_7 + 3600, -7200, "2025-03-06", 23},
      {-500, 0, "1970-01-01", 0},           // before 1970: second 0
      {-500, -3600, "1969-12-31", 23},      // the offset alone
  };
  for (const Case& c : cases) {
    *wall.now = c.now;
    *wall.offset = c.offset;
    EXPECT_EQ(goals::today_key(app), c.key) << c.now;
    // The hour function is given a time already held at 0 here, while today_key reads the raw
    // clock and has to do that itself.
    EXPECT_EQ(goals::local_hour(std::max<std::int64_t>(c.now, 0), c.offset), c.hour) << c.now;
  }
}

TEST_F(GoalsTest, MidnightStartsANewRecordAndOnlyTheNewestIsCompared) {
  *wall.now = march_7 + 86399;
  keep_writing(10);
  goals::tally_words_this_hour(app);
  *wall.now += 1;
  keep_writing(12);
  // The two words added since the last tally go to neither day: the old record keeps its finish of
  // 10, and the new one starts at 12.
  goals::tally_words_this_hour(app);
  ASSERT_EQ(app.editor.script.writing.size(), 2u);
  EXPECT_EQ(app.editor.script.writing[1].day, "2025-03-08");
  EXPECT_EQ(app.editor.script.writing[1].start, 12u);
  EXPECT_EQ(app.editor.script.writing[0].finish, 10u);
  *wall.now -= 1;  // the clock back before midnight: a third record, the first untouched
  // Only the last record's key is compared with today's, so the earlier 7 March record is not
  // found again and a second one with the same key is added.
  goals::tally_words_this_hour(app);
  EXPECT_EQ(app.editor.script.writing.size(), 3u);
  EXPECT_EQ(app.editor.script.writing[0].finish, 10u);
}

TEST_F(GoalsTest, WordsTodayMayGoNegativeAndAreZeroWithoutARecord) {
  keep_writing(40);
  EXPECT_EQ(goals::words_today(app), 0);
  goals::tally_words_this_hour(app);
  keep_writing(15);
  // No tally ran after the words were cut, so this comes from the live script: 15 - 40. The
  // record's finish is still 40.
  EXPECT_EQ(goals::words_today(app), -25);
}

TEST_F(GoalsTest, SprintsEndWithAToastInTheLanguageOfTheMoment) {
  struct Case {
    bool urdu;
    std::size_t typed;
    const char* toast;
  };
  const Case cases[] = {
      {false, 0, "Sprint done: 0 words in 25 minutes."},
      {false, 1200, "Sprint done: 1,200 words in 25 minutes."},
      {true, 1200, "سپرنٹ مکمل: ۱٬۲۰۰ الفاظ، ۲۵ منٹ میں۔"},
  };
  for (const Case& c : cases) {
    // The cases share one App, so the last case's toast and language have to be cleared first.
    app.toast.reset();
    app.ui_urdu = false;
    keep_writing(100);
    main::update(app, msg::StartSprint{{25}});
    ASSERT_TRUE(app.sprint);
    keep_writing(100 + c.typed);
    // Changed while the sprint runs, to show that the toast is worded when the sprint ends and not
    // when it starts.
    app.ui_urdu = c.urdu;
    monotonic.advance(minutes(25) - seconds(1));
    main::update(app, Message(MessageTag::SprintTick));
    EXPECT_TRUE(app.sprint) << "not yet due";
    EXPECT_FALSE(app.toast);
    // This reaches exactly 25 minutes; a sprint is due at equality, not only after it.
    monotonic.advance(seconds(1));
    main::update(app, Message(MessageTag::SprintTick));
    EXPECT_FALSE(app.sprint);
    ASSERT_TRUE(app.toast);
    EXPECT_EQ(app.toast->text, c.toast);
    EXPECT_EQ(app.toast->kind, ToastKind::Success);
  }
}

TEST_F(GoalsTest, AStoppedSprintIsSilentAndAFallingCountIsNeverNegative) {
  keep_writing(100);
  main::update(app, msg::StartSprint{{25}});
  // Stopping clears the sprint without a toast, so the tick 30 minutes later finds nothing to
  // finish.
  main::update(app, Message(MessageTag::StopSprint));
  EXPECT_FALSE(app.sprint);
  monotonic.advance(minutes(30));
  main::update(app, Message(MessageTag::SprintTick));
  EXPECT_FALSE(app.toast);

  main::update(app, msg::StartSprint{{5}});
  main::update(app, msg::StartSprint{{10}});  // replaces the running one
  EXPECT_EQ(app.sprint->length, minutes(10));
  // 80 words fewer than at the start; the result is held at 0.
  keep_writing(20);
  monotonic.advance(minutes(10));
  main::update(app, Message(MessageTag::SprintTick));
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Sprint done: 0 words in 10 minutes.");
}

TEST_F(GoalsTest, ARunningSprintsStatusCountsDownAndAddsTypedWords) {
  EXPECT_EQ(goals::sprint_status(app), "");
  keep_writing(100);
  goals::start_sprint(app, 25);
  struct Case {
    seconds left;
    std::size_t total;
    bool urdu;
    const char* status;
  };
  // The sprint starts at 100 words, so 220 gives +120, while 100 and 90 both give 0 without a
  // sign. Time past the end, -3 seconds, is held at 0:00.
  const Case cases[] = {
      {seconds(65), 220, false, "1:05 left  ·  +120 words"},
      {seconds(24 * 60 + 59), 100, false, "24:59 left  ·  0 words"},
      {seconds(0), 90, false, "0:00 left  ·  0 words"},
      {seconds(-3), 101, false, "0:00 left  ·  +1 words"},
  };
  for (const Case& c : cases) {
    *monotonic.now = app.sprint->ends_at - c.left;
    // Only the script changes; the sprint keeps its start of 100 through every case, and the clock
    // is set from its end, so it may also move backwards between cases.
    keep_writing(c.total);
    app.ui_urdu = c.urdu;
    EXPECT_EQ(goals::sprint_status(app), c.status);
  }
}

}  // namespace
}  // namespace qirt
