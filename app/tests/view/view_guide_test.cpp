// The guide sheet: the chapter shown, the progress counts and each topic's
// button and marker.

#include <gtest/gtest.h>

#include "app/view/guide_sheet.hpp"
#include "app/editing/help.hpp"
#include "qirt/core/lang.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

TEST(GuideSheet, ChapterAndProgressCountOnlyTheGuidesOwnTopics) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.guide_open = true;
  app.guide_chapter = 7;
  EXPECT_EQ(shown_guide_chapter(app), 4u);
  app.visited_topics = {"flow", "urdu", "not-a-topic", "shortcuts"};
  EXPECT_EQ(tried_topic_count(app), 3u);
  EXPECT_EQ(printable_keys({"⌥⌘R", "⇧⌘B", "↩"}), "Ctrl ⌥R  Ctrl ⇧B  ↩");
}

TEST(GuideSheet, ButtonsFollowWhetherATopicWasTried) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.guide_open = true;
  app.guide_chapter = 0;
  app.viewport_height = 2000;
  // "flow" has nothing to try and is understood; "urdu" can be tried and was.
  app.visited_topics = {"flow", "urdu"};
  ViewHarness h([&app] { return view_guide_sheet(app); }, {1200, 2100});
  gui::RecordingRenderer r = h.draw();
  std::size_t tried = 0, try_it = 0, got_it = 0;
  for (const gui::RecordedParagraph& p : r.paragraphs()) {

    tried += p.text == "Tried";
    try_it += p.text == "Try it";
    got_it += p.text == "Got it";
  }
  EXPECT_EQ(tried, 2u);
  EXPECT_EQ(try_it, 2u) << "urdu (tried) and drama_form";
  EXPECT_EQ(got_it, 3u) << "complete, context and style";
  EXPECT_NE(testing::paragraph_with(r, "2 of 26 tried"), nullptr);
  EXPECT_NE(testing::paragraph_with(r, "Shape the story"), nullptr) << "the next chapter's button";
}

// The topics name this platform's keys in their text as in their key caps:
// the command key is Ctrl, in English and in Urdu.
TEST(GuideSheet, TopicsNameThisPlatformsKeys) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    app.ui_urdu = urdu;
    app.guide_open = true;
    app.guide_chapter = 0;
    app.viewport_height = 2000;
    ViewHarness h([&app] { return view_guide_sheet(app); }, {1200, 2100});
    gui::RecordingRenderer r = h.draw();
    EXPECT_NE(testing::paragraph_with(r, urdu ? "\u2066Ctrl K\u2069" : "(Ctrl K, Insert a commercial break)"), nullptr)
        << urdu;
    EXPECT_NE(testing::paragraph_with(r, "Ctrl ⇧U"), nullptr) << "a topic's key caps";
    for (const gui::RecordedParagraph& p : r.paragraphs())
      EXPECT_EQ(p.text.find("\u2318"), std::string::npos) << p.text;
  }
}

}  // namespace
}  // namespace qirt::view
