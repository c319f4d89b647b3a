// The export panel: the running time it quotes, and which sections and
// labels follow the chosen format and the kind of script.

#include <gtest/gtest.h>

#include <limits>

#include "app/view/export_panel_view.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

TEST(Export, MinutesOnlyForAScriptWithWordsAndPages) {
  struct Case {
    std::uint64_t words;
    float pages;
    std::optional<std::uint32_t> minutes;
  };
  // Halves round up (2.5 gives 3, 2.49 gives 2) and a short script still counts as 1 minute. A
  // huge page count is capped at the largest 32-bit value, because converting an out-of-range
  // float to an integer is undefined in C++. NaN gives no time at all.
  const Case cases[] = {
      {0, 2.5f, std::nullopt}, {10, 0, std::nullopt},          {10, 0.4f, 1u},
      {10, 2.5f, 3u},          {10, 2.49f, 2u},                {10, 1e12f, std::numeric_limits<std::uint32_t>::max()},
      {10, std::numeric_limits<float>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(export_minutes(c.words, c.pages), c.minutes) << c.words << " " << c.pages;
}

TEST(Export, SectionsFollowTheFormat) {
  struct Case {
    std::uint8_t format;
    bool urdu;
    const char* button;
    bool pdf_sections;
  };
  const Case cases[] = {
      {0, false, "Export PDF", true},
      {1, false, "Export Word", false},
      {1, true, "ورڈ برآمد کریں", false},
  };
  for (const Case& c : cases) {
    // Set before the harness is made, since its constructor already builds and lays out the panel.
    // The `app` fields below must be filled in by then for the same reason.
    testing::InterfaceLanguage language(c.urdu);
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    app.ui_urdu = c.urdu;
    app.export_open = true;
    app.export_format = c.format;
    app.pending_window_size = WindowSize{1200, 1200};
    ViewHarness h([&app] { return view_export_panel(app); }, {1200, 1200});
    gui::RecordingRenderer r = h.draw();
    EXPECT_NE(testing::paragraph_with(r, c.button), nullptr) << c.button;
    // Comparing presence with the flag checks both directions: the watermark and "No one" texts
    // must appear for PDF and must be gone for Word.
    EXPECT_EQ(testing::paragraph_with(r, c.urdu ? "واٹر مارک" : "Watermark") != nullptr, c.pdf_sections) << c.button;
    EXPECT_EQ(testing::paragraph_with(r, c.urdu ? "کوئی نہیں" : "No one") != nullptr, c.pdf_sections) << c.button;
    EXPECT_EQ(testing::paragraph_with(r, c.urdu ? "یہ قسط" : "This episode"), nullptr) << "a single script";
  }
}

}  // namespace
}  // namespace qirt::view
