// Replace-all through the find bar keeps the words it adds out of today's
// writing and out of a running sprint.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/reports/goals.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/find.hpp"
#include "app/tests/reports/goals_fixture.hpp"
#include "app/tests/support/fixture.hpp"

namespace qirt {
namespace {

using testing::march_7;

// The tally and the sprint are both started before the replacement, so either would show the added
// words if it counted them.
TEST(ReplaceAllTally, WordsReplacedInAreNotWordsWritten) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "INT. ROOM - DAY\n\nword word word\n");
  // The clock stands ten hours past march_7, which is why hours[10] is the entry read at the end.
  app.wall_clock = {[] { return march_7 + 10 * 3600; }, [] { return std::int64_t{0}; }};
  goals::tally_words_this_hour(app);
  goals::start_sprint(app, 15);
  const std::int64_t today_before = goals::words_today(app);
  const std::int64_t sprint_start = app.sprint->start_words;
  const std::int64_t total_before = goals::total_words(app);
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += i ? " many" : "many";
  main::update(app, msg::OpenFind{1});
  main::update(app, msg::FindQueryChanged{"word"});
  // All three matches give way to 100 words each: 300 in, 3 out, a net gain of 297.
  main::update(app, msg::ReplaceTextChanged{hundred});
  main::update(app, MessageTag::ReplaceAll);
  EXPECT_EQ(goals::total_words(app), total_before + 297) << "3 words became 300";
  EXPECT_EQ(goals::words_today(app), today_before);
  // The sprint's start moves up by the same 297 as the total, so their difference, the sprint's
  // own count, stays at zero.
  EXPECT_EQ(app.sprint->start_words, sprint_start + 297);
  EXPECT_NE(goals::sprint_status(app).find("0 words"), std::string::npos);
  goals::tally_words_this_hour(app);
  EXPECT_EQ(app.editor.script.writing.back().hours[10], 0u) << "no credit for the hour either";
}

}  // namespace
}  // namespace qirt
