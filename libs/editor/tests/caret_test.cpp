#include "qirt/editor/caret.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

namespace qirt::editor {
namespace {

using testing::action;

constexpr Emphasis B{true, false, false};

TEST(Caret, JumpsAndSelectionsClampAndOrder) {
  testing::ManualClock clock;
  Editor e = testing::editor_with({action("one"), action("two"), action("é!")}, clock);
  move_caret_to(e, 7, 5, false);
  EXPECT_EQ(e.caret, (TextPos{2, 3}));
  move_caret_to(e, 2, 1, false);  // inside the two-byte é
  EXPECT_EQ(e.caret, (TextPos{2, 0}));
  move_caret_to_script_edge(e, true, false);
  EXPECT_EQ(e.caret, (TextPos{2, 3}));
  move_caret_to_script_edge(e, false, true);
  EXPECT_EQ(e.caret, (TextPos{0, 0}));
  EXPECT_EQ(e.anchor, (TextPos{2, 3})) << "extending keeps the anchor";

  e.sticky_x = 42;
  e.pending_style = B;
  select_range_in_block(e, 9, 1, 2);
  EXPECT_EQ(e.anchor, (TextPos{2, 0}));
  EXPECT_EQ(e.caret, (TextPos{2, 2}));
  EXPECT_FALSE(e.pending_style);
  EXPECT_EQ(e.sticky_x, 42.0f) << "selections leave the remembered column";
  select_all(e);
  EXPECT_EQ(e.anchor, (TextPos{0, 0}));
  EXPECT_EQ(e.caret, (TextPos{2, 3}));
  set_selection(e, 1, 99, 0, 1);
  EXPECT_EQ(e.anchor, (TextPos{1, 3}));
  EXPECT_EQ(e.caret, (TextPos{0, 1}));

  EXPECT_EQ(selection_start({4, 0}, {2, 9}), (TextPos{2, 9}));
  EXPECT_EQ(selection_end({4, 0}, {2, 9}), (TextPos{4, 0}));
  EXPECT_EQ(selection_start({1, 1}, {1, 1}), (TextPos{1, 1}));
}

}  // namespace
}  // namespace qirt::editor
