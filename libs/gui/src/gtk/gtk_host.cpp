// The GTK 4 host. Everything here runs on the GLib main context; worker
// threads reach it only through the poster, which queues idle callbacks.

#include "qirt/gui/gtk/gtk_host.hpp"

#include "qirt/base/utf8.hpp"
#include "qirt/gui/gtk/gtk_keys.hpp"

#include <gtk/gtk.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <set>

#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/gui/keyboard.hpp"

namespace qirt::gui {

namespace {

// Milliseconds for a GLib timeout: nothing below zero, and far waits saturate instead of
// wrapping round to a short one.
guint timeout_ms(Duration delay) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
  return static_cast<guint>(std::clamp<int64_t>(ms, 0, G_MAXUINT));
}

constexpr uint64_t kWindowId = 1;

// G_CALLBACK for lambdas: a function, so commas inside the lambda are safe.
template <class F>
GCallback gcb(F* f) {
  return reinterpret_cast<GCallback>(f);
}

std::optional<NamedKey> named_key(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: return NamedKey::Enter;
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: case GDK_KEY_KP_Tab: return NamedKey::Tab;
    case GDK_KEY_Escape: return NamedKey::Escape;
    case GDK_KEY_BackSpace: return NamedKey::Backspace;
    case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return NamedKey::Delete;
    case GDK_KEY_Insert: case GDK_KEY_KP_Insert: return NamedKey::Insert;
    case GDK_KEY_Left: case GDK_KEY_KP_Left: return NamedKey::ArrowLeft;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: return NamedKey::ArrowRight;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: return NamedKey::ArrowUp;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: return NamedKey::ArrowDown;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: return NamedKey::Home;
    case GDK_KEY_End: case GDK_KEY_KP_End: return NamedKey::End;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: return NamedKey::PageUp;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: return NamedKey::PageDown;
    case GDK_KEY_space: case GDK_KEY_KP_Space: return NamedKey::Space;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return NamedKey::Shift;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return NamedKey::Control;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: return NamedKey::Alt;
    case GDK_KEY_Super_L: case GDK_KEY_Super_R: return NamedKey::Super;
    case GDK_KEY_ISO_Level3_Shift: case GDK_KEY_Mode_switch: return NamedKey::AltGraph;
    case GDK_KEY_Caps_Lock: return NamedKey::CapsLock;
    default: break;
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + static_cast<int>(keyval - GDK_KEY_F1));
  return std::nullopt;
}


const char* cursor_name(Interaction i) {
  switch (i) {
    case Interaction::None: case Interaction::Idle: return "default";
    case Interaction::Pointer: return "pointer";
    case Interaction::Text: return "text";
    case Interaction::NotAllowed: return "not-allowed";
    case Interaction::ResizeHorizontal: return "ew-resize";
    case Interaction::Grab: return "grab";
    case Interaction::Grabbing: return "grabbing";
  }
  return "default";
}

std::optional<MouseButton> mouse_button(guint b) {
  switch (b) {
    case 1: return MouseButton::Left;
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    case 8: return MouseButton::Back;
    case 9: return MouseButton::Forward;
    default: return std::nullopt;
  }
}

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
  static void draw(GtkDrawingArea*, cairo_t* cr, int, int, gpointer self);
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
  void release_window(GtkWidget* w);
  void file_chooser(GtkFileChooserAction action, const std::string& title, const std::vector<FileFilter>& filters,
                    const std::string& suggested, std::function<void(std::optional<std::filesystem::path>)> done);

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
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();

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

Host::~Host() {
  alive_->value = false;
  if (portal_bus_) {
    if (portal_signal_) g_dbus_connection_signal_unsubscribe(portal_bus_, portal_signal_);
    g_object_unref(portal_bus_);
  }
  GtkSettings* gs = gtk_settings_get_default();
  if (gs) g_signal_handlers_disconnect_by_data(gs, this);
  if (gs && system_prefers_dark_) g_object_set(gs, "gtk-application-prefer-dark-theme", *system_prefers_dark_, nullptr);
  runtime_.reset();  // stops its own timers through us first
  for (auto& [_, t] : timers_)
    if (t.source) g_source_remove(t.source);
  timers_.clear();
  if (frame_source_) g_source_remove(frame_source_);
  clipboard_.reset();
  if (im_) {
    g_signal_handlers_disconnect_by_data(im_, this);
    g_object_unref(im_);
  }
  release_window(window_ ? window_ : closing_);
  if (loop_) g_main_loop_unref(loop_);
  if (!icon_dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(icon_dir_, ec);
  }
}

