// The checks panel: findings grouped under their scenes, the two-spellings
// button, the count and the empty state, mirrored for Urdu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/files/install_document.hpp"
#include "qirt/formats/fountain.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/screens.hpp"
#include "app/view/checks_panel.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// 0 a cue before any heading; 2 a heading without a time, of an empty scene
// (two findings); 4 a parenthetical with no line; 5 a blank heading; 6-11
// two spellings of one name, the rarer spoken first.
Script flagged_script() {
  using K = BlockKind;
  // The number in front of each entry above is its position in this list, and the tests below rely
  // on it: the kitchen heading has to stay block 2. Insert new blocks at the end, or those
  // expectations shift.
  Script s;
  // SALMA has two cues and SALIMA one, and SALIMA comes first. A rule that kept whichever spelling
  // appeared first would therefore give the wrong answer in the alias test.
  s.blocks = {Block::make(K::Character, "AHMED"),        Block::make(K::Action, "Rain."),
              Block::make(K::SceneHeading, "INT. KITCHEN"), Block::make(K::SceneHeading, "EXT. ROOF - NIGHT"),
              Block::make(K::Parenthetical, "(softly)"),    Block::make(K::SceneHeading, "  "),
              Block::make(K::Character, "SALIMA"),          Block::make(K::Dialogue, "Here."),
              Block::make(K::Character, "SALMA"),           Block::make(K::Dialogue, "There."),
              Block::make(K::Character, "SALMA"),           Block::make(K::Dialogue, "And here.")};
  return s;
}

// A fresh app for each test, with the flagged script loaded and the panel open. The clock is
// declared before the app because members are built in that order and the app is made from the
// clock.
struct ChecksView : ::testing::Test {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  ChecksView() {
    // Loading goes through the same function as an opened document, so any state it sets up beside
    // the script is in place before the panel is built.
    main::install_opened_document(app, flagged_script(), std::nullopt, std::nullopt);
    app.checks_open = true;
    // This matches the area given to each harness below, so the app's idea of the window and the
    // drawn area agree.
    app.pending_window_size = WindowSize{1000, 900};
  }
};

TEST(SceneStart, TheLastHeadingAtOrBeforeTheBlock) {
  // The starts are block numbers in ascending order, not scene numbers.
  const std::vector<std::size_t> starts = {2, 3, 4};
  struct Case {
    std::size_t block;
    std::optional<std::size_t> start;
  };
  // Blocks 0 and 1 lie before the first start, so they have none. A block that is itself a start
  // belongs to its own scene (3 gives 3), and block 9, past the last start, still belongs to 4.
  const Case cases[] = {{0, std::nullopt}, {1, std::nullopt}, {2, 2}, {3, 3}, {4, 4}, {9, 4}};
  for (const Case& c : cases) EXPECT_EQ(scene_start_of(starts, c.block), c.start) << c.block;
  // With no headings at all, no block has a scene, whatever its number.
  EXPECT_EQ(scene_start_of({}, 5), std::nullopt);
}

TEST_F(ChecksView, FindingsStandUnderTheirScenesInBlockOrder) {
  const std::vector<Finding> findings = script_findings(app);
  std::vector<std::size_t> blocks;
  for (const Finding& f : findings) blocks.push_back(f.block());
  // Equal neighbours pass this check, which is needed because the kitchen heading gives two
  // findings with the same block number.
  EXPECT_TRUE(std::is_sorted(blocks.begin(), blocks.end()));

  ViewHarness h([this] { return view_checks_panel(app); }, {1000, 900});
  const gui::RecordingRenderer r = h.draw();
  int without_heading = 0, kitchen = 0;
  for (const gui::RecordedParagraph& p : r.paragraphs()) {
    // Each comparison adds 1 when it is true, so these are exact counts of drawn paragraphs. A
    // single lookup could not tell one group from two.
    without_heading += p.text == "Scene without a heading";
    kitchen += p.text == "INT. KITCHEN";
  }
  // Before the first heading, and under the blank one: two groups of that name.
  EXPECT_EQ(without_heading, 2);
  EXPECT_EQ(kitchen, 1) << "its two findings share one heading row";
  // The expected total is taken from the findings themselves, so adding a rule that flags this
  // script does not break the line.
  EXPECT_TRUE(testing::paragraph_with(r, std::to_string(findings.size())));
  EXPECT_TRUE(testing::paragraph_with(r, "Gentle warnings"));
}

