#pragma once
// A state over the shipped fonts on a clock the test moves by hand.

#include <chrono>
#include <memory>
#include <unistd.h>

#include "app/state/app.hpp"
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

#include "app/files/install_document.hpp"
#include "qirt/formats/fountain.hpp"

namespace qirt::testing {

inline constexpr const char* short_script =
    "INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n\nAHMED\nOne more cup.\n\nZARA\nAlways one more.\n\n"
    "EXT. ROAD - DAWN\n\nThe road is empty.\n";

// A state with `text` (Fountain) installed as the open document at `path`.
inline App app_with_script(const ManualClock& clock, const std::string& text = short_script,
                           std::optional<std::filesystem::path> path = std::nullopt) {
  App app = plain_app(clock);
  main::install_opened_document(app, fountain::parse(text), std::move(path), std::nullopt);
  return app;
}

// A fresh folder under the temporary folder, removed when it goes.
struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace qirt::testing