Result<void> Host::open(std::unique_ptr<AnyProgram> program, HostHooks hooks) {
  if (!gtk_init_check()) return Error{"no display: the window cannot be opened"};
  auto text = TextSystem::create(settings_.text_settings());
  if (!text) return text.error();
  text_ = text.value();
  loop_ = g_main_loop_new(nullptr, FALSE);

  window_ = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window_), static_cast<int>(window_settings_.size.width),
                              static_cast<int>(window_settings_.size.height));
  gtk_window_set_decorated(GTK_WINDOW(window_), window_settings_.decorations);
  gtk_window_set_resizable(GTK_WINDOW(window_), window_settings_.resizable);
  area_ = gtk_drawing_area_new();
  gtk_widget_set_size_request(area_, static_cast<int>(window_settings_.min_size.width),
                              static_cast<int>(window_settings_.min_size.height));
  gtk_widget_set_hexpand(area_, TRUE);
  gtk_widget_set_vexpand(area_, TRUE);
  gtk_widget_set_focusable(area_, TRUE);
  gtk_window_set_child(GTK_WINDOW(window_), area_);
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area_), &Host::draw, this, nullptr);
  if (window_settings_.icon) install_icon(*window_settings_.icon);

  GtkEventController* legacy = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(legacy, GTK_PHASE_CAPTURE);
  g_signal_connect(legacy, "event", G_CALLBACK(&Host::on_event), this);
  gtk_widget_add_controller(window_, legacy);
  g_signal_connect(window_, "close-request", G_CALLBACK(&Host::on_close_request), this);
  g_signal_connect(window_, "notify::is-active", gcb(+[](GObject* w, GParamSpec*, gpointer self) {
                     auto* h = static_cast<Host*>(self);
                     bool active = gtk_window_is_active(GTK_WINDOW(w));
                     if (active) h->clipboard_->refresh();
                     h->dispatch(active ? Event(WindowFocused{}) : Event(WindowUnfocused{}));
                   }), this);
  g_signal_connect(area_, "resize", gcb(+[](GtkDrawingArea*, int w, int h, gpointer self) {
                     static_cast<Host*>(self)->dispatch(WindowResized{{static_cast<float>(w), static_cast<float>(h)}});
                   }), this);
  reported_light_ = system_is_light();  // the start; the program asks for it itself
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    portal_bus_ = bus;
    portal_signal_ = g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Settings", "SettingChanged",
        "/org/freedesktop/portal/desktop", "org.freedesktop.appearance", G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*, gpointer self) {
          auto* h = static_cast<Host*>(self);
          h->report_appearance();
        },
        this, nullptr);
  }
  GtkSettings* gs = gtk_settings_get_default();
  g_signal_connect(gs, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_appearance_setting), this);
  g_signal_connect(gs, "notify::gtk-theme-name", G_CALLBACK(on_appearance_setting), this);

  im_ = gtk_im_multicontext_new();
  g_signal_connect(im_, "commit", gcb(+[](GtkIMContext*, const char* str, gpointer self) {
                     auto* h = static_cast<Host*>(self);
                     // A commit while a press is filtered, with nothing composed, is that key's text.
                     if (h->filtering_ && !h->preedit_active_) h->key_commit_ = h->key_commit_.value_or("") + str;
                     else h->dispatch(ImeCommit{str});
                   }), this);
  g_signal_connect(im_, "preedit-start", gcb(+[](GtkIMContext*, gpointer self) {
                     static_cast<Host*>(self)->preedit_active_ = true;
                   }), this);
  g_signal_connect(im_, "preedit-end", gcb(+[](GtkIMContext*, gpointer self) {
                     auto* h = static_cast<Host*>(self);
                     h->preedit_active_ = false;
                     h->dispatch(ImePreedit{});
                   }), this);
  g_signal_connect(im_, "preedit-changed", gcb(+[](GtkIMContext* im, gpointer self) {
                     char* str = nullptr;
                     int cursor = 0;
                     gtk_im_context_get_preedit_string(im, &str, nullptr, &cursor);
                     ImePreedit p;
                     p.content = str ? str : "";
                     // An input method's cursor outside its own text is held to the text's ends.
                     glong chars = g_utf8_strlen(p.content.c_str(), -1);
                     glong offset = std::clamp<glong>(cursor, 0, chars);
                     size_t at = static_cast<size_t>(g_utf8_offset_to_pointer(p.content.c_str(), offset) - p.content.c_str());
                     p.selection = std::make_pair(at, at);
                     g_free(str);
                     static_cast<Host*>(self)->dispatch(p);
                   }), this);

  clipboard_ = std::make_unique<ClipboardCache>(gtk_widget_get_clipboard(window_), alive_);
  runtime_ = std::make_unique<Runtime>(std::move(program), *this, text_, window_settings_.size);
  runtime_->start();
  gtk_window_present(GTK_WINDOW(window_));
  gtk_widget_grab_focus(area_);
  if (hooks.started) hooks.started(*this);
  return {};
}