TEST_F(ChecksView, ARowGoesToItsBlockAndTwoSpellingsBecomeOneCharacter) {
  ViewHarness h([this] { return view_checks_panel(app); }, {1000, 900});
  const gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph* same = testing::paragraph_with(r, "Same character");
  ASSERT_TRUE(same);
  // Four pixels in from the start of the label is inside the button, wherever the layout puts it.
  h.click({same->origin.x + 4, same->origin.y + 4});
  ASSERT_FALSE(h.messages.empty());
  const auto* link = h.messages.front().get<msg::AddCharacterAlias>();
  ASSERT_TRUE(link);
  // The commoner spelling is kept as the character and the rarer one becomes its alias.
  EXPECT_EQ(link->character, "SALMA");
  EXPECT_EQ(link->alias, "SALIMA");

  const gui::RecordedParagraph* kitchen = testing::paragraph_with(r, "INT. KITCHEN");
  ASSERT_TRUE(kitchen);
  // The click on the button has already left a message, and the size check below must count the
  // row's alone. The app is not updated in between, so the positions recorded in r still hold.
  h.messages.clear();
  h.click({kitchen->origin.x + 20, kitchen->origin.y + kitchen->ink.height + 16});  // the row under it
  ASSERT_EQ(h.messages.size(), 1u);
  const auto* go = h.messages[0].get<msg::GoToFinding>();
  ASSERT_TRUE(go);
  // Both findings of this group sit on block 2, so the result does not depend on which of them
  // comes first.
  EXPECT_EQ(go->block, 2u);
}

TEST_F(ChecksView, AScriptWithoutFindingsSaysSoAndCountsZero) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    // This replaces the fixture's flagged script with one scene that has a place, a time and an
    // action line, which gives the checks nothing to report.
    main::install_opened_document(app, fountain::parse("INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n"), std::nullopt,
                                  std::nullopt);
    app.ui_urdu = urdu;
    // If a new check flagged this script, the test would stop here instead of failing later on the
    // missing empty-state text.
    ASSERT_TRUE(script_findings(app).empty());
    ViewHarness h([this] { return view_checks_panel(app); }, {1000, 900});
    const gui::RecordingRenderer r = h.draw();
    EXPECT_TRUE(testing::paragraph_with(r, urdu ? "کچھ قابلِ توجہ نہیں۔" : "Nothing to flag."));
    // The zero follows the interface language too: Urdu shows its own digit, not the Latin one.
    EXPECT_TRUE(testing::paragraph_with(r, urdu ? "۰" : "0"));
  }
}

TEST_F(ChecksView, UrduMirrorsTheRowsAndThePanel) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    app.ui_urdu = urdu;
    ViewHarness h([this] { return view_checks_panel(app); }, {1000, 900});
    const gui::RecordingRenderer r = h.draw();
    // The heading is script text and stays the same in both languages, while the button's label is
    // translated. That is why only the second search depends on the language.
    const gui::RecordedParagraph* heading = testing::paragraph_with(r, "EXT. ROOF - NIGHT");
    const gui::RecordedParagraph* same = testing::paragraph_with(r, urdu ? "یہی کردار" : "Same character");
    ASSERT_TRUE(heading && same);
    if (urdu) {
      // The panel is taken as 432 wide. In Urdu it stands at the left edge of the window, so its
      // button must start before 432.
      EXPECT_LT(same->origin.x, 432);
      EXPECT_GT(heading->origin.x, 200) << "the heading at the right of its row";
    } else {
      // In English the panel's left edge is at 1000 - 432 = 568, and the heading must start
      // between 568 and 648, near the left of its row.
      EXPECT_GT(heading->origin.x, 1000 - 432);
      EXPECT_LT(heading->origin.x, 1000 - 432 + 80);
    }
    // Pictures are written only when this variable names a folder. They are for looking at, and no
    // expectation depends on them.
    if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
      testing::render([this] { return view_checks_panel(app); }, {1000, 900},
                      std::filesystem::path(dir) / (urdu ? "checks-findings-ur.png" : "checks-findings-en.png"));
  }
}

}  // namespace
}  // namespace qirt::view
