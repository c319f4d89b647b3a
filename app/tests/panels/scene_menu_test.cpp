// The scene menu on the hovered scene row: which buttons it holds and in
// what order, what each sends, and that pressing one does not start a drag.

#include <gtest/gtest.h>

#include "app/panels/scene_list.hpp"
#include "app/panels/scene_menu.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/state/messages/structure.hpp"
#include "app/shell/update.hpp"
#include "qirt/gui/user_interface.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"

namespace qirt::view {
namespace {

// Finds the menu's buttons in the laid-out widgets, clicks them and compares the messages they
// send, first for the menu alone and then for the menu inside the scene list. In the list test the
// messages are also passed to update, so the colour picker's opening and closing can be seen in
// the App. The last test clicks the rows themselves. The script gives a first, a middle and a last
// scene, which are the positions that decide which move buttons appear.
const char* const three_scenes =
    "INT. HALL - DAY\n\nA hall.\n\nEXT. ROOF - NIGHT\n\nWind.\n\nINT. KITCHEN - DAY\n\nTea.\n";

std::vector<gui::InspectedWidget> menu_buttons(testing::ViewHarness& view) {
  std::vector<gui::InspectedWidget> out;
  // The buttons are recognised by kind and by their size of 22 by 22, so a change of that size has
  // to be made here too. Sorting by x puts them in the order seen on screen, whatever order the
  // widgets are inspected in.
  for (const gui::InspectedWidget& w : view.inspect())
    if (w.kind == "Button" && w.bounds.width == 22 && w.bounds.height == 22) out.push_back(w);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.bounds.x < b.bounds.x; });
  return out;
}

// The messages of the buttons from left to right.
std::vector<Message> pressed_left_to_right(testing::ViewHarness& view) {
  std::vector<Message> out;
  for (const gui::InspectedWidget& b : menu_buttons(view)) {
    // Cleared before each click, so that what is collected comes from this button alone. The click
    // lands at its centre, 11 in from each edge.
    view.messages.clear();
    view.click({b.bounds.x + 11, b.bounds.y + 11});
    for (const Message& m : view.messages)
      if (m.tag() != MessageTag::HoverSceneRow) out.push_back(m);
  }
  return out;
}

TEST(SceneMenu, ButtonsByPositionAndLanguage) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, three_scenes);
  struct Case {
    std::uint64_t scene, scenes;
    bool urdu;
    std::vector<Message> expected;  // left to right
  };
  // Reading aloud and moving go by the scene's position, while the colour menu and the note go by
  // its id, here 7. The two numbers differ on purpose, so a mix-up would show.
  const Message read = msg::ReadSceneAloud{1}, colour = msg::ToggleSceneMenu{7}, note = msg::OpenSceneNote{7};
  // The first scene lacks the move numbered 0, the last lacks the move numbered 1, and a lone
  // scene has neither. In Urdu the whole row is mirrored, so reading aloud comes last from the
  // left.
  const Case cases[] = {
      {1, 3, false, {read, colour, note, msg::MoveScene{1, 0}, msg::MoveScene{1, 1}}},
      {0, 3, false, {msg::ReadSceneAloud{0}, colour, note, msg::MoveScene{0, 1}}},
      {2, 3, false, {msg::ReadSceneAloud{2}, colour, note, msg::MoveScene{2, 0}}},
      {0, 1, false, {msg::ReadSceneAloud{0}, colour, note}},
      {1, 3, true, {msg::MoveScene{1, 1}, msg::MoveScene{1, 0}, note, colour, read}},
  };
  for (const Case& c : cases) {
    app.ui_urdu = c.urdu;
    testing::InterfaceLanguage language(c.urdu);
    testing::ViewHarness view([&] { return view_scene_menu(app.ui_urdu, c.scene, 7, std::nullopt, c.scenes); }, {300, 60});
    EXPECT_EQ(pressed_left_to_right(view), c.expected) << c.scene << " of " << c.scenes << (c.urdu ? " Urdu" : "");
  }
}

TEST(SceneMenu, HoveredRowOffersTheMenuAndItsPressStartsNoDrag) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, three_scenes);
  app.scene_list_scroll = {0, 600};
  testing::ViewHarness none([&] { return view_scene_list(app); }, {288, 600});
  EXPECT_TRUE(menu_buttons(none).empty()) << "no row under the pointer";

  app.hovered_scene_row = 1;
  testing::ViewHarness view([&] { return view_scene_list(app); }, {288, 600});
  const auto buttons = menu_buttons(view);
  ASSERT_EQ(buttons.size(), 5u);
  // Second from the left in the English order, after reading aloud.
  const gui::InspectedWidget colour = buttons[1];
  for (int time = 0; time < 2; ++time) {
    view.messages.clear();
    view.click({colour.bounds.x + 11, colour.bounds.y + 11});
    for (const Message& m : view.messages) {
      EXPECT_NE(m.tag(), MessageTag::PressSceneRow) << "a menu button is not a press on the row";
      // Passed on to update so that the second click meets the state the first one left.
      main::update(app, m);
    }
    app.hovered_scene_row = 1;  // the harness moves the pointer; the row stays the hovered one
    // The menu is remembered by scene id: the row at position 1 holds the scene with id 2.
    if (time == 0) EXPECT_EQ(app.scene_menu, std::optional<std::uint64_t>(2)) << "the picker opens";
    else EXPECT_FALSE(app.scene_menu) << "and the second press closes it";
  }
  EXPECT_FALSE(app.list_drag_moved);
}

TEST(SceneList, RowsSendTheirPositionFromZero) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, three_scenes);
  app.scene_list_scroll = {0, 600};
  testing::ViewHarness view([&] { return view_scene_list(app); }, {288, 600});
  for (const std::uint64_t row : {0u, 2u}) {
    view.messages.clear();
    // Rows are 54 apart and start at 4, and the click goes 25 into the row: y is 29 for row 0 and
    // 137 for row 2.
    view.click({40, 4 + static_cast<float>(row) * 54 + 25});
    std::vector<Message> presses;
    for (const Message& m : view.messages)
      if (m.tag() == MessageTag::PressSceneRow || m.tag() == MessageTag::HoverSceneRow) presses.push_back(m);
    ASSERT_FALSE(presses.empty()) << row;
    // Both messages must be among those sent, each with the row's position from zero; their order
    // is not checked.
    EXPECT_NE(std::find(presses.begin(), presses.end(), Message(msg::HoverSceneRow{row})), presses.end()) << row;
    EXPECT_NE(std::find(presses.begin(), presses.end(), Message(msg::PressSceneRow{row})), presses.end()) << row;
  }
}

}  // namespace
}  // namespace qirt::view
