#include "app/shell/entry.hpp"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>

#include <spdlog/spdlog.h>

#include "app/files/assets_folder.hpp"
#include "app/files/autosave.hpp"
#include "app/files/prefs_file.hpp"
#include "app/shell/startup.hpp"
#include "app/shell/subscription.hpp"
#include "app/ui/numbers.hpp"
#include "qirt/gui/gtk/gtk_host.hpp"
#include "qirt/render/icon.hpp"

namespace qirt::main {

namespace {

// SIGTERM and SIGINT end the run as a closed window does (status 0). The
// signal reaches the main loop through GLib's own pipe; unsaved text is
// written once more first (a ".qirt" in place, else this run's recovery
// copy, which stays for the next start to offer).
gboolean on_terminate(gpointer data) {
  auto* host = static_cast<gui::GtkHost*>(data);
  if (auto* program = dynamic_cast<gui::ProgramAdapter<App, Message>*>(&host->runtime().program()))
    if (const Status saved = files::autosave_before_exit(program->state()); !saved)
      spdlog::warn("could not save before ending: {}", saved.error().text);
  host->close();
  return G_SOURCE_REMOVE;
}

std::optional<gui::Image> window_icon() {
  auto pixels = icon::render_icon(64);
  if (!pixels || pixels->size() != 64u * 64u * 4u) return std::nullopt;
  return gui::Image::from_rgba(64, 64, std::move(*pixels));
}

}  // namespace

int run(int argc, char** argv) {
  install_logger();
  const std::filesystem::path fonts = assets_folder();
  gui::Settings settings = toolkit_settings(fonts);

  std::optional<Prefs> prefs;
  if (auto path = prefs::prefs_path()) prefs = prefs::load_prefs(*path, i18n::system_language_is_urdu());
  gui::WindowSettings window;
  window.size = window_size_from(prefs);
  window.min_size = {880, 560};
  window.icon = window_icon();
  // The close button asks the application, which prompts to save first.
  window.intercept_close = true;
  window.before_input_method = before_input_method;

  BootOptions options = boot_options(argc, argv, fonts);
  // A SIGTERM during start-up waits, blocked, until its handler is in place,
  // instead of killing the run before it could end as a closed window does.
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  sigaddset(&terminate, SIGINT);
  pthread_sigmask(SIG_BLOCK, &terminate, nullptr);
  gui::HostHooks hooks;
  hooks.started = [terminate](gui::GtkHost& host) {
    g_unix_signal_add(SIGTERM, on_terminate, &host);
    g_unix_signal_add(SIGINT, on_terminate, &host);
    pthread_sigmask(SIG_UNBLOCK, &terminate, nullptr);
  };
  auto result = gui::run(program(std::move(options)), settings, window, std::move(hooks));
  if (!result) {
    spdlog::error("{}", result.error().text);
    std::fprintf(stderr, "qirt: %s\n", result.error().text.c_str());
    return 1;
  }
  return 0;
}

}  // namespace qirt::main
