// The versions panel: what stands in it for a file that keeps no versions,
// for a read-only one and for a list; days and times by the local rules of
// each version's own instant; the title in a serial; the name box.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "app/files/home_view.hpp"
#include "app/view/versions_panel_view.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// A time zone for as long as it lives.
struct TimeZone {
  std::optional<std::string> before;
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) before = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (before) ::setenv("TZ", before->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
};

constexpr const char* london = "GMT0BST,M3.5.0/1,M10.5.0";  // summer time from late March to late October
constexpr const char* karachi = "PKT-5";                      // five hours ahead, all year
constexpr std::int64_t july_15_noon = 1721044800;            // 2024-07-15 12:00 UTC

store::VersionInfo version(std::int64_t id, std::int64_t created, std::string label,
                           std::optional<std::uint32_t> words = std::nullopt,
                           store::VersionKind kind = store::VersionKind::Named) {
  return store::VersionInfo{id, created, std::move(label), kind, words};
}

struct VersionsView : ::testing::Test {
  testing::ManualClock clock;
  testing::TempFolder folder{"qirt-versions-view"};
  std::filesystem::path file = folder.path / "rain.qirt";
  App app = testing::app_with_script(clock);

  VersionsView() {
    std::ofstream(file) << "";
    app.path = file;
    app.pending_window_size = WindowSize{1000, 800};
    app.wall_clock.seconds = [] { return july_15_noon; };
    app.versions_panel.emplace();
  }
  gui::RecordingRenderer draw() {
    ViewHarness h([this] { return view_versions_panel(app); }, {1000, 800});
    return h.draw();
  }
};

TEST_F(VersionsView, AFileOutsideQirtExplainsAndOffersToSaveAsQirt) {
  app.path = folder.path / "rain.fountain";
  std::ofstream(*app.path) << "";
  app.versions_panel->push_back(version(1, july_15_noon, "Before the rewrite"));
  const gui::RecordingRenderer r = draw();
  EXPECT_TRUE(testing::paragraph_with(r, "Versions are kept inside a .qirt file"));
  EXPECT_TRUE(testing::paragraph_with(r, "Save as .qirt…"));
  EXPECT_FALSE(testing::paragraph_with(r, "Before the rewrite"));
  EXPECT_FALSE(testing::paragraph_with(r, "Save version"));
}

TEST_F(VersionsView, ReadOnlyFileOffersOnlyComparing) {
  app.versions_panel->push_back(version(1, july_15_noon - 60, "One"));
  app.versions_panel->push_back(version(2, july_15_noon - 120, "Two"));
  for (bool read_only : {false, true}) {
    app.versions_read_only = read_only;
    const gui::RecordingRenderer r = draw();
    EXPECT_EQ(testing::paragraph_with(r, "Save version") != nullptr, !read_only);
    EXPECT_EQ(testing::paragraph_with(r, "This file is read-only") != nullptr, read_only);
    EXPECT_EQ(testing::paragraph_with(r, "keeps the last 10") != nullptr, !read_only);
    // Named versions draw no kind icon: what is drawn is the row buttons.
    EXPECT_EQ(r.svgs().size(), read_only ? 2u : 8u) << read_only;
  }
}

TEST_F(VersionsView, AnEmptyListSaysHowToStart) {
  const gui::RecordingRenderer r = draw();
  EXPECT_TRUE(testing::paragraph_with(r, "No versions yet."));
  EXPECT_TRUE(testing::paragraph_with(r, "Save version"));
}

TEST(VersionDays, TheDayFollowsTheLocalZoneOfEachVersion) {
  TimeZone zone(karachi);
  struct Case {
    std::int64_t created;
    const char* caption;
  };
  // 18:30 and 19:30 UTC are one UTC day but 23:30 and 00:30 in Karachi.
  const Case cases[] = {
      {1709663400, "5 Mar"},
      {1709667000, "6 Mar"},
      {july_15_noon - 3600, "Today"},
      {july_15_noon - 86400, "Yesterday"},
      {july_15_noon - 3 * 86400, "3 days ago"},
  };
  for (const Case& c : cases) EXPECT_EQ(version_day_caption(false, c.created, july_15_noon), c.caption) << c.created;
}

