#pragma once
// A bilingual state with three scenes, a plan and three account voices, an
// empty audio cache, and the read-through panel of it in a harness.

#include <stdlib.h>

#include <string>

#include "app/readthrough/panel.hpp"
#include "app/readthrough/session.hpp"
#include "reading_fixture.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"

namespace qirt::testing {

inline constexpr const char* three_scenes =
    "INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n\nAHMED\nOne more cup.\n\nZARA\nAlways one more.\n\n"
    "Steam rises.\n\n"
    "EXT. ROAD - DAWN\n\nThe road is empty.\n\nAHMED\nWhere is everyone?\n\n"
    "INT. KITCHEN - DAY\n\nZARA\nچائے ٹھنڈی ہو گئی۔\n";

// XDG_CACHE_HOME pointed at an empty folder for as long as it lives.
struct EmptyCache {
  TempFolder folder{"qirt-panel-cache"};
  std::optional<std::string> kept;
  EmptyCache() {
    if (const char* saved = ::getenv("XDG_CACHE_HOME")) kept = saved;
    ::setenv("XDG_CACHE_HOME", folder.path.c_str(), 1);
  }
  ~EmptyCache() {
    if (kept) ::setenv("XDG_CACHE_HOME", kept->c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
  }
};

struct PanelState {
  EmptyCache cache;
  ManualClock clock;
  App app = app_with_script(clock, three_scenes);

  PanelState() {
    app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded(
        {account_voice("v1", "Sana", "https://127.0.0.1/sana.mp3"), account_voice("v2", "Omar"),
         account_voice("v3", "Bilal")});
    Subscription plan;
    plan.character_limit = 10000;
    plan.character_count = 9500;
    app.readthrough.subscription = LoadState<Subscription>::loaded(plan);
  }
  // A session from `block`, as Read aloud prepares it.
  ReadingSession& prepare(std::size_t block) {
    readthrough::prepare_session(app, block);
    return *app.readthrough.session;
  }
  std::function<gui::Element()> panel() {
    return [this] { return readthrough::panel_view(app).value_or(gui::Element()); };
  }
};

// The centre of the first recorded paragraph holding `text`.
inline gui::Point centre_of(const gui::RecordingRenderer& r, std::string_view text) {
  const gui::RecordedParagraph* p = paragraph_with(r, text);
  EXPECT_TRUE(p) << "no text " << text;
  return p ? p->ink.center() : gui::Point{-1, -1};
}

}  // namespace qirt::testing
