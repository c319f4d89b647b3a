#include "app/files/session_lock.hpp"
#include "app/shell/boot.hpp"

#include <chrono>
#include <cstdlib>

#include "app/files/open.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/recovery.hpp"
#include "app/online/updates.hpp"
#include "app/files/install_document.hpp"
#include "app/state/task_mappers.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/theme.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/path_text.hpp"
#include "app/shell/qa.hpp"
#include "app/state/raster_cache.hpp"
#include "app/state/toast.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/layout/fonts.hpp"

namespace qirt::main {

namespace {

void apply_prefs(App& app, const Prefs& p) {
  app.ui_urdu = p.ui;
  app.rail_shown = p.rail;
  app.zoom = p.zoom;
  app.rail_width = std::clamp(p.rail_width, 232.0f, 440.0f);
  app.rail_tab = static_cast<std::uint8_t>(p.rail_tab);
  app.appearance = static_cast<std::uint8_t>(p.appearance);
  app.typewriter = p.typewriter;
  app.daily_goal = p.daily_goal;
  app.night_page = p.night_page;
  app.ui_scale = p.ui_scale;
  app.visited_topics = p.tried;
  if (p.read_narrator) app.readthrough.narrator_voice = p.read_narrator;
  app.readthrough.fast_english = p.read_fast;
  app.readthrough.speed = readthrough::clamp_speed(p.read_speed);
  app.tutorial_seen = p.tutorial_seen;
  app.contrast = p.contrast;
  theme::set_high_contrast(p.contrast ? 1 : 0);
  app.urdu_keys = p.urdu_keys;
  app.urdu_layout = static_cast<std::uint8_t>(p.urdu_layout);
  app.check_updates = p.check_updates;
  app.last_update_check = p.last_update_check;
  app.skipped_update = p.skipped_update;
  app.recent = p.recent;
  app.reading_places = p.place;
  app.opened = p.opened;
  app.window_size = p.window;
}

bool is_regular_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Why a path is not a file to open, in the system's words.
std::string not_a_file_reason(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec) return ec.message();
  if (!std::filesystem::exists(status)) return std::make_error_code(std::errc::no_such_file_or_directory).message();
  if (std::filesystem::is_directory(status)) return std::make_error_code(std::errc::is_a_directory).message();
  return "not a regular file";
}

// The file named on the command line cannot be opened: the writer is told
// which, and it leaves the recent list as a failed open's path does.
void tell_unopened_argument(App& app, const std::filesystem::path& path) {
  std::erase_if(app.recent, [&](const std::string& r) { return prefs::same_path(r, path.string()); });
  show_toast(app,
             (app.ui_urdu ? "فائل نہیں کھل سکی: " : "Couldn’t open that file: ") + path_text(path) + ": " +
                 not_a_file_reason(path),
             ToastKind::Problem);
}

}  // namespace

BootOptions boot_options(int argc, char** argv, std::filesystem::path fonts) {
  BootOptions o;
  for (int i = 1; i < argc; ++i) o.args.emplace_back(argv[i]);
  o.fonts = std::move(fonts);
  o.system_urdu = i18n::system_language_is_urdu();
  o.prefs_path = prefs::prefs_path();
  o.recovery_path = files::new_session_path();
  o.recovery_folder = files::recovery_folder();
  if (auto run = qa::qa_run_from_env()) o.qa_folder = run->folder;
  o.opening_first = true;
  return o;
}

std::pair<App, Task> boot(BootOptions options) {
  // 1-2: fonts, the typesetter, an empty placeholder laid out, the renderer.
  App app(Typesetter(fonts::load_font_collection(options.fonts), fonts::default_font_setup()));
  app.clock = options.clock;
  if (options.unix_now) app.online.unix_now = options.unix_now;
  // 3-7: the stamps, this run's recovery copy, the QA run, the system language.
  app.last_input = app.clock();
  app.recovery_path = options.recovery_path;
  if (options.qa_folder) app.qa = std::make_unique<QaRun>(qa::fresh_run(*options.qa_folder));
  app.ui_urdu = options.system_urdu;
  app.position_stamp = app.clock();
  app.typeset_opening_only = options.opening_first;
  // 9: the sample is the open document unless a file replaces it. It is typeset
  // and drawn only once it is known to stay: a script opened at start-up would
  // otherwise wait for the sample's pages, twice over (the preferences' zoom).
  Script sample = fountain::parse(sample_script());
  bool sample_stays = true;

  std::vector<Task> tasks;
  if (!app.qa) {
    // 11: the preferences, then the first document.
    if (options.prefs_path) {
      Prefs p = prefs::load_prefs(*options.prefs_path, options.system_urdu);
      apply_prefs(app, p);
      if (app.window_size) expect_pages_width(app, app.window_size->width);
      apply_page_tint(app);
      if (!prefs::prefs_file_unreadable(*options.prefs_path)) app.prefs_path = options.prefs_path;
      app.saved_prefs = std::move(p);
      std::optional<std::filesystem::path> first;
      if (!options.args.empty()) {
        if (is_regular_file(options.args.front())) first = options.args.front();
        else tell_unopened_argument(app, options.args.front());
      }
      if (!first && !app.recent.empty() && is_regular_file(app.recent.front())) first = app.recent.front();
      if (first) {
        tasks.push_back(files::open_path(app, *first));
        sample_stays = !app.path;  // a file that could not be opened leaves the sample
      } else {
        const std::uint8_t kind = new_document_from_template(app, app.ui_urdu ? 3 : 0);
        app.starting_points_open = true;
        app.starting_point_cursor = kind;
        sample_stays = false;
      }
    }
    // 12: the recovery prompt for unsaved work of an earlier run.
    if (options.recovery_folder) files::remove_dead_temporaries(*options.recovery_folder);
    if (auto leftover = files::find_leftover_session(app.recovery_path, options.recovery_folder)) {
      // A first open that failed says so first; the prompt waits behind it.
      std::optional<Toast> failed_open;
      if (app.toast && app.toast->kind == ToastKind::Problem) failed_open = std::move(app.toast);
      show_toast_with_action(app,
                             app.ui_urdu ? "پچھلے سیشن کی غیر محفوظ تبدیلیاں مل گئیں۔"
                                         : "Qirt found unsaved changes from your last session.",
                             toast_action::RecoverSession{leftover->string()}, true);
      if (failed_open) {
        app.next_toast = std::move(app.toast);
        app.toast = std::move(failed_open);
      }
    }
    // 13: the daily update check.
    if (updates::daily_check_due(app)) tasks.push_back(updates::start_update_check(app, 0));
  }
  if (sample_stays) install_opened_document(app, std::move(sample), std::nullopt, std::nullopt);
  app.typeset_opening_only = false;  // every later layout is of the whole script
  // 14: the system's colour mode.
  tasks.push_back(gui::appearance::system_is_light().map(system_theme_message));
  return {std::move(app), batch(std::move(tasks))};
}

}  // namespace qirt::main
