// The "This script" half of the settings panel: which rows show for the
// script as it stands, and the revision line's names and buttons.

#include <gtest/gtest.h>

#include "app/view/script_settings.hpp"
#include "app/view/settings_panel.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

gui::Point middle_of(const gui::RecordedParagraph& p) { return {p.ink.x + p.ink.width / 2, p.ink.y + p.ink.height / 2}; }

// The eight names repeat: level 9 is Blue again, and 255 is Salmon because (255 - 1) % 8 is 6, the
// seventh name. The button names the following level, but at 255 it still says Salmon, so the byte
// stays at its top value and doesn't wrap round to 0.
TEST(ScriptSettings, RevisionNamesFollowTheColourTable) {
  struct Case {
    std::uint8_t level;
    const char* line;
    const char* button;
  };
  const Case cases[] = {
      {1, "Blue revision", "Start Pink revision"},
      {8, "Cherry revision", "Start Blue revision"},
      {9, "Blue revision", "Start Pink revision"},
      {255, "Salmon revision", "Start Salmon revision"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(revision_level_name(c.level, false), c.line) << int(c.level);
    EXPECT_EQ(start_revision_label(c.level, false), c.button) << int(c.level);
  }
  EXPECT_EQ(start_revision_label(1, true), "گلابی ترمیم شروع کریں");
}

// The settings panel on "This script" over the short script, drawn.
struct Shown {
  // The app is built on the caller's clock, so each test declares the clock first and it outlives
  // this object.
  App app;
  explicit Shown(testing::ManualClock& clock) : app(testing::app_with_script(clock)) {
    app.settings_open = true;
    app.settings_tab = 0;
    // The same size is given to the harnesses below; change them together.
    app.pending_window_size = WindowSize{1200, 1400};
  }
};

TEST(ScriptSettings, RowsFollowTheScript) {
  testing::ManualClock clock;
  Shown s(clock);
  {
    // The untouched script comes first, to show that the optional rows are missing by default. The
    // block ends this harness before the script is changed.
    ViewHarness h([&s] { return view_settings_panel(s.app); }, {1200, 1400});
    gui::RecordingRenderer r = h.draw();
    EXPECT_NE(testing::paragraph_with(r, "Mark changes"), nullptr);
    EXPECT_EQ(testing::paragraph_with(r, "Start "), nullptr) << "no revision line at level 0";
    EXPECT_EQ(testing::paragraph_with(r, "Lock numbers"), nullptr) << "scene numbers are off";
    EXPECT_EQ(testing::paragraph_with(r, "Own words"), nullptr);
  }
  // Each of these three settings brings in its own row: the lock, the revision line and the note
  // about own words.
  s.app.editor.script.settings.scene_numbers = true;
  s.app.editor.script.settings.revision = 1;
  s.app.editor.script.vocabulary.set(false, Keyword::Interior, "INSIDE");
  ViewHarness h([&s] { return view_settings_panel(s.app); }, {1200, 1400});
  gui::RecordingRenderer r = h.draw();
  EXPECT_NE(testing::paragraph_with(r, "Lock numbers"), nullptr);
  EXPECT_NE(testing::paragraph_with(r, "Own words"), nullptr);
  EXPECT_NE(testing::paragraph_with(r, "Blue revision"), nullptr);
  const gui::RecordedParagraph* clear = testing::paragraph_with(r, "Clear marks");
  ASSERT_NE(clear, nullptr);
  // The press on the disabled button must leave the list empty, which also means that the single
  // message counted further down can only come from the start button.
  h.click(middle_of(*clear));
  EXPECT_TRUE(h.messages.empty()) << "no block carries a mark: Clear marks is disabled";
  const gui::RecordedParagraph* start = testing::paragraph_with(r, "Start Pink revision");
  ASSERT_NE(start, nullptr);
  h.click(middle_of(*start));
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0].tag(), MessageTag::NextRevision);
}

TEST(ScriptSettings, UrduMirrorsTheRevisionLine) {
  testing::InterfaceLanguage language(true);
  testing::ManualClock clock;
  Shown s(clock);
  s.app.ui_urdu = true;
  s.app.editor.script.settings.revision = 2;
  // One marked block is enough to enable the clear button, which the test above finds disabled
  // when no block has a mark.
  s.app.editor.script.blocks[0].revision = 2;
  ViewHarness h([&s] { return view_settings_panel(s.app); }, {1200, 1400});
  gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph* clear = testing::paragraph_with(r, "نشان ہٹائیں");
  const gui::RecordedParagraph* start = testing::paragraph_with(r, "ترمیم شروع کریں");
  ASSERT_NE(clear, nullptr);
  ASSERT_NE(start, nullptr);
  // In Urdu the line is mirrored, so the clear button stands to the left of the start button.
  EXPECT_LT(clear->ink.x, start->ink.x);
  h.click(middle_of(*clear));
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0].tag(), MessageTag::ClearRevisionMarks);
}

}  // namespace
}  // namespace qirt::view
