#pragma once
// A state over the shipped fonts on a clock the test moves by hand.

#include <chrono>
#include <memory>

#include "app/shell/app.hpp"
#include "qirt/layout/fonts.hpp"

namespace qirt::testing {

struct ManualClock {
  std::shared_ptr<gui::ClockInstant> now = std::make_shared<gui::ClockInstant>(std::chrono::hours(1000));
  void advance(gui::Duration d) const { *now += d; }
  std::function<gui::ClockInstant()> function() const {
    return [now = now] { return *now; };
  }
};

inline Typesetter shipped_typesetter() {
  return Typesetter(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)), fonts::default_font_setup());
}

// A freshly made state (no boot) whose stamps read `clock`.
inline App plain_app(const ManualClock& clock) {
  App app(shipped_typesetter());
  app.clock = clock.function();
  app.last_input = app.clock();
  app.position_stamp = app.clock();
  return app;
}

}  // namespace qirt::testing
