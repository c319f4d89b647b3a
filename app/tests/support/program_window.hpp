#pragma once
// The program as the window runs it (its view, update, subscriptions, title
// and theme) in the toolkit's headless host, over a state the test prepares:
// the writer's input goes in as pointer and key events, and every message
// that reaches the update function is noted.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/files/prefs_file.hpp"
#include "app/shell/boot.hpp"
#include "app/files/install_document.hpp"
#include "app/shell/startup.hpp"
#include "app/shell/update.hpp"
#include "app/ui/theme.hpp"
#include "app/view/view.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/gui/headless.hpp"
#include "qirt/gui/recording.hpp"
#include "qirt/layout/fonts.hpp"

namespace qirt::testing {

// The shipped fonts and the interface's text system, made once for the whole
// test program: every window of a test shares them.
inline const FontCollection& window_fonts() {
  static const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  return fonts;
}
inline std::shared_ptr<gui::TextSystem> window_text() {
  static const std::shared_ptr<gui::TextSystem> text = [] {
    auto made = gui::TextSystem::create(main::toolkit_settings(QIRT_FONTS_DIR).text_settings());
    if (!made) ADD_FAILURE() << made.error().text;
    return made ? made.value() : nullptr;
  }();
  return text;
}

// What a state shows the writer (the window drawn afresh from it, pages
// aside) and what it keeps out of sight (the script, the selection, the
// preferences, the file, the notice, the work under way).
struct StateShown {
  std::vector<gui::RecordedQuad> quads;
  std::vector<gui::RecordedParagraph> paragraphs;
  std::vector<gui::RecordedSvg> svgs;
  std::string kept;
  bool operator==(const StateShown&) const = default;
};

inline StateShown state_shown(const App& app, gui::Size size) {
  StateShown shown;
  gui::UserInterface ui(*window_text());
  ui.rebuild(view::view(app));
  ui.relayout(size);
  gui::RecordingRenderer r(size);
  ui.draw(r, main::theme(app), gui::TextStyle{theme::current_palette().text}, gui::Cursor::at({-1, -1}));
  shown.quads = r.quads();
  shown.paragraphs = r.paragraphs();
  shown.svgs = r.svgs();
  std::ostringstream kept;
  const auto opt = [](const auto& o) { return o.has_value(); };
  const Editor& e = app.editor;
  kept << "script " << e.revision << ' ' << e.saved_revision << ' ' << e.anchor.block << ':' << e.anchor.offset << ' '
       << e.caret.block << ':' << e.caret.offset << ' ' << opt(e.pending_style) << ' ' << e.history.undo.size() << ' '
       << e.history.redo.size() << " file " << app.path.value_or("").string() << ' ' << app.saving << ' '
       << (app.serial ? app.serial->open_position() : 0) << " view " << app.scroll_y << ' ' << app.zoom << ' '
       << app.board_scroll.offset << ' ' << app.scene_list_scroll.offset << ' ' << app.rail_width << ' '
       << opt(app.pending_caret_fraction) << " drags " << int(app.page_drag) << ' ' << app.list_drag << ' '
       << app.rail_dragging << ' ' << app.list_drag_moved << " hover " << int(app.hovered_colour) << ' '
       << app.hovered_scene_row.value_or(0) << ' ' << app.hovered_board_card.value_or(0) << ' '
       << app.hovered_character.value_or("") << ' ' << (app.home ? app.home->hovered.value_or("") : "")
       << " open " << opt(app.context_menu) << ' ' << app.scene_menu.value_or(99999) << ' '
       << (app.home && app.home->menu ? *app.home->menu : "") << ' ' << app.command_query.value_or("") << ' '
       << app.command_selection << ' ' << app.find_focused << ' ' << app.find_query << '|' << app.find_replacement
       << ' ' << app.find_current.value_or(99999) << ' ' << app.find_every_episode << ' '
       << (app.rename_box ? app.rename_box->second : "") << ' ' << app.version_rename_id.value_or(-1) << ' '
       << app.version_rename_text.value_or("") << ' ' << app.keyword_edits.size() << ' ' << int(app.export_format)
       << ' ' << app.export_every_episode << ' ' << app.export_as_one_pdf << ' ' << app.watermark << ' '
       << app.export_highlight.value_or("") << ' ' << app.starting_point_cursor << ' ' << app.guide_chapter << ' '
       << app.comments_show_resolved << ' ' << app.comment_area->text() << ' ' << app.scene_note_area->text() << ' '
       << app.profile_note_area->text() << " work " << app.queued_tasks.size() << ' ' << app.ai << ' ' << opt(app.readthrough.session) << ' ' << opt(app.sprint) << ' '
       << int(app.update_state.phase) << " notice " << (app.toast ? app.toast->text : "") << '\n'
       << prefs::format_prefs(main::prefs_from_app(app));
  shown.kept = kept.str();
  return shown;
}

// A message as the update function saw it: whether it changed what the state
// shows or keeps, and whether it returned work.
struct NotedMessage {
  Message message;
  bool changed = false;
  bool task = false;
};

class ProgramWindow {
 public:
  using Prepare = std::function<void(App&)>;