void Host::close() {
  if (!window_) return;
  GtkWidget* w = window_;
  window_ = nullptr;
  area_ = nullptr;
  // Hidden now, destroyed with the host: a close asked for inside a draw or an event
  // handler must not pull the window from under that handler.
  gtk_widget_set_visible(w, FALSE);
  closing_ = w;
  g_main_loop_quit(loop_);
}

void Host::release_window(GtkWidget* w) {
  if (!w) return;
  // Nothing of the window may call back into a host that is going away.
  g_signal_handlers_disconnect_by_data(w, this);
  if (GtkWidget* child = gtk_window_get_child(GTK_WINDOW(w))) {
    g_signal_handlers_disconnect_by_data(child, this);
    if (GTK_IS_DRAWING_AREA(child)) gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(child), nullptr, nullptr, nullptr);
  }
  GListModel* controllers = gtk_widget_observe_controllers(w);
  for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
    auto* c = static_cast<GObject*>(g_list_model_get_item(controllers, i));
    g_signal_handlers_disconnect_by_data(c, this);
    g_object_unref(c);
  }
  g_object_unref(controllers);
  gtk_window_destroy(GTK_WINDOW(w));
}

struct Delayed {
  std::shared_ptr<Alive> alive;
  std::function<void()> fn;
};

void Host::after(Duration delay, std::function<void()> fn) {
  g_timeout_add_full(G_PRIORITY_DEFAULT, timeout_ms(delay), +[](gpointer data) -> gboolean {
    auto* d = static_cast<Delayed*>(data);
    if (d->alive->value) d->fn();
    return G_SOURCE_REMOVE;
  }, new Delayed{alive_, std::move(fn)}, +[](gpointer data) { delete static_cast<Delayed*>(data); });
}

ClickSettings Host::click_settings() {
  ClickSettings clicks;
  GtkSettings* gs = gtk_settings_get_default();
  if (!gs) return clicks;
  int time = 0, distance = 0;
  g_object_get(gs, "gtk-double-click-time", &time, "gtk-double-click-distance", &distance, nullptr);
  if (time > 0) clicks.time = std::chrono::milliseconds(time);
  if (distance > 0) clicks.distance = static_cast<float>(distance);
  return clicks;
}

void Host::request_frame(RedrawRequest request) {
  if (!area_) return;
  if (request.kind == RedrawRequest::Kind::NextFrame) {
    gtk_widget_queue_draw(area_);
    return;
  }
  if (request.kind != RedrawRequest::Kind::At) return;
  if (frame_source_ && frame_at_ <= request.at) return;  // an earlier one stands
  if (frame_source_) g_source_remove(frame_source_);
  frame_at_ = request.at;
  ClockInstant now = Clock::now();
  frame_source_ = g_timeout_add(timeout_ms(request.at > now ? request.at - now : Duration::zero()), +[](gpointer self) -> gboolean {
    auto* h = static_cast<Host*>(self);
    h->frame_source_ = 0;
    if (h->area_) gtk_widget_queue_draw(h->area_);
    return G_SOURCE_REMOVE;
  }, this);
}

void Host::draw(GtkDrawingArea*, cairo_t* cr, int, int, gpointer self) {
  auto* h = static_cast<Host*>(self);
  if (!h->runtime_ || !h->area_) return;
  h->runtime_->redraw(Clock::now());
  if (!h->area_) return;  // the redraw closed the window
  float device = static_cast<float>(gtk_widget_get_scale_factor(h->area_));
  cairo_save(cr);
  cairo_scale(cr, 1.0 / device, 1.0 / device);
  {
    CairoRenderer renderer(cr, device * h->runtime_->interface_scale(), h->cache_);
    h->runtime_->draw(renderer);
  }
  cairo_restore(cr);
  h->cache_.end_frame();
}

