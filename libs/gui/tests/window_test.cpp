// A real GTK window on an X server the test starts itself (Xvfb).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(QIRT_GUI_HAS_GTK)

#include <gtk/gtk.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../src/gtk/gtk_tiles.hpp"
#include "xtest_input.hpp"

#include "app.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/gui/canvas.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/gtk/gtk_host.hpp"
#include "qirt/gui/text_widget.hpp"

extern char** environ;

namespace qirt::gui {
namespace {

using namespace testing;

// An X server of our own, stopped when the test ends. Xvfb picks a free
// display number itself and writes it to a pipe once it takes connections:
// two tests starting servers at the same moment never share one, and the
// wait lasts as long as the server needs, however loaded the machine.
class Xvfb {
 public:
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::optional<std::string> start() {
    int ready[2];
    if (::pipe(ready) != 0) return std::nullopt;
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The reading end is closed first: it may itself be descriptor 3.
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (rc != 0) pid_ = -1;
    std::string number;
    char c = 0;
    // A server that cannot start ends, which closes the pipe; one that hangs is given two minutes.
    pollfd p{ready[0], POLLIN, 0};
    while (pid_ > 0 && ::poll(&p, 1, 120'000) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return ":" + number;
  }
  // Started, with GTK pointed at it; none when no server could be started.
  std::optional<std::string> start_for_gtk() {
    auto display = start();
    if (display) {
      setenv("DISPLAY", display->c_str(), 1);
      setenv("GDK_BACKEND", "x11", 1);
    }
    return display;
  }

 private:
  pid_t pid_ = -1;
};

// Keeps the input method enabled, as a focused text field does.
class ImeField : public Widget {
 public:
  Sizing size() const override { return {Length::fixed(10), Length::fixed(10)}; }
  Node layout(Tree&, TextSystem&, const Limits& l) override { return Node(l.resolve(size().width, size().height, {})); }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}
  EventStatus update(Tree&, const Event&, Layout layout, Cursor, TextSystem&, Clipboard&, Shell& shell,
                const Rectangle&) override {
    shell.request_input_method(InputMethodRequest::enabled_at(layout.bounds()));
    return EventStatus::Ignored;
  }
};

// A window on an X server of its own, with real input through the X test extension.
class Window : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(QIRT_GUI_HAS_XTEST)
    GTEST_SKIP() << "built without the X test extension (libxtst-dev): no synthetic input";
#endif
    display = server.start_for_gtk();
    if (!display) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
  }
  Xvfb server;
  std::optional<std::string> display;
};

// One step of a test's input: `act` runs once `ready` holds.
struct Step {
  std::function<bool()> ready;
  std::function<void()> act;
};

// Runs the steps in order on the main loop, each once the window has shown
// what the one before it waited for, looking every 20 ms; a step whose
// condition does not come within a minute closes the window, and the test's
// checks then say what was missing. A loaded machine makes it slower, never
// out of step.
void run_steps(GtkHost& host, std::shared_ptr<const std::vector<Step>> steps, std::size_t at,
               std::chrono::steady_clock::time_point give_up) {
  if (at == steps->size()) return;
  if ((*steps)[at].ready()) {
    (*steps)[at].act();
    ++at;
    give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  } else if (std::chrono::steady_clock::now() > give_up) {
    host.close();
    return;
  }
  host.after(std::chrono::milliseconds(20), [&host, steps, at, give_up] { run_steps(host, steps, at, give_up); });
}
void run_steps(GtkHost& host, std::vector<Step> steps) {
  run_steps(host, std::make_shared<const std::vector<Step>>(std::move(steps)), 0,
            std::chrono::steady_clock::now() + std::chrono::minutes(1));
}

bool saw(const std::vector<Msg>& seen, std::string_view m) { return std::find(seen.begin(), seen.end(), m) != seen.end(); }

TEST_F(Window, OpensTakesAKeyAndAClickAndGivesAScreenshot) {
#if defined(QIRT_GUI_HAS_XTEST)

  auto seen = std::make_shared<std::vector<Msg>>();
  Program<AppState, Msg> p;
  p.boot = [] { return std::pair{AppState{}, Task<Msg>::none()}; };
  p.update = [seen](AppState&, Msg m) -> Task<Msg> {
    seen->push_back(m);
    if (m == "copy") return clipboard::write<Msg>("copied in the window");
    if (m == "paste")
      return clipboard::read().map([](std::optional<std::string> t) { return "pasted " + t.value_or("nothing"); });
    if (m == "shoot")
      return window::latest().then([](std::optional<uint64_t> id) {
        return window::screenshot(id.value_or(0)).map([](Screenshot s) {
          Color c = Headless::pixel(s, 140, 80);
          bool button_drawn = !near(c, Color::white) && c.a > 0.99f;
          return "shot " + std::to_string(s.width) + "x" + std::to_string(s.height) + (button_drawn ? " button" : " blank");
        });
      });
    if (m.rfind("shot", 0) == 0) return window::latest().then([](std::optional<uint64_t> id) {
      return window::close<Msg>(id.value_or(0));
    });
    return Task<Msg>::none();
  };
  p.view = [](const AppState&) -> Element {
    auto tall = column();
    for (int i = 0; i < 30; ++i) tall.push(text("Line " + std::to_string(i)).height(Length::fixed(30)));
    return column(button<Msg>(text("Click me")).on_press("clicked").width(Length::fixed(200)).height(Length::fixed(80)),
                  scrollable<Msg>(std::move(tall)).height(Length::fixed(200)).width(Length::fixed(300)).on_scroll([](Viewport v) {
                    return "scrolled " + std::string(v.absolute.y > 0 ? "down" : "up");
                  }))
        .push(ImeField())
        .spacing(40)
        .padding(40);
  };
  p.subscription = [](const AppState&) {
    return Subscription<Msg>::batch(
        {subscription::listen<Msg>([](const Event& e, EventStatus) -> std::optional<Msg> {
           if (const auto* k = std::get_if<KeyPressed>(&e))
             return "key " + std::string(k->latin ? std::string(1, *k->latin) : "?") + " " + k->text.value_or("");
           if (std::holds_alternative<ImeOpened>(e)) return Msg("ime opened");
           if (const auto* c = std::get_if<ImeCommit>(&e)) return "ime commit " + c->text;
           if (const auto* r = std::get_if<WindowResized>(&e))
             return "resized " + std::to_string(static_cast<int>(r->size.width));
           return std::nullopt;
         }),
         subscription::close_requests<Msg>([](uint64_t) { return Msg("close asked"); })});
  };
  p.title = [](const AppState&) { return std::string("Window test"); };

  Settings settings;
  settings.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
  WindowSettings window;
  window.size = {900, 600};
  window.min_size = {880, 560};
  window.icon = Image::from_rgba(64, 64, std::vector<uint8_t>(64 * 64 * 4, 200));

  HostHooks hooks;
  auto icon_name = std::make_shared<std::string>();
  hooks.started = [display = display, icon_name, seen](GtkHost& host) {
    if (const char* name = gtk_window_get_icon_name(GTK_WINDOW(host.gtk_window()))) *icon_name = name;
    const auto has = [seen](std::string_view m) { return saw(*seen, m); };
    run_steps(host, {
        // Input once the window is on the screen and laid out at its size.
        {[&host, display, has] { return has("resized 900") && viewable(display->c_str(), host.gtk_window()); },
         [&host, display] { click_and_type_s(display->c_str(), host.gtk_window(), 140, 80); }},
        {[has] { return has("clicked") && has("key s s"); },
         [&host, display] {
           wheel_down(display->c_str(), host.gtk_window(), 100, 250);  // over the scrollable (160..360)
         }},
        {[has] { return has("scrolled down"); },
         [&host] { gtk_window_close(GTK_WINDOW(host.gtk_window())); }},  // the close button: only a request
        {[has] { return has("close asked"); },
         [&host] {
           host.runtime().deliver(Msg("copy"));
           host.runtime().deliver(Msg("paste"));
         }},
        {[seen] { return std::any_of(seen->begin(), seen->end(), [](const Msg& m) { return m.starts_with("pasted"); }); },
         [&host] { host.runtime().deliver(Msg("shoot")); }},
        // The shot closes the window; without it the step's minute does.
        {[seen] { return std::any_of(seen->begin(), seen->end(), [](const Msg& m) { return m.starts_with("shot"); }); },
         [] {}},
    });
  };
  auto r = run(p, settings, window, hooks);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_THAT(*seen, ::testing::Contains("clicked"));
  EXPECT_THAT(*seen, ::testing::Contains("ime opened"));
  // With the input method on, its synchronous commit is the key's own text, not an input-method commit.
  EXPECT_THAT(*seen, ::testing::Contains("key s s"));
  EXPECT_THAT(*seen, ::testing::Not(::testing::Contains("ime commit s")));
  EXPECT_THAT(*seen, ::testing::Contains("scrolled down"));  // the wheel towards the user scrolls down
  EXPECT_THAT(*seen, ::testing::Contains("resized 900"));    // one at opening
  EXPECT_THAT(*seen, ::testing::Contains("close asked"));    // and the window stayed open for the shot
  EXPECT_EQ(*icon_name, "qirt-window-icon");                 // from the private icon folder
  EXPECT_THAT(*seen, ::testing::Contains("pasted copied in the window"));  // our own write, served at once
  EXPECT_THAT(*seen, ::testing::Contains(::testing::StartsWith("shot 900x600 button")));
#endif
}

// GTK's own input method takes Ctrl+Shift+U to start a code-point entry and
// then swallows the keys typed after it; a key the program says is its own
// goes to the program first, and the input method sees only what follows.
TEST_F(Window, TheProgramsOwnShortcutsComeBeforeTheInputMethod) {
#if defined(QIRT_GUI_HAS_XTEST)
  setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);

