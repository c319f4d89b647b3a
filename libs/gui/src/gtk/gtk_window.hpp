// The GTK 4 host's window, shared by the files that make it up: its life and
// frames (gtk_host.cpp), keys, pointer and input method (gtk_input.cpp),
// dialogs (gtk_dialogs.cpp) and the system's appearance (gtk_appearance.cpp).
// Everything here runs on the GLib main context; worker threads reach it only
// through the poster, which queues idle callbacks.
#pragma once

#include "qirt/gui/gtk/gtk_host.hpp"

#include "qirt/base/utf8.hpp"
#include "qirt/gui/gtk/gtk_keys.hpp"

#include <gtk/gtk.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <set>

#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/gui/cairo/retained_frame.hpp"
#include "qirt/gui/keyboard.hpp"
#include "gtk_frame_log.hpp"
#include "gtk_tiles.hpp"

#include <map>

namespace qirt::gui::gtk_window {

// Milliseconds for a GLib timeout: nothing below zero, and far waits saturate instead of
// wrapping round to a short one.
guint timeout_ms(Duration delay);

inline constexpr uint64_t kWindowId = 1;

// G_CALLBACK for lambdas: a function, so commas inside the lambda are safe.
template <class F>
GCallback gcb(F* f) {
  return reinterpret_cast<GCallback>(f);
}

const char* cursor_name(Interaction i);
std::optional<MouseButton> mouse_button(guint b);

// A callback that may outlive the host: it runs only while the host lives.
struct Alive {
  std::atomic<bool> value{true};
};

// Text clipboard with a cache: our own writes are served at once; foreign text
// is read ahead when it changes and when the window gains focus.
class ClipboardCache final : public Clipboard {
 public:
  ClipboardCache(GdkClipboard* cb, std::shared_ptr<Alive> alive) : cb_(cb), alive_(std::move(alive)) {
    g_signal_connect(cb_, "changed", gcb(+[](GdkClipboard*, gpointer self) {
                       static_cast<ClipboardCache*>(self)->refresh();
                     }), this);
  }
  ~ClipboardCache() override { g_signal_handlers_disconnect_by_data(cb_, this); }
  std::optional<std::string> read() override { return cache_; }
  void write(std::string text) override {
    ++writes_;
    cache_ = text;
    gdk_clipboard_set_text(cb_, text.c_str());
  }
  void refresh() {
    if (gdk_clipboard_is_local(cb_)) return;
    // A read that finishes after our own write brings older text: ours stands.
    read_async([this, writes = writes_](std::optional<std::string> t) {
      if (writes == writes_) cache_ = std::move(t);
    });
  }
  void read_async(std::function<void(std::optional<std::string>)> done) {
    if (gdk_clipboard_is_local(cb_)) {
      done(cache_);
      return;
    }
    struct Call {
      std::shared_ptr<Alive> alive;
      std::function<void(std::optional<std::string>)> done;
    };
    auto* call = new Call{alive_, std::move(done)};
    gdk_clipboard_read_text_async(cb_, nullptr, +[](GObject* src, GAsyncResult* res, gpointer data) {
      std::unique_ptr<Call> c(static_cast<Call*>(data));
      GError* error = nullptr;
      char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(src), res, &error);
      std::optional<std::string> out;
      if (text) out = std::string(text), g_free(text);
      if (error) g_error_free(error);
      if (c->alive->value) c->done(std::move(out));
    }, call);
  }

 private:
  GdkClipboard* cb_;
  std::shared_ptr<Alive> alive_;
  std::optional<std::string> cache_;
  uint64_t writes_ = 0;
};

class Host final : public GtkHost, public Backend, public Platform {
 public:
  Host(const Settings& settings, const WindowSettings& window) : settings_(settings), window_settings_(window) {}
  ~Host() override;

  Result<void> open(std::unique_ptr<AnyProgram> program, HostHooks hooks);
  void run_loop() { g_main_loop_run(loop_); }

  // GtkHost
  Runtime& runtime() override { return *runtime_; }
  void* gtk_window() override { return window_; }
  void close() override;
  void after(Duration delay, std::function<void()> fn) override;

  // Backend
  ClockInstant now() override { return Clock::now(); }
  ClickSettings click_settings() override;
  void request_frame(RedrawRequest request) override;
  void set_cursor(Interaction i) override {
    if (area_) gtk_widget_set_cursor_from_name(area_, cursor_name(i));
  }
  void set_title(const std::string& t) override {
    if (window_) gtk_window_set_title(GTK_WINDOW(window_), t.c_str());
  }
  void set_input_method(const InputMethodRequest& r) override;
  uint64_t start_timer(Duration period, std::function<void(ClockInstant)> tick) override;
  void stop_timer(uint64_t id) override;
  Poster poster() override;
  Platform& platform() override { return *this; }
  Clipboard& clipboard() override { return *clipboard_; }