gboolean Host::on_close_request(GtkWindow*, gpointer self) {
  auto* h = static_cast<Host*>(self);
  if (!h->window_settings_.intercept_close) {
    h->close();
    return TRUE;
  }
  h->dispatch(CloseRequested{kWindowId});
  return TRUE;  // the application decides
}

Modifiers Host::modifiers(GdkModifierType state) const { return gtk_keys::modifiers(state, altgr_); }

bool Host::handle_key(GdkEvent* event, bool pressed) {
  guint keyval = gdk_key_event_get_keyval(event);
  guint keycode = gdk_key_event_get_keycode(event);
  GdkModifierType state = gdk_event_get_modifier_state(event);
  if (keyval == GDK_KEY_ISO_Level3_Shift || keyval == GDK_KEY_Mode_switch) altgr_ = pressed;
  // The event's state is from before the key; a modifier key changes it.
  GdkModifierType mask = keyval == GDK_KEY_Shift_L || keyval == GDK_KEY_Shift_R       ? GDK_SHIFT_MASK
                         : keyval == GDK_KEY_Control_L || keyval == GDK_KEY_Control_R ? GDK_CONTROL_MASK
                         : keyval == GDK_KEY_Alt_L || keyval == GDK_KEY_Alt_R         ? GDK_ALT_MASK
                         : keyval == GDK_KEY_Super_L || keyval == GDK_KEY_Super_R     ? GDK_SUPER_MASK
                                                                                      : GdkModifierType(0);
  if (mask) state = pressed ? GdkModifierType(state | mask) : GdkModifierType(state & ~mask);
  if (Modifiers now = modifiers(state); now != last_modifiers_) {
    last_modifiers_ = now;
    dispatch(ModifiersChanged{now});
  }

  bool taken_by_im = false;
  key_commit_.reset();
  if (ime_enabled_ && im_) {
    // Only a press has text of its own: a commit while a release is filtered is the input method's.
    filtering_ = pressed;
    taken_by_im = gtk_im_context_filter_keypress(im_, event);
    filtering_ = false;
  }
  if (!pressed) {
    keys_down_.erase(keycode);
    if (taken_by_im && !key_commit_) return true;
    dispatch(KeyReleased{gtk_keys::logical_key(keyval), us_latin_for_keycode(keycode), modifiers(state)});
    return true;
  }
  bool repeat = !keys_down_.insert(keycode).second;
  if (taken_by_im && !key_commit_) return true;  // the input method is composing
  KeyPressed k = gtk_keys::key_press(keyval, keycode, state, altgr_, repeat, key_commit_);
  key_commit_.reset();
  dispatch(k);
  return true;
}

Point Host::area_point(GdkEvent* event) {
  double x = 0, y = 0;
  // Some events (wheel steps under X11) carry no position: the pointer is where it was.
  if (!gdk_event_get_position(event, &x, &y) || std::isnan(x) || std::isnan(y)) return last_point_;
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window_), &sx, &sy);
  double ax = 0, ay = 0;
  if (!gtk_widget_translate_coordinates(window_, area_, x - sx, y - sy, &ax, &ay)) ax = x - sx, ay = y - sy;
  return {static_cast<float>(ax), static_cast<float>(ay)};
}

