#pragma once
// The view harness's gallery: overlays opened one by one over a script, in
// both interface languages and the three looks, drawn as the whole window.
// Every text's ink must stay inside its clip, or fade where the clip cuts it;
// with QIRT_VIEW_PNG set to a folder each frame is also written there
// ("{name}-{en|ur}-{look}.png").

#include <gtest/gtest.h>

#include <cmath>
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

// A label cut at its clip on purpose fades into its row there: a gradient
// lies over the clip's edge on the side its ink runs past.
inline bool fades_where_cut(const gui::RecordingRenderer& r, const gui::RecordedParagraph& p) {
  const bool past_right = p.ink.right() > p.clip.right() + 0.5f, past_left = p.ink.x < p.clip.x - 0.5f;
  for (const gui::RecordedQuad& q : r.quads()) {
    if (q.background.kind != gui::Background::Kind::Gradient) continue;
    if (q.bounds.bottom() <= p.clip.y || q.bounds.y >= p.clip.bottom()) continue;
    if ((past_right && std::abs(q.bounds.right() - p.clip.right()) < 1) || (past_left && std::abs(q.bounds.x - p.clip.x) < 1))
      return true;
  }
  return false;
}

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
          if (fades_where_cut(r, p)) continue;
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
