// Going to a character's next line, and the file name a new document suggests.

#include <gtest/gtest.h>

#include "app/editing/jumps.hpp"
#include "app/files/install_document.hpp"
#include "app/state/geometry.hpp"
#include "qirt/editor/caret.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

// Blocks: 0 heading, 1 action, 2 AHMED, 3 line, 4 ZARA, 5 line, 6 AHMED, 7 line.
constexpr const char* two_voices =
    "INT. TEA STALL - NIGHT\n\nSteam.\n\nAHMED\nOne more cup.\n\nZARA\nAlways one more.\n\nAHMED\nThen two.\n";

// The search starts after the caret's block and ignores case. From block 2, "ahmed" selects 6 and
// not the cue the caret is in; from 6 or 7 it wraps round to 2. ZARA has a single cue, so from
// block 4 the search comes back to 4 itself.
TEST(NextLineOf, SelectsTheNextCueAfterTheCaretWrappingToTheFirst) {
  struct Case {
    std::size_t caret_block;
    const char* name;
    std::optional<std::size_t> selected;  // none: nothing moves
  };
  const std::vector<Case> cases = {
      {0, "AHMED", 2}, {2, "ahmed", 6}, {5, "Ahmed", 6}, {6, "AHMED", 2}, {7, "AHMED", 2},
      {0, "zara", 4},  {4, "ZARA", 4},  {1, "SALEEM", std::nullopt},
  };
  testing::ManualClock clock;
  for (const auto& c : cases) {
    // A new app for each case, so one case's selection can't become the next one's starting point.
    App app = testing::app_with_script(clock, two_voices);
    editor::move_caret_to(app.editor, c.caret_block, 0, false);
    const Selection before = app.editor.selection();
    (void)main::go_to_next_line_of(app, c.name);
    if (!c.selected) {
      EXPECT_EQ(app.editor.selection(), before) << c.name;
      continue;
    }
    const auto& text = app.editor.script.blocks[*c.selected].text;
    EXPECT_EQ(app.editor.anchor, (TextPos{*c.selected, 0})) << c.name << " from " << c.caret_block;
    // The whole cue is selected, with the anchor at its start and the caret at its end.
    EXPECT_EQ(app.editor.caret, (TextPos{*c.selected, text.size()})) << c.name << " from " << c.caret_block;
  }
}

// The title comes first, then the stem of the file's path, then "Untitled".
TEST(SuggestedFileStem, TheDisplayNameMadeSafeForAFileName) {
  testing::ManualClock clock;
  App titled = testing::app_with_script(clock, "Title: Tea / Chai: Night?\n\nINT. ROOM - DAY\n");
  const std::string stem = main::suggested_file_stem(titled);
  EXPECT_TRUE(stem.starts_with("Tea")) << stem;
  // The title holds all three of these characters, and none may reach the file name.
  EXPECT_EQ(stem.find_first_of("/:?"), std::string::npos) << stem;
  // Without a title page the path decides: folder and extension go, while the space in the name
  // stays.
  App named = testing::app_with_script(clock, "INT. ROOM - DAY\n", "/tmp/drafts/second draft.fountain");
  EXPECT_EQ(main::suggested_file_stem(named), "second draft");
  App untitled = testing::app_with_script(clock, "INT. ROOM - DAY\n");
  EXPECT_EQ(main::suggested_file_stem(untitled), "Untitled");
}

}  // namespace
}  // namespace qirt
