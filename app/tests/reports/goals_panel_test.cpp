// The goals card and its charts, drawn over the shipped fonts in both
// interface languages: texts by case, bar heights and colours by the recorded
// quads, and the order of days and hours in each reading direction.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/reports/goals.hpp"
#include "app/reports/goals_panel.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/tests/reports/goals_fixture.hpp"
#include "app/tests/support/fixture.hpp"
#include "app/tests/view/view_harness.hpp"
#include "app/view/goals_charts.hpp"
#include "app/view/icons.hpp"
#include "app/ui/script_text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt {
namespace {

using testing::march_7;
using testing::words_script;

using testing::InterfaceLanguage;
using testing::ViewHarness;
using testing::same_colour;
using testing::sized;

// Draws the goals card and its separate charts through a ViewHarness into a recording renderer,
// then looks up texts, colours and bounds among the recorded paragraphs and quads. The card tests
// go through an App whose wall clock stands at 10:00 on 7 March and whose last record is today's;
// the chart tests hand day or hour figures straight to the bar, cell and label builders. This day
// number has to agree with that clock's date. Language and palette are set before drawing, since
// both decide what is recorded.
constexpr std::int64_t today = 20154;

WritingDay record(std::string key, std::uint32_t start, std::uint32_t finish) {
  WritingDay d;
  d.day = std::move(key);
  d.start = start;
  d.finish = finish;
  return d;
}

// A state whose words today are `written` out of a script of 2,000 words.
App app_with_today(const testing::ManualClock& clock, std::int64_t written, std::uint32_t goal,
                   std::vector<WritingDay> earlier = {}) {
  App app = testing::plain_app(clock);
  app.wall_clock = {[] { return march_7 + 10 * 3600; }, [] { return std::int64_t{0}; }};
  Script script = words_script(2000);
  script.writing = std::move(earlier);
  // The count shown is live words less the start, so a start of 2000 - written yields exactly the
  // count asked for: 499 gives 1501, and -40 gives 2040. A count above 2,000 would make the
  // difference negative and wrap in the cast. Today's record goes last because a tally compares
  // only the newest one.
  script.writing.push_back(record("2025-03-07", static_cast<std::uint32_t>(2000 - written), 2000));
  app.editor = Editor(std::move(script));
  app.daily_goal = goal;
  return app;
}

TEST(GoalsPanel, TodayGoalAndStreakTexts) {
  struct Case {
    bool urdu;
    std::int64_t written;
    std::uint32_t goal;
    std::vector<const char*> shown;
    std::size_t goal_line_colour;  // palette slot of the line under the count
  };
  // A goal is met at equality: 499 of 500 keeps the plain line in slot 10, while 500 moves it to
  // slot 20. A goal of 0 means none is set, so the line is just the word for words.
  const Case cases[] = {
      {false, 499, 500, {"+499", "of 500 words", "Daily goal", "0 days"}, 10},
      {false, 500, 500, {"+500", "Goal met"}, 20},
      {false, 0, 0, {"Words", "Write today to start a run", "Each day's words will show here.",
                     "A few days of writing will show your best hours"}, 10},
      {false, -40, 0, {"Words"}, 10},  // fewer words than this morning: shown as 0
      {true, 500, 500, {"+۵۰۰", "ہدف پورا", "روزانہ ہدف", "۱ ہزار", "۲ ہزار"}, 20},
      {true, 0, 0, {"الفاظ", "کوئی نہیں", "آج لکھیں تو سلسلہ شروع ہو"}, 10},
  };
  for (const Case& c : cases) {
    InterfaceLanguage language(c.urdu);
    testing::ManualClock clock;
    App app = app_with_today(clock, c.written, c.goal);
    app.ui_urdu = c.urdu;
    // The builder lambda refers to app rather than copying it, so app has to be complete before
    // the draw and outlive the harness.
    ViewHarness h([&] { return goals::panel_view(app); }, {1000, 400});
    gui::RecordingRenderer r = h.draw();
    for (const char* text : c.shown) EXPECT_TRUE(testing::paragraph_with(r, text)) << text;
    // Goal 0 is tested first, as 0 >= 0 would otherwise pick the text for a met goal. The last
    // branch is English alone because each Urdu case either meets its goal or has none.
    const char* line = c.goal == 0 ? (c.urdu ? "الفاظ" : "Words") : c.written >= c.goal ? (c.urdu ? "ہدف پورا" : "Goal met")
                                                                                     : "of 500 words";
    const gui::RecordedParagraph* p = testing::paragraph_with(r, line);
    ASSERT_TRUE(p) << line;
    EXPECT_TRUE(same_colour(p->color, view::palette_colour(c.goal_line_colour))) << line;
    // Zero and negative counts share one look: a bare zero digit in the interface's numerals,
    // without the plus sign that 499 and 500 carry.
    if (c.written <= 0) {
      EXPECT_TRUE(testing::paragraph_with(r, c.urdu ? "۰" : "0"));
      EXPECT_FALSE(testing::paragraph_with(r, "+"));
    }
  }
}

TEST(GoalsPanel, StreakShowsTheLongerRunWhenTodayBreaksIt) {
  testing::ManualClock clock;
  // Five days in a row until a week ago, then a gap; today only 10 words of 500.
  std::vector<WritingDay> earlier;
  for (const char* key : {"2025-02-24", "2025-02-25", "2025-02-26", "2025-02-27", "2025-02-28"})
    earlier.push_back(record(key, 0, 600));
  earlier.push_back(record("2025-03-05", 0, 600));
  earlier.push_back(record("2025-03-06", 0, 600));
  App app = app_with_today(clock, 10, 500, earlier);
  ViewHarness h([&] { return goals::panel_view(app); }, {1000, 400});
  gui::RecordingRenderer r = h.draw();
  // Today's 10 words miss the goal of 500 yet do not zero the run. It counts back from yesterday
  // over 6 and 5 March, both at 600, and stops at the empty 4 March. The longest run is the one
  // from 24 to 28 February.
  EXPECT_TRUE(testing::paragraph_with(r, "2 days"));
  EXPECT_TRUE(testing::paragraph_with(r, "Longest 5 days"));
}

TEST(GoalsPanel, SprintRowShowsLengthsOrTheRunningStatus) {
  testing::ManualClock clock;
  App app = app_with_today(clock, 0, 0);
  {
    ViewHarness h([&] { return goals::panel_view(app); }, {1000, 400});
    gui::RecordingRenderer r = h.draw();
    for (const char* text : {"15 min", "25 min", "45 min"}) EXPECT_TRUE(testing::paragraph_with(r, text)) << text;
  }
  // The script has 2,000 words, so a start of 1,880 makes 120 typed. The end is set 65 seconds
  // ahead of a clock that moves only by hand, hence exactly 1:05; the 25-minute length plays no
  // part in the time left.
  app.sprint = Sprint{2000 - 120, app.clock() + std::chrono::seconds(65), std::chrono::minutes(25)};
  ViewHarness h([&] { return goals::panel_view(app); }, {1000, 400});
  gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(testing::paragraph_with(r, "1:05 left"));
  EXPECT_TRUE(testing::paragraph_with(r, "+120 words"));
  EXPECT_TRUE(testing::paragraph_with(r, "Stop the sprint"));
  // The running status takes the place of the length buttons, so a second sprint cannot be started
  // from this row meanwhile.
  EXPECT_FALSE(testing::paragraph_with(r, "15 min"));
}

TEST(GoalsPanel, BusiestHoursAcrossMidnight) {
  testing::ManualClock clock;
  std::vector<WritingDay> earlier;
  for (const char* key : {"2025-03-01", "2025-03-02", "2025-03-03"}) {
    // Each day puts its words at 23 and 1 and none at 0. The best window therefore has to bridge
    // an empty hour and wrap past midnight, covering 23, 0 and 1, and its text names the end of
    // the last hour, 2 am.
    WritingDay d = record(key, 0, 200);
    d.hours[23] = 100;
    d.hours[1] = 100;
    earlier.push_back(d);
  }
  // Today's record is added without hours, so it leaves the hour totals as the three earlier days
  // made them.
  App app = app_with_today(clock, 0, 0, earlier);
  ViewHarness h([&] { return goals::panel_view(app); }, {1000, 400});
  const gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(testing::paragraph_with(r, "Most between 11 pm and 2 am"));
}

// A fortnight of writing in every look: every text's ink inside its clip;
// with QIRT_VIEW_PNG set to a folder the frames are written there.
TEST(GoalsPanel, AFortnightInEveryLook) {
  testing::ManualClock clock;
  std::vector<WritingDay> earlier;
  for (int d = 1; d <= 6; ++d) {
    // Totals from 150 to 900 put days on both sides of the goal of 500: 1 to 3 March fall short, 4
    // to 6 March reach it. The key's fixed zero limits this loop to single-digit days.
    WritingDay w = record("2025-03-0" + std::to_string(d), 0, static_cast<std::uint32_t>(150 * d));
    w.hours[9] = 100;
    w.hours[10] = 50u * d;
    earlier.push_back(w);
  }
  for (bool urdu : {false, true}) {
    for (std::uint8_t variant : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
      InterfaceLanguage language(urdu);
      // The variant is shared state, not part of App, so it is set before the card is built and
      // drawn.
      theme::set_palette_variant(variant);
      App app = app_with_today(clock, 320, 500, earlier);
      app.ui_urdu = urdu;
      auto build = [&] { return goals::panel_view(app); };
      ViewHarness h(build, {1000, 300});
      const gui::RecordingRenderer r = h.draw();
      for (const gui::RecordedParagraph& p : r.paragraphs()) {
        // An empty paragraph has no ink to hold against its clip.
        if (p.text.empty()) continue;
        EXPECT_GE(p.ink.x, p.clip.x - 0.5f) << p.text;
        EXPECT_LE(p.ink.right(), p.clip.right() + 0.5f) << p.text;
      }
      // Without the variable nothing is written. The name carries language and variant, as in
      // goals-ur-2.png, so no look overwrites another.
      if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
        testing::render(build, {1000, 300},
                        std::filesystem::path(dir) / ("goals-" + std::string(urdu ? "ur" : "en") + "-" +
                                                      std::to_string(variant) + ".png"));
      // Puts the default palette back for tests that run later and compare colours. The checks
      // above are EXPECTs, which do not return early, so a failed one still gets here.
      theme::set_palette_variant(0);
    }
  }
}

TEST(GoalsCharts, DayBarHeightsAndColours) {
  std::array<goals::DayWords, 14> days{};
  // Index 0 is 13 days back and index 13 is today, the order the bar and label builders take.
  for (std::size_t i = 0; i < 14; ++i) days[i].day = today - 13 + static_cast<std::int64_t>(i);
  days[0].words = 1;      // a tiny day: the 4 px least
  days[1].words = 500;    // exactly the goal: accent
  days[2].words = 499;    // one short: muted at 0.75
  days[3].words = 1000;   // the scale
  days[13].words = 250;   // today below the goal: secondary
  // The best day, 1000, exceeds the goal of 500 and so sets the scale.
  const float scale = goals::two_week_scale(days, 500);
  ASSERT_FLOAT_EQ(scale, 1000);
  struct Expect {
    std::size_t day;
    float height;
    std::size_t slot;
    float alpha;  // < 0: the colour's own
  };
  // Heights are 56 times words over 1000: 500 gives 28, 499 gives 27.944 and 250 gives 14. One
  // word would give 0.056 and is raised to 4, while an empty day is a 3 px stub in its own slot.
  // Today short of its goal has a different slot from earlier short days.
  const Expect expects[] = {{0, 4, 10, 0.75f}, {1, 28, 11, -1}, {2, 27.944f, 10, 0.75f}, {3, 56, 11, -1},
                            {4, 3, 7, -1},     {13, 14, 9, -1}};
  for (bool urdu : {false, true}) {
    InterfaceLanguage language(urdu);
    ViewHarness h([&] {
      auto bars = goals::day_bars(days, 500, scale, urdu);
      // The builder returns bars oldest first in both languages and the row lays them left to
      // right, so the caller has to reverse them for Urdu.
      if (urdu) std::reverse(bars.begin(), bars.end());
      gui::Flex row = gui::row(std::move(bars));
      row.spacing(5).width(gui::Length::fill());
      // Wide enough for fourteen bars of 20 px with thirteen gaps of 5 px between them.
      return sized(std::move(row), 14 * 20 + 13 * 5);
    });
    gui::RecordingRenderer r = h.draw();
    // Asserted, not expected, because the loop below indexes the quads by day.
    ASSERT_EQ(r.quads().size(), 14u);
    for (const Expect& e : expects) {
      // After the reversal day 0 is the last quad, so an Urdu index is mirrored: today, 13,
      // becomes 0.
      const std::size_t shown = urdu ? 13 - e.day : e.day;
      const gui::RecordedQuad& q = r.quads()[shown];
      EXPECT_NEAR(q.bounds.height, e.height, 0.01f) << e.day;
      EXPECT_NEAR(q.bounds.bottom(), 56, 0.01f) << "standing on the chart's bottom";
      const gui::Color base = view::palette_colour(e.slot);
      EXPECT_TRUE(same_colour(q.background.color, e.alpha < 0 ? base : base.with_alpha(e.alpha))) << e.day;
    }
    // Today stands at the reading end: rightmost in English, leftmost in Urdu.
    const float today_x = r.quads()[urdu ? 0 : 13].bounds.x;
    for (const gui::RecordedQuad& q : r.quads())
      EXPECT_TRUE(urdu ? q.bounds.x >= today_x : q.bounds.x <= today_x);
  }
}

TEST(GoalsCharts, GoalLineSitsWhereAGoalBarWouldReach) {
  // A goal of 2000 with every day short: the line at the top of the chart.
  struct Case { std::uint32_t goal; std::int64_t best; float top; } cases[] = {{2000, 299, 0}, {500, 1000, 28}, {250, 250, 0}};
  for (const Case& c : cases) {
    std::array<goals::DayWords, 14> days{};
    days[5].words = c.best;
    // The top is 56 less the goal's share of the scale: 500 of 1000 leaves 28. When no day beats
    // the goal, the goal is the scale itself and the line sits at 0.
    EXPECT_FLOAT_EQ(goals::goal_line_top(c.goal, goals::two_week_scale(days, c.goal)), c.top) << c.goal;
  }
  testing::ManualClock clock;
  App app = app_with_today(clock, 100, 200);
  ViewHarness h([&] { return goals::panel_view(app); }, {1000, 400});
  gui::RecordingRenderer r = h.draw();
  const gui::Color line = view::palette_colour(11).with_alpha(0.45f);
  // The card records many quads, so the line is picked out by its translucent accent together with
  // its 1 px height.
  const auto found = std::find_if(r.quads().begin(), r.quads().end(), [&](const gui::RecordedQuad& q) {
    return same_colour(q.background.color, line) && q.bounds.height == 1;
  });
  ASSERT_NE(found, r.quads().end());
  // Today's bar, the tallest, is the goal's half: the line stands a bar's height above its bottom.
  const auto bar = std::find_if(r.quads().begin(), r.quads().end(), [&](const gui::RecordedQuad& q) {
    return same_colour(q.background.color, view::palette_colour(9)) && q.bounds.height == 28;
  });
  ASSERT_NE(bar, r.quads().end());
  // With 100 words against a goal of 200 the scale is 200, so the goal's line belongs at the
  // chart's top, 56 above the bottom on which the bar stands.
  EXPECT_NEAR(found->bounds.y, bar->bounds.bottom() - 56, 0.01f);
}

TEST(GoalsCharts, HourCellsTakeTheAccentInsideTheWindow) {
  std::array<std::uint64_t, 24> totals{};
  totals[22] = 50;
  totals[23] = 100;
  totals[0] = 0;
  totals[5] = 100;
  // An end beyond 24 carries the window over midnight, so hour 0 falls inside it too.
  const stats::HourRange window{22, 25};
  struct Case { std::uint32_t hour; std::size_t slot; float alpha; } cases[] = {
      {22, 11, 0.625f}, {23, 11, 1.0f}, {0, 6, -1}, {5, 10, 1.0f}, {12, 6, -1}};
  for (const Case& c : cases) {
    // Inside the window a cell takes slot 11, outside it slot 10, and its alpha grows with its
    // share of the busiest hour: 50 of 100 gives 0.625 and 100 gives 1. Hour 0 shows that an empty
    // hour takes slot 6 even inside the window.
    const goals::BarColour got = goals::hour_cell_colour(c.hour, totals[c.hour], 100, window);
    EXPECT_EQ(got.slot, c.slot) << c.hour;
    EXPECT_FLOAT_EQ(got.alpha, c.alpha) << c.hour;
  }
  for (bool urdu : {false, true}) {
    InterfaceLanguage language(urdu);
    ViewHarness h([&] {
      auto cells = goals::hour_cells(totals, 100, window, urdu);
      // Cells come in hour order for either language, so Urdu needs the same reversal as the day
      // bars; hour 23 is then the first quad.
      if (urdu) std::reverse(cells.begin(), cells.end());
      gui::Flex row = gui::row(std::move(cells));
      row.spacing(3).width(gui::Length::fill());
      return sized(std::move(row), 24 * 10 + 23 * 3);
    });
    gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.quads().size(), 24u);
    const gui::RecordedQuad& busiest = r.quads()[urdu ? 0 : 23];
    EXPECT_TRUE(same_colour(busiest.background.color, view::palette_colour(11))) << "hour 23 at the reading end";
    EXPECT_FLOAT_EQ(busiest.bounds.height, 22);
  }
}

