#pragma once
// The view harness's gallery: overlays opened one by one over a script, in
// both interface languages and the three looks, drawn as the whole window.
// Every text's ink must stay inside its clip; with QIRT_VIEW_PNG set to a
// folder each frame is also written there ("{name}-{en|ur}-{look}.png").

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "../support/fixture.hpp"
#include "app/ui/theme.hpp"
#include "app/view/view.hpp"
#include "view_harness.hpp"

namespace qirt::testing {

// One overlay of a gallery: its name and how to open it on the script.
struct GalleryOverlay {
  const char* name;
  void (*open)(App&);
};

inline void run_overlay_gallery(std::span<const GalleryOverlay> overlays, gui::Size window = {1280, 800}) {
  for (bool urdu : {false, true})
    for (std::uint8_t look : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}})
      for (const GalleryOverlay& o : overlays) {
        ManualClock clock;
        App app = app_with_script(clock);
        app.ui_urdu = urdu;
        app.appearance = look;
        app.pending_window_size = WindowSize{window.width, window.height};
        o.open(app);
        ViewHarness h([&app] { return view::view(app); }, window);
        gui::RecordingRenderer r = h.draw();
        EXPECT_GT(r.paragraphs().size(), 3u) << o.name;
        for (const gui::RecordedParagraph& p : r.paragraphs()) {
          EXPECT_GE(p.ink.x, p.clip.x - 0.5f) << o.name << " " << p.text;
          EXPECT_LE(p.ink.right(), p.clip.right() + 0.5f) << o.name << " " << p.text;
        }
        if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
          render([&app] { return view::view(app); }, window,
                 std::filesystem::path(dir) / (std::string(o.name) + (urdu ? "-ur-" : "-en-") + std::to_string(look) + ".png"));
        theme::set_interface_language(0);
      }
}

}  // namespace qirt::testing
