#include "app/shell/entry.hpp"

#include <cstdio>

#include "app/shell/update.hpp"
#include "qirt/gui/gtk/gtk_host.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/layout/fonts.hpp"

namespace qirt::main {

int run(int, char**) {
  const std::filesystem::path fonts = QIRT_SOURCE_FONTS_DIR;
  gui::Program<App, Message> program;
  program.boot = [fonts] {
    App app(Typesetter(fonts::load_font_collection(fonts), fonts::default_font_setup()));
    return std::pair{std::move(app), Task::none()};
  };
  program.update = [](App& app, Message m) { return main::update(app, std::move(m)); };
  program.view = [](const App&) -> gui::Element { return gui::text("Qirt"); };
  program.title = [](const App&) { return std::string("Qirt"); };
  gui::Settings settings;
  settings.font_dirs.push_back(fonts / "ui");
  auto result = gui::run(std::move(program), settings, gui::WindowSettings{});
  if (!result) {
    std::fprintf(stderr, "qirt: %s\n", result.error().text.c_str());
    return 1;
  }
  return 0;
}

}  // namespace qirt::main