  auto seen = std::make_shared<std::vector<Msg>>();
  Program<AppState, Msg> p;
  p.boot = [] { return std::pair{AppState{}, Task<Msg>::none()}; };
  p.update = [seen](AppState&, Msg m) { return seen->push_back(m), Task<Msg>::none(); };
  p.view = [](const AppState&) -> Element { return column().push(ImeField()).padding(40); };
  p.subscription = [](const AppState&) {
    return subscription::listen<Msg>([](const Event& e, EventStatus) -> std::optional<Msg> {
      if (const auto* k = std::get_if<KeyPressed>(&e); k && k->latin)
        return std::string(k->modifiers.control ? "ctrl " : "") + *k->latin + "=" + k->text.value_or("");
      if (const auto* c = std::get_if<ImeCommit>(&e)) return "commit " + c->text;
      return std::nullopt;
    });
  };
  p.title = [](const AppState&) { return std::string("Shortcut test"); };

  Settings settings;
  settings.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
  WindowSettings window;
  window.size = {900, 600};
  window.before_input_method = [](const KeyPressed& k) {
    return k.modifiers.control && k.modifiers.shift && k.latin == 'u';
  };
  HostHooks hooks;
  hooks.started = [display = display, seen](GtkHost& host) {
    const auto keys_seen = [seen] {
      return std::count_if(seen->begin(), seen->end(), [](const Msg& m) {
        return m.find('=') != std::string::npos || m.rfind("commit", 0) == 0;
      });
    };
    const auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    run_steps(host, {
        {[&host, display] { return viewable(display->c_str(), host.gtk_window()); },
         [&host, display] { type_keys(display->c_str(), host.gtk_window(), {"ctrl+shift+u", "s", "a", "l", "a", "m"}); }},
        // The last key's text comes with its own press; a moment more lets anything sent after it show.
        {[keys_seen, since] {
           if (keys_seen() < 6) return false;
           if (!*since) *since = std::chrono::steady_clock::now();
           return std::chrono::steady_clock::now() - **since > std::chrono::milliseconds(300);
         },
         [&host] { host.close(); }},
    });
  };
  auto r = run(p, settings, window, hooks);
  ASSERT_TRUE(r) << r.error().text;
  std::vector<Msg> keys;
  for (const Msg& m : *seen)
    if (m.find('=') != std::string::npos || m.rfind("commit", 0) == 0) keys.push_back(m);
  EXPECT_THAT(keys, ::testing::ElementsAre("ctrl u=", "s=s", "a=a", "l=l", "a=a", "m=m"));
#endif
}