TEST(GoalsCharts, LabelsInBothLanguages) {
  EXPECT_EQ(goals::daily_goal_labels(false), (std::vector<std::string>{"None", "250", "500", "1,000", "2,000"}));
  EXPECT_EQ(goals::daily_goal_labels(true), (std::vector<std::string>{"کوئی نہیں", "۲۵۰", "۵۰۰", "۱ ہزار", "۲ ہزار"}));
  // Today's 7 is passed in apart from the records, which hold no entry for today. The first record
  // gives 60 - 10 = 50; the second fell from 80 to 20 and counts as 0.
  const auto days = goals::last_two_weeks(today, 7, {record("2025-02-22", 10, 60), record("2025-03-05", 80, 20)});
  EXPECT_EQ(days.front(), (goals::DayWords{today - 13, 50}));
  EXPECT_EQ(days[11], (goals::DayWords{today - 2, 0}));
  EXPECT_EQ(days.back(), (goals::DayWords{today, 7}));
  for (bool urdu : {false, true}) {
    InterfaceLanguage language(urdu);
    ViewHarness h([&] { return gui::row(goals::day_labels(days, urdu)); });
    gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.paragraphs().size(), 14u);
    // The labels are not reversed here, so the front one is 22 February in both languages.
    EXPECT_NE(r.paragraphs().front().text.find(urdu ? "۲۲" : "22"), std::string::npos);
    EXPECT_NE(r.paragraphs().back().text.find(urdu ? "۷" : "7"), std::string::npos);
    EXPECT_EQ(r.paragraphs().back().font.weight, ui::strong_setting("7", 10).font.weight) << "today in bold";
    EXPECT_NE(r.paragraphs().front().font.weight, ui::strong_setting("7", 10).font.weight);
  }
  ViewHarness buttons([] { return gui::row(goals::sprint_buttons(false)); });
  // The point lies on the first button, whose message asks for 15 minutes.
  buttons.click({20, 14});
  ASSERT_EQ(buttons.messages.size(), 1u);
  EXPECT_EQ(buttons.messages[0], Message(msg::StartSprint{15}));
}

}  // namespace
}  // namespace qirt