TEST_F(VersionsView, VersionsOfOneLocalDayShareOneCaption) {
  TimeZone zone(karachi);
  app.versions_panel->push_back(version(4, 1709667000, "After midnight"));  // 00:30, 6 Mar
  app.versions_panel->push_back(version(3, 1709663400, "Late"));            // 23:30, 5 Mar
  app.versions_panel->push_back(version(2, 1709640000, "Noon"));            // 17:00, 5 Mar
  app.versions_panel->push_back(version(1, 1709632800, "Morning"));         // 15:00, 5 Mar
  const gui::RecordingRenderer r = draw();
  int fifth = 0, sixth = 0;
  for (const gui::RecordedParagraph& p : r.paragraphs()) {
    fifth += p.text == "5 Mar";
    sixth += p.text == "6 Mar";
  }
  EXPECT_EQ(fifth, 1);
  EXPECT_EQ(sixth, 1);
}

TEST(VersionDetails, TimeAgeAndLength) {
  TimeZone zone(london);
  struct Case {
    bool urdu;
    store::VersionInfo v;
    std::uint64_t words;
    const char* details;
  };
  const Case cases[] = {
      // Saved at 9:05 in winter: shown at 9:05 in summer, not an hour later.
      {false, version(1, 1705309500, "a"), 10, "9:05  ·  6 months ago"},
      // 8:05 UTC in summer is 9:05 in London.
      {false, version(2, 1721030700, "b", 120), 100, "9:05  ·  3 hours ago  ·  \u221220 words since"},
      {false, version(3, 1721030700, "c", 80), 100, "9:05  ·  3 hours ago  ·  +20 words since"},
      {false, version(4, 1721030700, "d", 100), 100, "9:05  ·  3 hours ago  ·  Same length as now"},
  };
  for (const Case& c : cases) EXPECT_EQ(version_details(c.urdu, c.v, c.words, july_15_noon), c.details) << c.v.id;
  const std::string urdu = version_details(true, version(5, 1721030700, "e"), 0, july_15_noon);
  EXPECT_EQ(urdu.substr(0, urdu.find("\u060C")), "۹:۰۵");
  // A creation time is read from the file as any 64-bit number: the oldest
  // is as many years ago as can be told, the newest just now.
  const std::string oldest = version_details(false, version(6, INT64_MIN, "f"), 0, july_15_noon);
  EXPECT_TRUE(oldest.ends_with("  ·  " + relative_age_label(false, 0, INT64_MAX))) << oldest;
  EXPECT_TRUE(oldest.ends_with(" years ago")) << oldest;
  const std::string newest = version_details(false, version(7, INT64_MAX, "g"), 0, july_15_noon);
  EXPECT_TRUE(newest.ends_with("  ·  just now")) << newest;
}

TEST_F(VersionsView, TheTitleNamesTheEpisodeOnlyInASerialOfSeveral) {
  EXPECT_EQ(versions_title(app), "Versions");
  app.serial.emplace();
  EXPECT_EQ(versions_title(app), "Versions");
  app.serial->before.push_back(store::EpisodeImage::make(1, {}));
  app.serial->after.push_back(store::EpisodeImage::make(3, {}));
  EXPECT_EQ(versions_title(app), "Versions  ·  Episode 2");
  app.ui_urdu = true;
  const std::string urdu = versions_title(app);
  EXPECT_EQ(urdu.substr(0, urdu.find("\u060C ")), "نسخے");
}

TEST_F(VersionsView, TheNameBoxReplacesItsRowsNameAndButtons) {
  app.versions_panel->push_back(version(1, july_15_noon - 60, "One"));
  app.versions_panel->push_back(version(2, july_15_noon - 120, "Two"));
  app.version_rename_id = 2;
  app.version_rename_text = "Second draft";
  ViewHarness h([this] { return view_versions_panel(app); }, {1000, 800});
  EXPECT_EQ(h.focusable_ids(), std::vector<std::string>{"version-name"});
  const gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(testing::paragraph_with(r, "One"));
  EXPECT_FALSE(testing::paragraph_with(r, "Two"));
  EXPECT_EQ(r.svgs().size(), 4u);  // only the other row keeps its buttons
}

TEST_F(VersionsView, UrduPanelStandsAtTheLeft) {
  app.versions_panel->push_back(version(1, july_15_noon - 60, "One"));
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    app.ui_urdu = urdu;
    ViewHarness h([this] { return view_versions_panel(app); }, {1000, 800});
    const gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* title = testing::paragraph_with(r, urdu ? "نسخے" : "Versions");
    ASSERT_TRUE(title);
    if (urdu) {
      EXPECT_LT(title->origin.x, 400);
    } else {
      EXPECT_GT(title->origin.x, 1000 - 412);
    }
  }
}

}  // namespace
}  // namespace qirt::view