void Host::handle_pointer(GdkEvent* event) {
  GdkEventType type = gdk_event_get_event_type(event);
  last_time_ = gdk_event_get_time(event);
  last_device_ = gdk_event_get_device(event);
  switch (type) {
    case GDK_MOTION_NOTIFY: {
      last_point_ = area_point(event);
      dispatch(CursorMoved{last_point_});
      break;
    }
    case GDK_BUTTON_PRESS: {
      guint b = gdk_button_event_get_button(event);
      last_button_ = b;
      last_point_ = area_point(event);
      dispatch(CursorMoved{last_point_});
      if (auto mb = mouse_button(b)) {
        buttons_down_.insert(b);
        dispatch(ButtonPressed{*mb});
      }
      break;
    }
    case GDK_BUTTON_RELEASE: {
      guint b = gdk_button_event_get_button(event);
      if (auto mb = mouse_button(b); mb && buttons_down_.erase(b)) dispatch(ButtonReleased{*mb});
      if (buttons_down_.empty() && outside_) dispatch(CursorLeft{});
      break;
    }
    case GDK_ENTER_NOTIFY:
      outside_ = false;
      dispatch(CursorEntered{});
      last_point_ = area_point(event);
      dispatch(CursorMoved{last_point_});
      break;
    case GDK_LEAVE_NOTIFY:
      outside_ = true;
      // While a button is held the pointer stays ours (an implicit grab).
      if (buttons_down_.empty()) dispatch(CursorLeft{});
      break;
    case GDK_SCROLL: {
      GdkScrollDirection dir = gdk_scroll_event_get_direction(event);
      WheelScrolled w;
      if (dir == GDK_SCROLL_SMOOTH) {
        double dx = 0, dy = 0;
        gdk_scroll_event_get_deltas(event, &dx, &dy);
        w.unit = gdk_scroll_event_get_unit(event) == GDK_SCROLL_UNIT_WHEEL ? WheelScrolled::Unit::Lines
                                                                           : WheelScrolled::Unit::Pixels;
        w.x = static_cast<float>(-dx), w.y = static_cast<float>(-dy);
      } else {
        w.unit = WheelScrolled::Unit::Lines;
        w.y = dir == GDK_SCROLL_UP ? 1.f : dir == GDK_SCROLL_DOWN ? -1.f : 0.f;
        w.x = dir == GDK_SCROLL_LEFT ? 1.f : dir == GDK_SCROLL_RIGHT ? -1.f : 0.f;
      }
      w.modifiers = modifiers(gdk_event_get_modifier_state(event));
      if (w.x != 0 || w.y != 0) dispatch(w);
      break;
    }
    case GDK_GRAB_BROKEN:
      // A lost grab releases what was held.
      for (guint b : std::set<guint>(buttons_down_))
        if (auto mb = mouse_button(b)) dispatch(ButtonReleased{*mb});
      buttons_down_.clear();
      break;
    default: break;
  }
}

gboolean Host::on_event(GtkEventControllerLegacy*, GdkEvent* event, gpointer self) {
  auto* h = static_cast<Host*>(self);
  if (!h->window_ || !h->runtime_) return FALSE;
  switch (gdk_event_get_event_type(event)) {
    case GDK_KEY_PRESS: return h->handle_key(event, true);
    case GDK_KEY_RELEASE: return h->handle_key(event, false);
    case GDK_MOTION_NOTIFY: case GDK_BUTTON_PRESS: case GDK_BUTTON_RELEASE: case GDK_SCROLL: {
      // Pointer events over the window's own decorations (title bar, resize edges) stay GTK's,
      // unless a button pressed on our area holds the pointer.
      if (h->buttons_down_.empty() && !h->over_area(h->area_point(event))) {
        if (!h->outside_) {
          h->outside_ = true;
          h->dispatch(CursorLeft{});
        }
        return FALSE;
      }
      if (h->outside_ && h->buttons_down_.empty()) {
        h->outside_ = false;
        h->dispatch(CursorEntered{});
      }
      h->handle_pointer(event);
      return TRUE;
    }
    case GDK_ENTER_NOTIFY: case GDK_LEAVE_NOTIFY: case GDK_GRAB_BROKEN:
      h->handle_pointer(event);
      return FALSE;
    default: return FALSE;
  }
}

void Host::set_input_method(const InputMethodRequest& r) {
  if (!im_ || !area_) return;
  if (!r.enabled) {
    if (ime_enabled_) {
      gtk_im_context_focus_out(im_);
      gtk_im_context_reset(im_);
      gtk_im_context_set_client_widget(im_, nullptr);
      ime_enabled_ = false;
      after(Duration::zero(), [this] { dispatch(ImeClosed{}); });  // not inside the pass that asked
    }
    return;
  }
  if (!ime_enabled_) {
    gtk_im_context_set_client_widget(im_, area_);
    gtk_im_context_focus_in(im_);
    ime_enabled_ = true;
    after(Duration::zero(), [this] { dispatch(ImeOpened{}); });
  }
  g_object_set(im_, "input-purpose", r.purpose == InputMethodRequest::Purpose::Secure ? GTK_INPUT_PURPOSE_PASSWORD
                                                                                    : GTK_INPUT_PURPOSE_FREE_FORM,
               nullptr);
  GdkRectangle caret{static_cast<int>(r.caret.x), static_cast<int>(r.caret.y), std::max(1, static_cast<int>(r.caret.width)),
                     std::max(1, static_cast<int>(r.caret.height))};
  gtk_im_context_set_cursor_location(im_, &caret);
}

