#pragma once
// Classes a press as a single, double or triple click from the previous one.

#include "qirt/gui/event.hpp"

namespace qirt::gui {

enum class ClickKind : uint8_t { Single, Double, Triple };

struct ClickSettings {
  Duration time = std::chrono::milliseconds(400);  // GTK's default double-click time
  float distance = 5;                               // and distance
  bool operator==(const ClickSettings&) const = default;
};

class ClickTracker {
 public:
  ClickTracker() = default;
  explicit ClickTracker(ClickSettings settings) : settings_(settings) {}
  // Same button, within the time and the distance of the last press: the next kind;
  // after a triple the cycle starts again at single.
  ClickKind press(MouseButton button, Point position, ClockInstant at) { return press(button, position, at, settings_); }
  // The same against the desktop's own time and distance (`Shell::click_settings`).
  ClickKind press(MouseButton button, Point position, ClockInstant at, const ClickSettings& settings);
  void reset() { last_.reset(); }

 private:
  struct Last {
    MouseButton button;
    Point position;
    ClockInstant at;
    ClickKind kind;
  };
  ClickSettings settings_;
  std::optional<Last> last_;
};

}  // namespace qirt::gui