  // The sample script open on a fresh state, then `prepare`; no preferences
  // file, and the online services at a closed local port.
  explicit ProgramWindow(Prepare prepare, gui::Size size = {1360, 880}) : size_(size), probe_(std::make_shared<Probe>()) {
    probe_->size = size;
    ::setenv("QIRT_QA", "", 1);  // as in a scripted run, the keyring is never read
    gui::Program<App, Message> program = main::program(main::BootOptions{});
    program.boot = [prepare = std::move(prepare), probe = probe_]() {
      App app(Typesetter(window_fonts(), fonts::default_font_setup()));
      // Pages drawn on this thread alone: cairo 1.16 can deadlock two threads
      // drawing glyphs while fonts of windows gone before are let go.
      app.renderer = Renderer(0);
      app.last_input = app.clock();
      app.position_stamp = app.clock();
      Endpoints& e = app.online.endpoints;
      e.eleven_api = e.gemini_api = e.release_feed = "https://127.0.0.1:9";
      e.eleven_key_page = e.eleven_pricing_page = e.ai_key_page = "https://127.0.0.1:9/page";
      app.online.open_url = [probe](const std::string& address) { probe->opened.push_back(address); };
      main::install_opened_document(app, fountain::parse(std::string(main::sample_script())), std::nullopt,
                                    std::nullopt);
      if (prepare) prepare(app);
      return std::pair{std::move(app), Task::none()};
    };
    program.update = [probe = probe_](App& app, Message m) -> Task {
      NotedMessage noted{m, false, false};
      std::optional<StateShown> before;
      if (probe->watching) before = state_shown(app, probe->size);
      const std::size_t opened = probe->opened.size();
      Task t = main::update(app, std::move(m));
      noted.task = !t.is_none();
      // A web page opened in the browser is work done outside the state.
      noted.changed = probe->opened.size() != opened || (before && state_shown(app, probe->size) != *before);
      probe->noted.push_back(std::move(noted));
      return t;
    };
    host_ = gui::Headless::start(std::move(program), window_text(), gui::HeadlessSettings{size, 1});
    host_->send(gui::WindowResized{size});
    host_->pump();
  }

  ProgramWindow(ProgramWindow&&) = default;
  ~ProgramWindow() {
    if (host_) ::unsetenv("QIRT_QA");
  }

  const App& app() const { return host_->state<App>(); }
  gui::Headless& host() { return *host_; }
  gui::Size size() const { return size_; }

  // The messages the update function saw since the last `forget`; while
  // watching, each with whether it changed the state.
  const std::vector<NotedMessage>& noted() const { return probe_->noted; }
  void forget() { probe_->noted.clear(); }
  void watch(bool on) { probe_->watching = on; }
  // The web pages the program asked the browser to open.
  const std::vector<std::string>& opened_pages() const { return probe_->opened; }

  void move(gui::Point p) { host_->send(gui::CursorMoved{p}); }
  void press() { host_->send(gui::ButtonPressed{gui::MouseButton::Left}); }
  void release() { host_->send(gui::ButtonReleased{gui::MouseButton::Left}); }
  void click(gui::Point p) { move(p), press(), release(); }
  // A key press and its release, as the window's host sends them.
  void key(gui::Key key, gui::Modifiers modifiers = {}, std::optional<std::string> text = std::nullopt,
           std::optional<char> latin = std::nullopt) {
    host_->send(gui::KeyPressed{key, latin, modifiers, text, false});
    host_->send(gui::KeyReleased{key, latin, modifiers});
  }
  void named(gui::NamedKey k, gui::Modifiers modifiers = {}) { key(gui::Key::named(k), modifiers); }
  // Typed letters, one key each.
  void type(std::string_view letters) {
    for (char c : letters) key(gui::Key::character(std::string(1, c)), {}, std::string(1, c), c);
  }
  void ctrl(char c, gui::Modifiers more = {}) {
    more.control = true;
    key(gui::Key::character(std::string(1, c)), more, std::nullopt, c);
  }
  // A message from outside the widgets, as a task's result comes back.
  void deliver(Message m) {
    host_->runtime().deliver(std::move(m));
    host_->pump();
  }

  // Every widget of the window as it is laid out now.
  std::vector<gui::InspectedWidget> inspect() {
    gui::UserInterface& ui = host_->runtime().ui();
    return gui::inspect(ui.root(), ui.tree(), ui.layout(), host_->runtime().text());
  }
  // The first widget with this id; fails the test when there is none.
  std::optional<gui::InspectedWidget> find(const std::string& id) {
    for (const gui::InspectedWidget& w : inspect())
      if (w.id == id) return w;
    ADD_FAILURE() << "no widget " << id;
    return std::nullopt;
  }
  // The id of the widget with the keyboard focus, when it has one.
  std::optional<std::string> focused() {
    std::unique_ptr<gui::Operation> op = gui::operation::find_focused();
    std::any out = host_->runtime().ui().operate(*op);
    if (const auto* id = std::any_cast<std::optional<gui::WidgetId>>(&out); id && *id) return (*id)->name;
    return std::nullopt;
  }

 private:
  struct Probe {
    gui::Size size;
    bool watching = false;
    std::vector<NotedMessage> noted;
    std::vector<std::string> opened;
  };
  gui::Size size_;
  std::shared_ptr<Probe> probe_;
  std::unique_ptr<gui::Headless> host_;
};

}  // namespace qirt::testing
