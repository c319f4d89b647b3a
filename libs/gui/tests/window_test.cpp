// A real GTK window on an X server the test starts itself (Xvfb).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(QIRT_GUI_HAS_GTK)

#include <gtk/gtk.h>
#include <fcntl.h>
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

// An X server of our own on a free display number; stopped when the test ends.
class Xvfb {
 public:
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::optional<std::string> start() {
    for (int n = 87; n < 120; ++n) {
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (std::filesystem::exists(lock) || std::filesystem::exists(socket)) continue;
      std::string display = ":" + std::to_string(n);
      const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
      posix_spawn_file_actions_destroy(&actions);
      if (rc != 0) {
        pid_ = -1;
        return std::nullopt;
      }
      for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists(socket)) return display;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) break;  // it died: try the next number
        usleep(50'000);
      }
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    return std::nullopt;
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
  hooks.started = [display = display, icon_name](GtkHost& host) {
    if (const char* name = gtk_window_get_icon_name(GTK_WINDOW(host.gtk_window()))) *icon_name = name;
    host.after(std::chrono::milliseconds(700), [&host, display] {
      click_and_type_s(display->c_str(), host.gtk_window(), 140, 80);
    });
    host.after(std::chrono::milliseconds(1100), [&host, display] {
      wheel_down(display->c_str(), host.gtk_window(), 100, 250);  // over the scrollable (160..360)
    });
    host.after(std::chrono::milliseconds(1400), [&host] {
      gtk_window_close(GTK_WINDOW(host.gtk_window()));  // the close button: only a request
    });
    host.after(std::chrono::milliseconds(1600), [&host] {
      host.runtime().deliver(Msg("copy"));
      host.runtime().deliver(Msg("paste"));
    });
    host.after(std::chrono::milliseconds(1800), [&host] { host.runtime().deliver(Msg("shoot")); });
    host.after(std::chrono::seconds(15), [&host] { host.close(); });  // never hang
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
  hooks.started = [display = display](GtkHost& host) {
    host.after(std::chrono::milliseconds(700), [&host, display] {
      type_keys(display->c_str(), host.gtk_window(), {"ctrl+shift+u", "s", "a", "l", "a", "m"});
    });
    host.after(std::chrono::milliseconds(1500), [&host] { host.close(); });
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