// What the window shows, after each of a writer's kinds of change, is what the
// frame drawn whole shows, pixel for pixel on the X server; and a small change
// hands GTK a small part of the window to draw again.
struct Shown {
  std::string typed = "Typed";
  float caret = 120;
  bool caret_shown = true;
  int blinks = 0;  // blink ticks still to come
  bool popup = false, dark = false;
  int edge = 1;
};

struct WindowCaret {
  using State = int;
  float x;
  void draw(const State&, canvas::Frame& frame, const Theme&, Rectangle, Cursor) const {
    frame.fill_rectangle({4, 4, 30, 6}, Color::rgb8(200, 120, 40));
    frame.fill_blinking({x, 2, 1.5f, 18}, Color::rgb8(20, 20, 30));
  }
  std::pair<EventStatus, std::optional<Msg>> update(State&, const Event&, Rectangle, Cursor) const {
    return {EventStatus::Ignored, {}};
  }
  Interaction mouse_interaction(const State&, Rectangle, Cursor) const { return Interaction::None; }
};

Element shown_view(const Shown& s) {
  auto lines = column();
  for (int i = 0; i < 40; ++i) lines.push(text("Line " + std::to_string(i) + " of a long list").height(Length::fixed(24)));
  auto caret = canvas_of<Msg>(WindowCaret{s.caret});
  caret.width(Length::fixed(400)).height(Length::fixed(22));
  auto list = scrollable<Msg>(std::move(lines));
  list.height(Length::fixed(300)).width(Length::fixed(320));
  auto body = column(text(s.typed).size(15), std::move(caret), std::move(list));
  body.spacing(12).padding(20);
  Element popup = fixed_space(0, 0);
  if (s.popup) {
    auto menu = container(column(text("Cut"), text("Copy"), text("Paste")));
    menu.padding(6).width(Length::fixed(90));
    popup = std::move(menu);
  }
  auto edge = container(text("Edge " + std::to_string(s.edge)));
  edge.width(Length::fill()).height(Length::fill()).align_x(Alignment::End).align_y(Alignment::End);
  std::vector<Element> layers;
  layers.push_back(std::move(body));
  layers.push_back(std::move(edge));
  layers.push_back(pin(std::move(popup), Point{150, 30}));
  return Element(Stack(std::move(layers)));
}

