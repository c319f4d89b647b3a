// The note panels' direction follows the note's own text on every pass.

#include <gtest/gtest.h>

#include "app/panels/note_area.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"
#include "app/ui/script_text.hpp"
#include "app/view/icons.hpp"

namespace qirt::view {
namespace {

// Checks which way a note reads, over a table of texts and interface languages, and then draws a
// whole note panel to see that the texts put into its spec arrive on screen.
TEST(NoteArea, DirectionFromTheNotesOwnText) {
  struct Case {
    const char* text;
    bool urdu_ui, rtl;
  };
  // The first letters decide whatever the interface language, and digits before them are passed
  // over, so 12 scenes reads left to right in Urdu too. A text with no letters, such as 12 - 4 or
  // an empty one, follows the interface.
  const Case cases[] = {
      {"", true, true},          {"", false, false},         {"منظر", false, true}, {"12 scenes", true, false},
      {"12 - 4", true, true},    {"12 - 4", false, false},   {"Rain", true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(note_reads_rtl(c.text, c.urdu_ui), c.rtl) << c.text << " " << c.urdu_ui;
}

TEST(NoteArea, ShowsTitleHintAndTheExtraElement) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  testing::ViewHarness h(
      [&app] {
        NotePanelSpec spec;
        spec.title = "INT. TEA STALL - NIGHT";
        spec.content = std::make_shared<gui::TextEditorContent>();
        spec.widget_id = "scene-note";
        spec.placeholder = "Anything to remember";
        spec.hint = "Notes never print.";
        spec.extra = ui::label("Story day", 12.0f, palette_colour(8), false);
        return view_note_area(app, std::move(spec));
      },
      {1280, 800});
  const gui::RecordingRenderer r = h.draw();
  // The title, the hint and the caller's own extra element must all be drawn; the pointer is null
  // when a text is missing.
  for (const char* text : {"INT. TEA STALL - NIGHT", "Notes never print.", "Story day"})
    EXPECT_NE(testing::paragraph_with(r, text), nullptr) << text;
}

}  // namespace
}  // namespace qirt::view
