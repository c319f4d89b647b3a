// The report's figures and which sections it shows, for scripts the tests make.

#include <gtest/gtest.h>

#include "app/files/serial.hpp"
#include "app/reports/summary.hpp"
#include "app/files/install_document.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/store/image.hpp"
#include "app/tests/support/fixture.hpp"

namespace qirt {
namespace {

// Checks the report's minutes, its printed number ranges, and the figures and sections worked out
// for a whole script. The first two are plain tables of input and result. The last test builds an
// app for each fixture, installs the script, adds a serial where one is wanted, and passes the
// resulting breakdown to both report_sections and report_figures. The document has to be complete
// before the breakdown is built, because both results are taken from it.
TEST(ReportSummary, MinutesCountAboutAPageAMinute) {
  struct Case {
    std::uint64_t words;
    float pages;
    std::uint32_t minutes;
  };
  // Pages round to the nearest minute: 2.49 gives 2 and 2.5 gives 3. With words and some page
  // length the result is at least 1, so 0.4 gives 1. No words, or a page count of zero or less,
  // gives 0.
  const Case cases[] = {{0, 3.0f, 0}, {10, 0.0f, 0}, {10, -1.0f, 0}, {10, 0.4f, 1},
                        {10, 2.5f, 3}, {10, 2.49f, 2}, {10, 120.0f, 120}};
  for (const Case& c : cases) EXPECT_EQ(report::reading_minutes(c.words, c.pages), c.minutes) << c.pages;
}

TEST(ReportSummary, NumberRangesMergeRunsOfConsecutiveNumbers) {
  struct Case {
    bool rtl;
    std::vector<std::uint64_t> numbers;
    const char* text;
  };
  // Two neighbours already make a range, as 7 and 8 do, while a lone 5 stays single. Thousands are
  // grouped, and right to left the digits and the comma change too.
  const Case cases[] = {
      {false, {1, 2, 3, 5, 7, 8}, "1\u20133, 5, 7\u20138"},
      {false, {4}, "4"},
      {false, {}, ""},
      {false, {999, 1000}, "999\u20131,000"},
      {true, {1, 2, 3, 5, 7, 8}, "\u06F1\u2013\u06F3\u060C \u06F5\u060C \u06F7\u2013\u06F8"},
  };
  for (const Case& c : cases) EXPECT_EQ(view::number_ranges(c.rtl, c.numbers), c.text);
}

struct Fixture {
  const char* name;
  std::string fountain;
  std::size_t episodes;  // 0: a single script
  bool blank;            // only blank blocks, a heading among them
  bool heading_note;
  // Compared as a whole, so a fixture has to state the sections that stay hidden as well as those
  // shown.
  report::ReportSections sections;
  std::uint64_t scenes, speaking_parts, places;
};

TEST(ReportSummary, SectionsFollowTheScriptsContent) {
  const Fixture fixtures[] = {
      {"one scene", "INT. ROOM - DAY\n", 0, false, false, {true, false, true, false, false, true}, 1, 0, 1},
      {"only blank blocks", "", 0, true, false, {false, false, false, false, false, false}, 0, 0, 0},
      {"serial of one", "INT. ROOM - DAY\n", 1, false, false, {true, false, true, false, false, true}, 1, 0, 1},
      {"serial of two, no text", "", 2, true, false, {false, true, false, false, false, false}, 0, 0, 0},
      {"speech and a note",
       "INT. ROOM - DAY\n\nAHMED\nHello there.\n\nEXT. سڑک - رات\n", 0, false, true,
       {true, false, true, true, true, true}, 2, 2, 2},
  };
  for (const Fixture& f : fixtures) {
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    Script script = fountain::parse(f.fountain);
    // A heading of two spaces must count neither as a scene nor as a place, so the expected
    // figures are 0.
    if (f.blank) script.blocks = {Block{BlockKind::SceneHeading, "  "}, Block{BlockKind::Action, ""}};
    if (f.heading_note) {  // bilingual: an Urdu speech in the second scene, a note on every heading
      script.blocks.push_back(Block{BlockKind::Character, "زارا"});
      script.blocks.push_back(Block{BlockKind::Dialogue, "سلام۔"});
      for (Block& block : script.blocks)
        if (block.kind == BlockKind::SceneHeading) block.note = "Shot at dusk";
    }
    main::install_opened_document(app, script, std::nullopt, std::nullopt);
    if (f.episodes > 0) {
      app.serial = serial::Serial{};
      // Starts at 1 because the installed script is itself an episode: a serial of two adds one
      // image, and a serial of one adds none and shows the same sections as a single script.
      for (std::size_t e = 1; e < f.episodes; ++e)
        app.serial->after.push_back(store::EpisodeImage::make(
            static_cast<std::int64_t>(e), store::episode_image(Script{}).value()));
    }
    const ReportData data = report::build_breakdown(app);
    EXPECT_EQ(report::report_sections(app, data), f.sections) << f.name;
    const report::ReportFigures figures = report::report_figures(app, data);
    EXPECT_EQ(figures.scenes, f.scenes) << f.name;
    EXPECT_EQ(figures.speaking_parts, f.speaking_parts) << f.name;
    EXPECT_EQ(figures.places, f.places) << f.name;
    EXPECT_EQ(figures.words, app.editor.script.word_count()) << f.name;
    // The fixtures with text are far shorter than a page, so the one minute minimum applies to
    // them.
    EXPECT_EQ(figures.minutes, figures.words == 0 ? 0u : 1u) << f.name;
    // A script without any words still counts as one page.
    EXPECT_EQ(figures.pages, 1u) << f.name;
  }
}

}  // namespace
}  // namespace qirt
