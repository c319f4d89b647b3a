// The size-dependent decisions of the board, the pages and completion popup, and the scene rows.

#include <gtest/gtest.h>

#include <limits>

#include "app/view/responsive_layout.hpp"

namespace qirt::view {
namespace {

TEST(ResponsiveLayout, BoardColumnsByOfferedWidth) {
  struct Case { float width; BoardColumns board; } cases[] = {
      {300, {1, 248}}, {600, {2, 266}}, {2000, {8, 229.5f}}, {100, {1, 120}}, {std::numeric_limits<float>::quiet_NaN(), {1, 120}},
      {10000, {42, 221.238f}}};
  for (const Case& c : cases) {
    const BoardColumns got = board_columns(c.width);
    EXPECT_EQ(got.columns, c.board.columns) << c.width;
    EXPECT_NEAR(got.card_width, c.board.card_width, 0.01f) << c.width;
  }
}

TEST(ResponsiveLayout, PopupsStayInsideTheView) {
  EXPECT_FLOAT_EQ(pages_left_edge(1000, 816), 32 + 60);
  EXPECT_FLOAT_EQ(pages_left_edge(500, 816), 32);
  struct Popup { float width, popup, caret; bool rtl; float left; } popups[] = {
      {1000, 300, 400, false, 385},  // just before the caret
      {1000, 300, 950, false, 692},  // pulled in to end 8 before the edge
      {1000, 300, 400, true, 115},   // ends 15 past the caret
      {1000, 300, 100, true, 8},     // never left of 8
      {200, 300, 100, false, 8},     // no room at all
  };
  for (const Popup& p : popups) EXPECT_FLOAT_EQ(completion_popup_left(p.width, p.popup, p.caret, p.rtl), p.left) << p.caret;
}

TEST(ResponsiveLayout, SceneActionsReserveTheirButtons) {
  struct Case { std::uint64_t scene, scenes; float width; } cases[] = {{0, 5, 98}, {2, 5, 122}, {4, 5, 98}, {0, 1, 74}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(scene_actions_width(c.scene, c.scenes), c.width) << c.scene;
}

}  // namespace
}  // namespace qirt::view