struct TimerCall {
  Host* host;
  uint64_t id;
};

uint64_t Host::start_timer(Duration period, std::function<void(ClockInstant)> tick) {
  uint64_t id = next_timer_++;
  Timer t{0, Clock::now() + period, period, std::move(tick)};
  timers_.emplace(id, std::move(t));
  // One-shot sources aimed at start + k * period keep the rhythm of the start.
  // The pending source owns the scheduler; the scheduler knows itself only weakly, so a
  // stopped timer frees it (a strong self-reference would keep every timer ever started).
  auto schedule = std::make_shared<std::function<void(uint64_t)>>();
  *schedule = [this, weak = std::weak_ptr<std::function<void(uint64_t)>>(schedule)](uint64_t which) {
    auto self = weak.lock();
    if (!self) return;
    auto it = timers_.find(which);
    if (it == timers_.end()) return;
    Duration wait = it->second.next - Clock::now();
    struct Call {
      Host* host;
      uint64_t id;
      std::shared_ptr<std::function<void(uint64_t)>> schedule;
    };
    it->second.source = g_timeout_add_full(
        G_PRIORITY_DEFAULT, timeout_ms(wait),
        +[](gpointer data) -> gboolean {
          auto* c = static_cast<Call*>(data);
          auto it2 = c->host->timers_.find(c->id);
          if (it2 == c->host->timers_.end()) return G_SOURCE_REMOVE;
          it2->second.source = 0;
          ClockInstant at = it2->second.next;
          it2->second.next += it2->second.period;
          while (it2->second.next < Clock::now()) it2->second.next += it2->second.period;  // skip missed ticks
          auto callback = it2->second.tick;
          (*c->schedule)(c->id);
          callback(at);
          return G_SOURCE_REMOVE;
        },
        new Call{this, which, self}, +[](gpointer data) { delete static_cast<Call*>(data); });
  };
  (*schedule)(id);
  return id;
}

void Host::stop_timer(uint64_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  if (it->second.source) g_source_remove(it->second.source);
  timers_.erase(it);
}

Poster Host::poster() {
  return [alive = alive_, self = this](std::function<void()> fn) {
    if (!alive->value) return;
    g_idle_add_full(G_PRIORITY_DEFAULT, +[](gpointer data) -> gboolean {
      auto* d = static_cast<Delayed*>(data);
      if (d->alive->value) d->fn();
      return G_SOURCE_REMOVE;
    }, new Delayed{alive, std::move(fn)}, +[](gpointer data) { delete static_cast<Delayed*>(data); });
    (void)self;
  };
}

void Host::begin_move(uint64_t) {
  if (!window_) return;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
  if (!surface || !GDK_IS_TOPLEVEL(surface) || !last_device_) return;
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window_), &sx, &sy);
  gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), last_device_, static_cast<int>(last_button_), last_point_.x + sx,
                          last_point_.y + sy, last_time_);
}

void Host::toggle_maximize(uint64_t) {
  if (!window_) return;
  if (gtk_window_is_maximized(GTK_WINDOW(window_))) gtk_window_unmaximize(GTK_WINDOW(window_));
  else gtk_window_maximize(GTK_WINDOW(window_));
}

