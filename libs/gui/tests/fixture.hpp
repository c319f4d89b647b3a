#pragma once
// Shared test setup: one text system over the project's fonts.

#include <gtest/gtest.h>

#include "qirt/gui/headless.hpp"

namespace qirt::gui::testing {

inline std::shared_ptr<TextSystem> fonts() {
  static std::shared_ptr<TextSystem> shared = [] {
    TextSettings s;
    s.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
    auto r = TextSystem::create(s);
    if (!r) throw std::runtime_error(r.error().text);
    return std::move(r.value());
  }();
  return shared;
}

inline Event move(float x, float y) { return CursorMoved{{x, y}}; }
inline Event press(MouseButton b = MouseButton::Left) { return ButtonPressed{b}; }
inline Event release(MouseButton b = MouseButton::Left) { return ButtonReleased{b}; }

// Whether a colour is close to another (antialiasing and rounding aside).
inline bool near(Color a, Color b, float tolerance = 0.02f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

}  // namespace qirt::gui::testing