  // Platform
  std::optional<uint64_t> latest_window() override { return window_ ? std::optional<uint64_t>(kWindowId) : std::nullopt; }
  void begin_move(uint64_t) override;
  void toggle_maximize(uint64_t) override;
  void set_mode(uint64_t, WindowMode mode) override;
  void screenshot(uint64_t, std::function<void(Screenshot)> done) override;
  void close(uint64_t) override { close(); }
  void read_clipboard(std::function<void(std::optional<std::string>)> done) override { clipboard_->read_async(std::move(done)); }
  void write_clipboard(std::string text) override { clipboard_->write(std::move(text)); }
  void open_file(OpenFileDialog d, std::function<void(std::optional<std::filesystem::path>)> done) override;
  void save_file(SaveFileDialog d, std::function<void(std::optional<std::filesystem::path>)> done) override;
  void pick_folder(FolderDialog d, std::function<void(std::optional<std::filesystem::path>)> done) override;
  void message(MessageDialog d, std::function<void(MessageAnswer)> done) override;
  bool system_is_light() override;

  void set_window_colors(WindowColors colors) override;

  // The canvas widget's: a frame is wanted, and its new size.
  void snapshot(GtkSnapshot* snapshot);
  void resized(int width, int height) {
    dispatch(WindowResized{{static_cast<float>(width), static_cast<float>(height)}});
  }

 private:
  static void on_appearance_setting(GObject*, GParamSpec*, gpointer self);
  // Tells the program when the system's appearance changed (a new theme name
  // of the same lightness is no change).
  void report_appearance() {
    const bool light = system_is_light();
    if (reported_light_ == light) return;
    reported_light_ = light;
    dispatch(AppearanceChanged{light});
  }
  static gboolean on_event(GtkEventControllerLegacy*, GdkEvent* event, gpointer self);
  static gboolean on_close_request(GtkWindow*, gpointer self);
  bool handle_key(GdkEvent* event, bool pressed);
  void handle_pointer(GdkEvent* event);
  Point area_point(GdkEvent* event);
  bool over_area(Point p) const {
    return area_ && p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(gtk_widget_get_width(area_)) &&
           p.y < static_cast<float>(gtk_widget_get_height(area_));
  }
  Modifiers modifiers(GdkModifierType state) const;
  void dispatch(const Event& e) {
    if (runtime_) runtime_->dispatch(e);
  }
  void install_icon(const Image& icon);
  // Every frame first paints the theme's background over the whole window:
  // while that is opaque, the window's own background under it is never seen,
  // and is left out (GTK's GL renderer, which composites the whole window on
  // every frame where the GL keeps no older buffers, would paint it each time).
  void cover_window_background();
  void release_window(GtkWidget* w);
  // `folder` and `filter`: where the dialog opens and which filter it shows, when given.
  void file_chooser(GtkFileChooserAction action, const std::string& title, const std::vector<FileFilter>& filters,
                    const std::string& suggested, std::function<void(std::optional<std::filesystem::path>)> done,
                    const std::optional<std::filesystem::path>& folder = std::nullopt,
                    const std::optional<std::string>& filter = std::nullopt);

  Settings settings_;
  WindowSettings window_settings_;
  GtkWidget* window_ = nullptr;
  GtkWidget* area_ = nullptr;
  GtkWidget* closing_ = nullptr;  // closed, hidden, destroyed with the host
  GtkIMContext* im_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::unique_ptr<Runtime> runtime_;
  std::shared_ptr<TextSystem> text_;
  std::unique_ptr<ClipboardCache> clipboard_;
  CairoCache cache_;
  RetainedFrame frame_;
  FrameTiles tiles_;
  bool background_covered_ = false;
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
  FrameLog frame_log_;
  GdkFrameClock* frame_clock_ = nullptr;  // watched for the frame log only

  guint frame_source_ = 0;
  ClockInstant frame_at_{};
  struct Timer {
    guint source = 0;
    ClockInstant next;
    Duration period;
    std::function<void(ClockInstant)> tick;
  };
  std::map<uint64_t, Timer> timers_;
  uint64_t next_timer_ = 1;

  std::set<guint> keys_down_;
  std::set<guint> ahead_of_im_;  // keys whose press went to the program before the input method
  bool altgr_ = false;
  Modifiers last_modifiers_;
  bool ime_enabled_ = false;
  bool filtering_ = false;
  bool preedit_active_ = false;
  std::optional<std::string> key_commit_;
  std::set<guint> buttons_down_;
  bool outside_ = false;
  Point last_point_;
  guint32 last_time_ = 0;
  guint last_button_ = 1;
  GdkDevice* last_device_ = nullptr;
  std::filesystem::path icon_dir_;
  GDBusConnection* portal_bus_ = nullptr;
  guint portal_signal_ = 0;
  // GTK's dark preference is one setting for the whole program: the system's
  // value is kept here while the program's window colours override it.
  std::optional<bool> system_prefers_dark_;
  WindowColors window_colors_ = WindowColors::System;
  bool writing_colors_ = false;
  std::optional<bool> reported_light_;
};

}  // namespace qirt::gui::gtk_window