void Host::set_mode(uint64_t, WindowMode mode) {
  if (!window_) return;
  if (mode == WindowMode::Fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
  else gtk_window_unfullscreen(GTK_WINDOW(window_));
}

void Host::screenshot(uint64_t, std::function<void(Screenshot)> done) {
  float device = area_ ? static_cast<float>(gtk_widget_get_scale_factor(area_)) : 1.f;
  done(render_to_image(*runtime_, cache_, device));
}

void Host::install_icon(const Image& icon) {
  if (!icon.pixels || icon.width == 0 || icon.height == 0) return;
  std::string tmpl = (std::filesystem::temp_directory_path() / "qirt-icons-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return;
  icon_dir_ = tmpl;
  auto dir = icon_dir_ / "hicolor" / (std::to_string(icon.width) + "x" + std::to_string(icon.height)) / "apps";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(icon.width),
                                                  static_cast<int>(icon.height));
  {
    CairoCache cache;
    cairo_t* cr = cairo_create(s);
    {
      CairoRenderer r(cr, 1, cache);
      r.draw_image(icon, Rectangle{0, 0, static_cast<float>(icon.width), static_cast<float>(icon.height)});
    }
    cairo_destroy(cr);
  }
  bool written = cairo_surface_write_to_png(s, (dir / "qirt-window-icon.png").c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!written) return;  // no icon rather than a failed start
  gtk_icon_theme_add_search_path(gtk_icon_theme_get_for_display(gtk_widget_get_display(window_)), icon_dir_.c_str());
  gtk_window_set_icon_name(GTK_WINDOW(window_), "qirt-window-icon");
}

void Host::file_chooser(GtkFileChooserAction action, const std::string& title, const std::vector<FileFilter>& filters,
                        const std::string& suggested, std::function<void(std::optional<std::filesystem::path>)> done) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.c_str(), window_ ? GTK_WINDOW(window_) : nullptr,
                                                              action, nullptr, nullptr);
  for (const FileFilter& f : filters) {
    GtkFileFilter* ff = gtk_file_filter_new();
    gtk_file_filter_set_name(ff, f.name.c_str());
    for (const auto& p : f.patterns) gtk_file_filter_add_pattern(ff, p.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), ff);
    g_object_unref(ff);
  }
  if (!suggested.empty()) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggested.c_str());
  struct Call {
    std::shared_ptr<Alive> alive;
    std::function<void(std::optional<std::filesystem::path>)> done;
  };
  auto* call = new Call{alive_, std::move(done)};
  g_signal_connect(chooser, "response", gcb(+[](GtkNativeDialog* d, int response, gpointer data) {
                     std::unique_ptr<Call> c(static_cast<Call*>(data));
                     std::optional<std::filesystem::path> out;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(d));
                       if (file) {
                         if (char* p = g_file_get_path(file)) out = std::filesystem::path(p), g_free(p);
                         g_object_unref(file);
                       }
                     }
                     if (c->alive->value) c->done(std::move(out));
                     g_object_unref(d);
                   }), call);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void Host::open_file(OpenFileDialog d, std::function<void(std::optional<std::filesystem::path>)> done) {
  file_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, d.title, d.filters, {}, std::move(done));
}
void Host::save_file(SaveFileDialog d, std::function<void(std::optional<std::filesystem::path>)> done) {
  file_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, d.title, d.filters, d.suggested_name, std::move(done));
}
void Host::pick_folder(FolderDialog d, std::function<void(std::optional<std::filesystem::path>)> done) {
  file_chooser(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, d.title, {}, {}, std::move(done));
}

void Host::message(MessageDialog d, std::function<void(MessageAnswer)> done) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* dialog = gtk_message_dialog_new(window_ ? GTK_WINDOW(window_) : nullptr, GTK_DIALOG_MODAL,
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", d.title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", d.text.c_str());
  for (size_t i = 0; i < d.buttons.size() && i < 3; ++i)
    gtk_dialog_add_button(GTK_DIALOG(dialog), d.buttons[i].c_str(), static_cast<int>(i + 1));
  if (!d.buttons.empty()) gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
  struct Call {
    std::shared_ptr<Alive> alive;
    std::function<void(MessageAnswer)> done;
  };
  auto* call = new Call{alive_, std::move(done)};
  g_signal_connect(dialog, "response", gcb(+[](GtkDialog* dlg, int response, gpointer data) {
                     std::unique_ptr<Call> c(static_cast<Call*>(data));
                     MessageAnswer a = response == 1   ? MessageAnswer::First
                                       : response == 2 ? MessageAnswer::Second
                                       : response == 3 ? MessageAnswer::Third
                                                       : MessageAnswer::Dismissed;
                     if (c->alive->value) c->done(a);
                     gtk_window_destroy(GTK_WINDOW(dlg));
                   }), call);
  gtk_window_present(GTK_WINDOW(dialog));
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