// The frame log's frames: how many, and the pixels of the tiles each made.
std::vector<int64_t> logged_frames(const std::string& path) {
  std::vector<int64_t> frames;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    int64_t at = 0, keys = 0, us = 0, drawn = 0, tiles = 0, tile_pixels = 0;
    if (words >> kind >> at >> keys >> us >> drawn >> tiles >> tile_pixels && kind == "frame") frames.push_back(tile_pixels);
  }
  return frames;
}

class WindowFrames : public Window, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowFrames, ShowWhatTheWholeFrameShowsAfterEachChange) {
#if defined(QIRT_GUI_HAS_XTEST)
  setenv("GSK_RENDERER", GetParam(), 1);
  char log_path[] = "/tmp/qirt-window-frames-XXXXXX";
  const int fd = mkstemp(log_path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  setenv("QIRT_FRAME_LOG", log_path, 1);

  auto pending_blinks = std::make_shared<int>(0);
  Program<Shown, Msg> p;
  p.boot = [] { return std::pair{Shown{}, Task<Msg>::none()}; };
  p.update = [pending_blinks](Shown& s, Msg m) {
    if (m == "type") s.typed += "a";
    if (m == "move") s.caret += 9, s.caret_shown = true;
    if (m == "blink") s.blinks = 1;
    if (m == "tick") s.caret_shown = !s.caret_shown, s.blinks = std::max(0, s.blinks - 1);
    if (m == "popup") s.popup = !s.popup;
    if (m == "theme") s.dark = !s.dark;
    if (m == "edge") ++s.edge;
    *pending_blinks = s.blinks;
    return Task<Msg>::none();
  };
  p.view = shown_view;
  p.theme = [](const Shown& s) { return s.dark ? Theme::dark() : Theme::light(); };
  p.blink_shown = [](const Shown& s) { return s.caret_shown; };
  p.subscription = [](const Shown& s) {
    return s.blinks > 0 ? subscription::blink<Msg>(std::chrono::milliseconds(40), "tick") : Subscription<Msg>::none();
  };
  p.title = [](const Shown&) { return std::string("Frames test"); };

  Settings settings;
  settings.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
  WindowSettings window;
  window.size = {900, 600};
  window.min_size = {400, 300};

  struct Change {
    std::string name;
    std::function<void(GtkHost&)> act;
    bool small;
  };
  const std::string dpy = *display;
  auto message = [](const char* m) { return [m](GtkHost& host) { host.runtime().deliver(Msg(m)); }; };
  const std::vector<Change> changes = {
      {"a letter typed", message("type"), true},
      {"the caret moved", message("move"), true},
      {"the caret blinks off", message("blink"), true},
      {"the caret blinks on", message("blink"), true},
      {"the list scrolled", [dpy](GtkHost& host) { wheel_down(dpy.c_str(), host.gtk_window(), 100, 300); }, false},
      {"a popup opens", message("popup"), false},
      {"a letter under the popup", message("type"), true},
      {"the popup closes", message("popup"), false},
      {"at the window's edge", message("edge"), true},
      {"the dark theme", message("theme"), false},
      {"a letter in the dark", message("type"), true},
      {"the light theme again", message("theme"), false},
      {"the window grows", [dpy](GtkHost& host) { resize(dpy.c_str(), host.gtk_window(), 1013, 677); }, false},
      {"a letter in the larger window", message("type"), true},
      {"at the larger window's edge", message("edge"), true},
      {"the window shrinks", [dpy](GtkHost& host) { resize(dpy.c_str(), host.gtk_window(), 700, 500); }, false},
      {"the caret moved in the smaller window", message("move"), true},
  };
  struct Seen {
    std::string difference;
    int64_t redrawn = 0, window = 0;
  };
  auto tile = std::make_shared<int64_t>(0);  // the pixels of one tile, as the renderer in use has them
  auto seen = std::make_shared<std::vector<Seen>>();

  HostHooks hooks;
  hooks.started = [&, pending_blinks, seen, tile](GtkHost& host) {
    GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(host.gtk_window()));
    const bool textures = !renderer || !GSK_IS_CAIRO_RENDERER(renderer);
    *tile = int64_t{textures ? gtk_window::FrameTiles::kTextureWidth : gtk_window::FrameTiles::kWidth} *
            gtk_window::FrameTiles::kHeight;
    // Settled: no blink to come and no new frame over the last 200 ms.
    struct Watch {
      size_t frames = 0, at_change = 0;
      int quiet = 0;
    };
    auto watch = std::make_shared<Watch>();
    auto settled = [&host, pending_blinks, watch, log = std::string(log_path)] {
      const size_t frames = logged_frames(log).size();
      watch->quiet = frames == watch->frames ? watch->quiet + 1 : 0;
      watch->frames = frames;
      return *pending_blinks == 0 && frames > watch->at_change && watch->quiet >= 10 &&
             viewable(getenv("DISPLAY"), host.gtk_window());
    };
    auto look = [&host, seen, watch, log = std::string(log_path)] {
      Size size = host.runtime().window_size();
      const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
      const std::vector<uint8_t> shown = shown_pixels(getenv("DISPLAY"), host.gtk_window(), w, h);
      CairoCache fresh;
      const Screenshot whole = render_to_image(host.runtime(), fresh, 1);
      Seen s;
      s.window = int64_t{w} * h;
      if (shown.size() != whole.rgba.size()) {
        s.difference = "the window shows " + std::to_string(shown.size() / 4) + " pixels, the frame has " +
                       std::to_string(whole.rgba.size() / 4);
      } else {
        size_t count = 0, first = 0;
        for (size_t i = 0; i < shown.size(); i += 4)
          if (std::memcmp(&shown[i], &whole.rgba[i], 3) != 0 && count++ == 0) first = i / 4;
        if (count)
          s.difference = std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % w) + ", " +
                         std::to_string(first / w) + ")";
      }
      const std::vector<int64_t> frames = logged_frames(log);
      for (size_t i = watch->at_change; i < frames.size(); ++i) s.redrawn += frames[i];
      seen->push_back(s);
    };
    std::vector<Step> steps;
    steps.push_back({settled, [look] { look(); }});  // the first frame
    for (const Change& c : changes) {
      steps.push_back({[] { return true; }, [&host, c, watch] {
                         watch->at_change = watch->frames;
                         watch->quiet = 0;
                         c.act(host);
                       }});
      steps.push_back({settled, [look] { look(); }});
    }
    steps.push_back({[] { return true; }, [&host] { host.close(); }});
    run_steps(host, std::move(steps));
  };
  auto r = run(p, settings, window, hooks);
  unsetenv("QIRT_FRAME_LOG");
  unsetenv("GSK_RENDERER");
  std::remove(log_path);
  ASSERT_TRUE(r) << r.error().text;
  ASSERT_EQ(seen->size(), changes.size() + 1) << "a change did not settle";
  EXPECT_EQ((*seen)[0].difference, "") << "the first frame";
  for (size_t i = 0; i < changes.size(); ++i) {
    const Seen& s = (*seen)[i + 1];
    EXPECT_EQ(s.difference, "") << changes[i].name;
    EXPECT_GT(s.redrawn, 0) << changes[i].name << ": GTK was handed nothing new";
    // Two tiles at most (the caret's canvas spans two rows of them), whatever
    // the drawing around the change.
    if (changes[i].small) {
      EXPECT_LE(s.redrawn, 2 * *tile) << changes[i].name << ", of " << s.window << " (" << GetParam() << ")";
    }
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowFrames, ::testing::Values("cairo", "gl"));

}  // namespace
}  // namespace qirt::gui

#endif
