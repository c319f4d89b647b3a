// The boards laid out by their offered width: the open script's board keeps
// its column count in the state, and a serial's board shows every episode's
// scenes under its heading, the open scene marked, a press opening the scene
// in its episode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/files/serial_summary.hpp"
#include "app/state/messages/screens.hpp"
#include "app/tests/serial/serial_fixture.hpp"
#include "app/tests/view/view_harness.hpp"
#include "app/view/board_bodies.hpp"

namespace qirt {
namespace {

using testing::InterfaceLanguage;
using testing::ViewHarness;

struct SerialBoard : testing::SerialTest {};

TEST_F(SerialBoard, TheBoardKeepsItsColumnsForTheWidthItGets) {
  make_serial(1);
  struct Case { float width; std::uint64_t columns; } cases[] = {{300, 1}, {600, 2}, {2000, 8}};
  for (const Case& c : cases) {
    ViewHarness h([&] { return view::board_columns_view({&app, {1.0f}, false}, c.width); }, {2000, 600});
    EXPECT_EQ(app.board_columns, c.columns) << c.width;
    ViewHarness serial([&] { return view::serial_board_view({&app, {}, false}, c.width); }, {2000, 600});
    EXPECT_EQ(app.board_columns, c.columns) << "the serial board uses the same rule: " << c.width;
  }
}

TEST_F(SerialBoard, EveryEpisodeUnderItsHeadingAndAPressOpensTheScene) {
  make_serial(3);  // the third episode is open
  (void)serial::go_to_episode_offset(app, -1);  // now the second
  ASSERT_EQ(position(), 1u);
  for (bool urdu : {false, true}) {
    InterfaceLanguage language(urdu);
    app.ui_urdu = urdu;
    const auto stored = serial::collect_episodes(app);
    const view::SerialBoardInput input{&app, &stored, urdu};
    ASSERT_EQ(input.stored->size(), 2u);
    ViewHarness h([&] { return view::serial_board_view(input, 600); }, {600, 1200});
    if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
      testing::render([&] { return view::serial_board_view(input, 900); }, {900, 900},
                      std::filesystem::path(dir) / (urdu ? "serial-board-urdu.png" : "serial-board.png"));
    const gui::RecordingRenderer r = h.draw();
    const char* headings[] = {urdu ? "قسط ۱" : "Episode 1", urdu ? "قسط ۲" : "Episode 2", urdu ? "قسط ۳" : "Episode 3"};
    std::vector<const gui::RecordedParagraph*> found;
    for (const char* heading : headings) {
      found.push_back(testing::paragraph_with(r, heading));
      ASSERT_TRUE(found.back()) << heading;
    }
    EXPECT_LT(found[0]->origin.y, found[1]->origin.y);
    EXPECT_LT(found[1]->origin.y, found[2]->origin.y) << "episodes in serial order";
    EXPECT_TRUE(testing::paragraph_with(r, urdu ? "، " : "  ·  ")) << "label and scene count";
    // The heading at the reading side of the 2 × (266 + 16) + 16 = 580 wide column.
    if (urdu) {
      EXPECT_GT(found[0]->origin.x, 300);
    } else {
      EXPECT_LT(found[0]->origin.x, 60);
    }
    const gui::RecordedParagraph* room3 = testing::paragraph_with(r, "ROOM 3");
    ASSERT_TRUE(room3);
    h.click({room3->origin.x + 4, room3->origin.y + 4});
    ASSERT_FALSE(h.messages.empty());
    EXPECT_EQ(h.messages.back(), Message(msg::GoToEpisodeScene{2, 0}));
  }
}

}  // namespace
}  // namespace qirt
