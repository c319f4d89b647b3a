// A real GTK window on an X server the test starts itself (Xvfb).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(QIRT_GUI_HAS_GTK)

#include <gtk/gtk.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "xtest_input.hpp"

#include "app.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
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

}  // namespace
}  // namespace qirt::gui

#endif