namespace {

// The desktop portal's colour scheme: 1 prefers dark, 2 prefers light, 0 no preference.
std::optional<uint32_t> portal_color_scheme() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
      "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 500, nullptr, &error);
  g_object_unref(bus);
  if (!reply) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  std::optional<uint32_t> out;
  GVariant* outer = nullptr;
  g_variant_get(reply, "(v)", &outer);
  // Older portals wrap the value once more.
  GVariant* value = outer;
  while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) out = g_variant_get_uint32(value);
  if (value) g_variant_unref(value);
  g_variant_unref(reply);
  return out;
}

}  // namespace

namespace gtk_keys {

Key logical_key(unsigned keyval) {
  if (auto named = named_key(keyval)) return Key::named(*named);
  if (gunichar c = gdk_keyval_to_unicode(keyval); c >= 0x20 && c != 0x7f) return Key::character(text::encode(c));
  return Key::unidentified();
}

Modifiers modifiers(unsigned state, bool altgr) {
  Modifiers m;
  m.shift = state & GDK_SHIFT_MASK;
  m.control = state & GDK_CONTROL_MASK;
  m.alt = state & GDK_ALT_MASK;
  m.logo = state & GDK_SUPER_MASK;
  m.altgr = altgr;
  if (altgr && m.control && m.alt) m.control = m.alt = false;  // AltGr reported as Ctrl+Alt
  return m;
}

KeyPressed key_press(unsigned keyval, unsigned keycode, unsigned state, bool altgr, bool repeat,
                     const std::optional<std::string>& committed) {
  KeyPressed k{logical_key(keyval), us_latin_for_keycode(keycode), modifiers(state, altgr), std::nullopt, repeat};
  if (committed) {
    k.text = committed;
  } else if (!k.modifiers.control && !k.modifiers.alt && !k.modifiers.logo) {
    // Shortcuts type nothing; control characters are no text.
    gunichar c = gdk_keyval_to_unicode(keyval);
    if (c >= 0x20 && c != 0x7f) k.text = text::encode(c);
  }
  return k;
}

}  // namespace gtk_keys

namespace {

// The portal's colour scheme when it has one, else GTK's dark preference
// (`prefer_dark`, or the setting as it stands) and the theme's name.
bool prefers_light(std::optional<bool> prefer_dark) {
  if (auto scheme = portal_color_scheme(); scheme && *scheme != 0) return *scheme == 2;
  GtkSettings* s = gtk_settings_get_default();
  if (!s) return true;
  gboolean dark = FALSE;
  char* theme = nullptr;
  g_object_get(s, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme, nullptr);
  if (prefer_dark) dark = *prefer_dark;
  bool dark_theme = false;
  if (theme) {
    std::string name(theme);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    dark_theme = name.find("dark") != std::string::npos;
    g_free(theme);
  }
  return !dark && !dark_theme;
}

}  // namespace

bool system_prefers_light() { return prefers_light(std::nullopt); }

bool Host::system_is_light() { return prefers_light(system_prefers_dark_); }

void Host::set_window_colors(WindowColors colors) {
  window_colors_ = colors;
  GtkSettings* gs = gtk_settings_get_default();
  if (!gs) return;
  if (!system_prefers_dark_) {
    gboolean dark = FALSE;
    g_object_get(gs, "gtk-application-prefer-dark-theme", &dark, nullptr);
    system_prefers_dark_ = dark != FALSE;
  }
  bool dark = colors == WindowColors::System ? *system_prefers_dark_ : colors == WindowColors::Dark;
  writing_colors_ = true;
  g_object_set(gs, "gtk-application-prefer-dark-theme", dark, nullptr);
  writing_colors_ = false;
}

void Host::on_appearance_setting(GObject* settings, GParamSpec* spec, gpointer self) {
  auto* h = static_cast<Host*>(self);
  if (h->writing_colors_) return;  // our own window colours, not the system's
  if (h->system_prefers_dark_ && std::string_view(g_param_spec_get_name(spec)) == "gtk-application-prefer-dark-theme") {
    // The system changed its preference under ours: keep its value, and ours on the window.
    gboolean dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    h->system_prefers_dark_ = dark != FALSE;
    h->set_window_colors(h->window_colors_);
  }
  h->report_appearance();
}

Result<void> run_any(std::unique_ptr<AnyProgram> program, const Settings& settings, const WindowSettings& window,
                     HostHooks hooks) {
  Host host(settings, window);
  if (auto r = host.open(std::move(program), std::move(hooks)); !r) return r;
  host.run_loop();
  return {};
}

}  // namespace qirt::gui
