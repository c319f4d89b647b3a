// The guide's topics and their links.

#include <gtest/gtest.h>

#include "app/editing/help.hpp"
#include "app/state/messages/screens.hpp"
#include "qirt/core/lang.hpp"
#include "editing_fixture.hpp"

namespace qirt {
namespace {

using namespace testing;

// Checks the guide's table first and then its links. The table tests walk the sections and topics
// of help::guide_sections and compare them with fixed expectations. The link tests set the overlay
// flags by hand, send OpenGuideTopic through main::update and read the flags back along with
// visited_topics. That list grows as a test goes on, so later expectations in it depend on the
// messages sent before.
TEST(GuideTopics, TwentySixTopicsWithBodiesInBothLanguages) {
  std::size_t topics = 0;
  std::vector<std::string_view> keys;
  for (const GuideSection& section : help::guide_sections())
    for (const GuideTopic& t : section.topics) {
      ++topics;
      keys.push_back(t.key);
      EXPECT_FALSE(t.english_title.empty() || t.english_body.empty()) << t.key;
      EXPECT_EQ(lang::base_direction(t.urdu_title), BaseDirection::RightToLeft) << t.key;
      EXPECT_EQ(lang::base_direction(t.urdu_body), BaseDirection::RightToLeft) << t.key;
      EXPECT_TRUE(t.action.kind <= 74) << t.key;
    }
  for (const GuideSection& section : help::guide_sections())
    EXPECT_EQ(lang::base_direction(section.urdu_title), BaseDirection::RightToLeft) << section.english_title;
  EXPECT_EQ(help::guide_sections().size(), 5u);
  EXPECT_EQ(topics, help::guide_topic_count);
  // Sorting puts equal keys side by side, which adjacent_find needs to spot a duplicate across
  // sections.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "keys are unique";
}

TEST(GuideTopics, OnlyTopicsWithALinkCanBeTried) {
  std::vector<std::string_view> only_read;
  for (const GuideSection& section : help::guide_sections())
    for (const GuideTopic& t : section.topics)
      if (!help::can_try(t)) only_read.push_back(t.key);
  // The keys are collected in the guide's own order, so moving one of these topics past another
  // fails here, as does giving one a link.
  EXPECT_EQ(only_read, (std::vector<std::string_view>{"flow", "complete", "context", "style", "serials", "habits"}));
}

TEST(GuideTopics, FollowingALink) {
  ManualClock clock;
  App app = app_with_script(clock);
  app.guide_open = true;
  main::update(app, msg::OpenGuideTopic{"flow"});
  // A second visit to the same topic must not add a second entry.
  main::update(app, msg::OpenGuideTopic{"flow"});
  EXPECT_EQ(app.visited_topics, (std::vector<std::string>{"flow"}));
  EXPECT_TRUE(app.guide_open) << "a topic without a link leaves the guide open";
  main::update(app, msg::OpenGuideTopic{"find"});
  EXPECT_FALSE(app.guide_open);
  EXPECT_EQ(app.find_mode, 0u) << "the link opened the find bar";
  app.settings_open = true;
  // Tab 1 is set beforehand so that ending on tab 0 shows the link's own switch.
  app.settings_tab = 1;
  main::update(app, msg::OpenGuideTopic{"revisions"});
  EXPECT_TRUE(app.settings_open);
  EXPECT_EQ(app.settings_tab, 0u);
  main::update(app, msg::OpenGuideTopic{""});
  main::update(app, msg::OpenGuideTopic{"Flow"});
  // The three are flow, find and revisions. The capital in Flow is enough to make it an unknown
  // key.
  EXPECT_EQ(app.visited_topics.size(), 3u) << "unknown keys record nothing";
  app.guide_open = true;
  main::update(app, msg::OpenGuideTopic{"days"});
  EXPECT_FALSE(app.guide_open);
  EXPECT_EQ(app.visited_topics.back(), "days");
}

// Besides the command bar's "Check the script", the guide's topic of that
// name is the checks panel's way in: it closes the guide and opens the panel.
TEST(GuideTopics, TheChecksTopicOpensTheChecksPanel) {
  ManualClock clock;
  App app = app_with_script(clock);
  app.guide_open = true;
  main::update(app, msg::OpenGuideTopic{"checks"});
  EXPECT_FALSE(app.guide_open);
  EXPECT_TRUE(app.checks_open);
  EXPECT_EQ(app.visited_topics, (std::vector<std::string>{"checks"}));
}

}  // namespace
}  // namespace qirt
