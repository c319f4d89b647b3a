// The read-through card in each state, the picker and the chooser, in both
// interface languages and the three looks: every text's ink stays inside its
// clip, and with QIRT_VIEW_PNG set to a folder the frames are written there.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/readthrough/chooser.hpp"
#include "app/readthrough/panel.hpp"
#include "app/readthrough/picker.hpp"
#include "app/ui/theme.hpp"
#include "app/view/view.hpp"
#include "panel_support.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt {
namespace {

// One palette to draw in: the variant goes to set_palette_variant, and the name becomes part of
// the file name of each frame written.
struct Look {
  theme::Variant variant;
  const char* name;
};

// Prepares a session at block 0 whose range is the whole first scene, [0, scene_end), then changes
// what the named state needs. "ready" matches none of the branches, so the prepared status stands.
// "picker" also leaves the status alone and only opens the picker over the ready card.
void setup(testing::PanelState& s, const std::string& state) {
  ReadingSession& session = s.prepare(0);
  session.range_start = 0;
  session.range_end = session.scene_end;
  if (state == "playing") session.status = ReadingStatus::playing(3);
  if (state == "finished") session.status.kind = ReadingStatus::Kind::Finished;
  if (state == "failed") session.status = ReadingStatus::failed(ElevenError{ElevenError::Kind::PaidPlanRequired, ""}, 2);
  if (state == "picker") {
    Voice warm = testing::account_voice("v4", "Hina", "https://127.0.0.1/hina.mp3");
    warm.gender = "female";
    warm.descriptive = "warm";
    warm.accent = "pakistani";
    // PanelState has already loaded three voices, so this one is appended as a fourth. It is the
    // one given a gender, a style and an accent here, which puts labelled text in the picker to be
    // measured.
    s.app.readthrough.account_voices.value.push_back(warm);
    s.app.readthrough.voice_picker = VoicePicker{VoicePicker::Kind::Character, "ZARA"};
  }
}

// Three looks, two languages and five states give 30 frames, each from a fresh PanelState so that
// nothing set for one state carries over to the next.
TEST(ReadThroughGallery, TextInkStaysInsideItsClipInEveryLookAndLanguage) {
  const Look looks[] = {{theme::Variant::Light, "light"}, {theme::Variant::Dark, "dark"}, {theme::Variant::Sepia, "sepia"}};
  const char* states[] = {"ready", "playing", "finished", "failed", "picker"};
  const char* dir = std::getenv("QIRT_VIEW_PNG");
  for (const Look& look : looks) {
    theme::set_palette_variant(static_cast<std::uint8_t>(look.variant));
    for (bool urdu : {false, true}) {
      testing::InterfaceLanguage language(urdu);
      for (const char* state : states) {
        testing::PanelState s;
        s.app.ui_urdu = urdu;
        setup(s, state);
        testing::ViewHarness h(s.panel(), {900, 900});
        gui::RecordingRenderer r = h.draw();
        // An empty frame would pass the loop below without checking anything, so at least six
        // texts are required first.
        EXPECT_GT(r.paragraphs().size(), 5u) << state;
        for (const gui::RecordedParagraph& p : r.paragraphs()) {
          // Half a pixel of overhang is allowed on each side: with a clip starting at 100, ink at
          // 99.6 passes and ink at 99.4 fails.
          EXPECT_GE(p.ink.x, p.clip.x - 0.5f) << state << " " << p.text;
          EXPECT_LE(p.ink.right(), p.clip.right() + 0.5f) << state << " " << p.text;
          EXPECT_GE(p.ink.y, p.clip.y - 0.5f) << state << " " << p.text;
          EXPECT_LE(p.ink.bottom(), p.clip.bottom() + 0.5f) << state << " " << p.text;
        }
        // Light is written in all five states, the other looks only when ready: 10 + 2 + 2 = 14
        // card frames over both languages. The state is wrapped in std::string because comparing
        // two char pointers would compare addresses, not text.
        if (dir && (look.variant == theme::Variant::Light || std::string(state) == "ready")) {
          testing::render(s.panel(), {900, 900},
                          std::filesystem::path(dir) /
                              (std::string("readthrough-") + state + "-" + look.name + (urdu ? "-ur" : "-en") + ".png"));
        }
      }
      // The chooser and the key prompt are only rendered to an image, once per language, and
      // nothing is asserted about them.
      if (dir && look.variant == theme::Variant::Light) {
        testing::PanelState s;
        s.app.ui_urdu = urdu;
        testing::render(
            [&] {
              gui::Flex column = gui::column(readthrough::narrator_voice_picker_view(s.app, std::nullopt, std::nullopt),
                                             readthrough::key_prompt_view(urdu, true));
              column.spacing(12.0f).padding(20.0f);
              return gui::Element(std::move(column));
            },
            {600, 300}, std::filesystem::path(dir) / (std::string("readthrough-chooser") + (urdu ? "-ur" : "-en") + ".png"));
      }
    }
  }
  // The palette outlives the test, so it goes back to variant 0 before other tests in the same
  // process draw.
  theme::set_palette_variant(0);
}

TEST(ReadThroughGallery, TheCardFloatsOverThePagesOfTheWindow) {
  const char* dir = std::getenv("QIRT_VIEW_PNG");
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::PanelState s;
    s.app.ui_urdu = urdu;
    // Kept equal to the width the harness draws at, so the app lays itself out for the same
    // window.
    s.app.window_width = 1400.0f;
    ReadingSession& session = s.prepare(0);
    session.range_start = 0;
    session.range_end = session.scene_end;
    session.status = ReadingStatus::playing(2);
    testing::ViewHarness h([&] { return view::view(s.app); }, {1400, 900});
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* title = testing::paragraph_with(r, urdu ? "پڑھ کر سنائیں" : "Read aloud");
    ASSERT_TRUE(title) << urdu;
    // The title must start below 900 - 72 - 200 = 628, that is, within 200 px of a card bottom
    // that stands 72 px above the window's edge.
    EXPECT_GT(title->origin.y, 900 - 72 - 200) << "the card stands at the bottom";
    if (dir)
      testing::render([&] { return view::view(s.app); }, {1400, 900},
                      std::filesystem::path(dir) / (std::string("readthrough-window") + (urdu ? "-ur" : "-en") + ".png"));
  }
}

}  // namespace
}  // namespace qirt
