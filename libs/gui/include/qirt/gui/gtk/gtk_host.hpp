#pragma once
// The GTK 4 host: one window with a drawing area under our own widgets. It
// translates GTK input into toolkit events, runs timers and frames on the
// GLib main context, and serves the platform tasks.

#include <functional>
#include <memory>

#include "qirt/base/result.hpp"
#include "qirt/gui/runtime.hpp"

namespace qirt::gui {

class GtkHost;

struct HostHooks {
  // Called on the main thread once the window is shown; tests drive it from here.
  std::function<void(GtkHost&)> started;
};

// Runs the application until its window closes. Fails when no display can be opened.
Result<void> run_any(std::unique_ptr<AnyProgram> program, const Settings& settings, const WindowSettings& window,
                     HostHooks hooks = {});

template <class State, class Message>
Result<void> run(Program<State, Message> program, const Settings& settings, const WindowSettings& window,
                 HostHooks hooks = {}) {
  return run_any(std::make_unique<ProgramAdapter<State, Message>>(std::move(program)), settings, window,
                 std::move(hooks));
}

// Whether the desktop asks for a light appearance (GTK's dark preference and theme name).
bool system_prefers_light();

class GtkHost {
 public:
  virtual ~GtkHost() = default;
  virtual Runtime& runtime() = 0;
  virtual void* gtk_window() = 0;  // GtkWindow*
  virtual void close() = 0;
  // Runs `fn` on the main loop after `delay`.
  virtual void after(Duration delay, std::function<void()> fn) = 0;
};

}  // namespace qirt::gui
