#pragma once
// Headless widget tests: the shipped fonts through real Pango, and a tiny
// program whose messages are strings and whose view is given by the test.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ui/script_text.hpp"
#include "qirt/gui/headless.hpp"

namespace qirt::testing {

inline std::shared_ptr<gui::TextSystem> shipped_fonts() {
  static std::shared_ptr<gui::TextSystem> shared = [] {
    gui::TextSettings s;
    s.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
    s.language = ui::interface_shaping_language;
    auto r = gui::TextSystem::create(s);
    if (!r) throw std::runtime_error(r.error().text);
    gui::TextSystem::make_current(r.value());
    return std::move(r.value());
  }();
  return shared;
}

using Msg = std::string;

struct WidgetApp {
  std::vector<Msg> log;
  std::string value;  // what the widget under test edits, as the owner keeps it
};

struct WidgetSpec {
  std::function<gui::Element(const WidgetApp&)> view;
  std::string value;
  gui::Size window{400, 120};
  float device_scale = 1;
};

// Messages "input:<text>" and "paste:<text>" set the owner's value.
inline std::unique_ptr<gui::Headless> start_widget(WidgetSpec spec) {
  gui::Program<WidgetApp, Msg> p;
  p.boot = [value = spec.value] { return std::pair{WidgetApp{{}, value}, gui::Task<Msg>::none()}; };
  p.update = [](WidgetApp& s, Msg m) {
    for (std::string prefix : {"input:", "paste:"})
      if (m.rfind(prefix, 0) == 0) s.value = m.substr(prefix.size());
    s.log.push_back(std::move(m));
    return gui::Task<Msg>::none();
  };
  p.view = spec.view;
  return gui::Headless::start(p, shipped_fonts(), {spec.window, spec.device_scale, {}});
}

inline const std::vector<Msg>& log_of(gui::Headless& h) { return h.state<WidgetApp>().log; }
inline const std::string& value_of(gui::Headless& h) { return h.state<WidgetApp>().value; }

inline gui::Event move(float x, float y) { return gui::CursorMoved{{x, y}}; }
inline gui::Event press() { return gui::ButtonPressed{gui::MouseButton::Left}; }
inline gui::Event release() { return gui::ButtonReleased{gui::MouseButton::Left}; }

inline gui::Event key_text(std::string text, std::optional<char> latin = std::nullopt, gui::Modifiers mods = {}) {
  return gui::KeyPressed{gui::Key::character(text), latin, mods, text, false};
}
inline gui::Event ctrl_key(std::string character, char latin, gui::Modifiers mods = {}) {
  mods.control = true;
  return gui::KeyPressed{gui::Key::character(character), latin, mods, std::nullopt, false};
}
inline gui::Event named(gui::NamedKey k, gui::Modifiers mods = {}) {
  return gui::KeyPressed{gui::Key::named(k), std::nullopt, mods, std::nullopt, false};
}

// Columns in [x0, x1) of row y darker than `limit` in red.
inline std::vector<int> dark_columns(const gui::Screenshot& s, float y, int x0, int x1, float limit = 0.5f) {
  std::vector<int> out;
  for (int x = x0; x < x1; ++x)
    if (gui::Headless::pixel(s, static_cast<float>(x), y).r < limit) out.push_back(x);
  return out;
}

}  // namespace qirt::testing
