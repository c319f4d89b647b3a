// The GTK 4 host: opening and closing the window, frames, timers, the
// poster and the window's own operations.

#include "gtk_window.hpp"

#include <string>
#include <string_view>
#include <thread>

// The window's one widget: it draws the program's frame as tiles and tells
// the host its size.
struct QirtCanvas {
  // GObject needs the parent instance first, so that a QirtCanvas pointer can also be used as a
  // GtkWidget pointer.
  GtkWidget parent;
  // Null until Host::open sets it, and again once release_window has cut the tie; the callbacks
  // therefore test it.
  qirt::gui::gtk_window::Host* host;
  // The size last told to the host, kept so that an allocation of the same size is not reported
  // again.
  int width, height;
};
struct QirtCanvasClass {
  GtkWidgetClass parent;
};
// Defines qirt_canvas_get_type and wires up the class and instance initialisers below, which must
// keep the names this macro expects.
G_DEFINE_TYPE(QirtCanvas, qirt_canvas, GTK_TYPE_WIDGET)

static void qirt_canvas_snapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
  auto* canvas = reinterpret_cast<QirtCanvas*>(widget);
  if (canvas->host) canvas->host->snapshot(snapshot);
}

static void qirt_canvas_size_allocate(GtkWidget* widget, int width, int height, int) {
  auto* canvas = reinterpret_cast<QirtCanvas*>(widget);
  if (width == canvas->width && height == canvas->height) return;
  canvas->width = width, canvas->height = height;
  if (canvas->host) canvas->host->resized(width, height);
}

static void qirt_canvas_class_init(QirtCanvasClass* klass) {
  GTK_WIDGET_CLASS(klass)->snapshot = qirt_canvas_snapshot;
  GTK_WIDGET_CLASS(klass)->size_allocate = qirt_canvas_size_allocate;
}

static void qirt_canvas_init(QirtCanvas* canvas) {
  canvas->host = nullptr;
  // No real allocation is negative, so the first one always counts as a change and reaches the
  // host.
  canvas->width = canvas->height = -1;
}

namespace qirt::gui {
namespace gtk_window {

// Turns a delay into GLib's unsigned milliseconds. Fractions are dropped, so 1.9 ms gives 1; a
// delay already past gives 0 instead of wrapping round to a huge wait, and one too long is held to
// G_MAXUINT.
guint timeout_ms(Duration delay) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
  return static_cast<guint>(std::clamp<int64_t>(ms, 0, G_MAXUINT));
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
  // Reached only by a value outside the listed enumerators.
  return "default";
}

// Takes the host apart in an order that keeps callbacks out of half-destroyed state: the alive
// flag falls first, signals and sources go before what they use, and the window goes after the
// runtime.
Host::~Host() {
  // Delayed calls, posted functions and open dialogs share this flag and may outlive the host;
  // from here on they do nothing.
  alive_->value = false;
  if (portal_bus_) {
    if (portal_signal_) g_dbus_connection_signal_unsubscribe(portal_bus_, portal_signal_);
    g_object_unref(portal_bus_);
  }
  GtkSettings* gs = gtk_settings_get_default();
  // Disconnected before the preference is put back below, so that write does not come back into
  // on_appearance_setting.
  if (gs) g_signal_handlers_disconnect_by_data(gs, this);
  if (gs && system_prefers_dark_) g_object_set(gs, "gtk-application-prefer-dark-theme", *system_prefers_dark_, nullptr);
  runtime_.reset();  // stops its own timers through us first
  // Sources still pending hold a raw pointer to this host, so they must not survive it.
  for (auto& [_, t] : timers_)
    if (t.source) g_source_remove(t.source);
  timers_.clear();
  if (frame_source_) g_source_remove(frame_source_);
  if (frame_clock_) {
    g_signal_handlers_disconnect_by_data(frame_clock_, this);
    g_object_unref(frame_clock_);
  }
  clipboard_.reset();
  if (im_) {
    g_signal_handlers_disconnect_by_data(im_, this);
    g_object_unref(im_);
  }
  // After close() the window waits in closing_; without it, window_ still holds it. Both are null
  // when opening failed early.
  release_window(window_ ? window_ : closing_);
  if (loop_) g_main_loop_unref(loop_);
  if (!icon_dir_.empty()) {
    // With an error code, a folder that cannot be removed does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(icon_dir_, ec);
  }
}

// GTK 4.8 on X11 sets GL up when it opens the display, to pick a visual, even
// when the cairo renderer is asked for and GL will draw nothing; with a
// software GL that loads a compiler and starts a thread per core. Under the
// cairo renderer GL stays off (flags of the user's own for GL stand). A
// software GL's rasterizer keeps to four threads unless told otherwise.
void settle_gl_before_gtk() {
  const char* renderer = std::getenv("GSK_RENDERER");
  const std::string debug = std::getenv("GDK_DEBUG") ? std::getenv("GDK_DEBUG") : "";
  // A user's GDK_DEBUG of "events" becomes "events,gl-disable", so other flags are kept.
  if (renderer && std::string_view(renderer) == "cairo" && debug.find("gl") == std::string::npos)
    setenv("GDK_DEBUG", debug.empty() ? "gl-disable" : (debug + ",gl-disable").c_str(), 1);
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1, and 16
  // cores become 4.
  if (!std::getenv("LP_NUM_THREADS"))
    setenv("LP_NUM_THREADS", std::to_string(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)).c_str(), 1);
}

// Builds the window and its signal handlers, then the clipboard cache and the runtime, and shows
// the window only after the program has started. A missing display or a failed text system is
// returned as an error before any window exists.
Result<void> Host::open(std::unique_ptr<AnyProgram> program, HostHooks hooks) {
  frame_log_.mark("open");
  // GTK reads these variables while it starts, so this has to come before gtk_init_check.
  settle_gl_before_gtk();
  if (!gtk_init_check()) return Error{"no display: the window cannot be opened"};
  frame_log_.mark("display");
  auto text = TextSystem::create(settings_.text_settings());
  frame_log_.mark("fonts");
  if (!text) return text.error();
  text_ = text.value();
  loop_ = g_main_loop_new(nullptr, FALSE);

  window_ = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window_), static_cast<int>(window_settings_.size.width),
                              static_cast<int>(window_settings_.size.height));
  gtk_window_set_decorated(GTK_WINDOW(window_), window_settings_.decorations);
  gtk_window_set_resizable(GTK_WINDOW(window_), window_settings_.resizable);
  area_ = GTK_WIDGET(g_object_new(qirt_canvas_get_type(), nullptr));
  // From here the canvas passes its snapshots and size changes to this host.
  reinterpret_cast<QirtCanvas*>(area_)->host = this;
  gtk_widget_set_size_request(area_, static_cast<int>(window_settings_.min_size.width),
                              static_cast<int>(window_settings_.min_size.height));
  gtk_widget_set_hexpand(area_, TRUE);
  gtk_widget_set_vexpand(area_, TRUE);
  gtk_widget_set_focusable(area_, TRUE);
  gtk_window_set_child(GTK_WINDOW(window_), area_);
  if (window_settings_.icon) install_icon(*window_settings_.icon);

  GtkEventController* legacy = gtk_event_controller_legacy_new();
  // In the capture phase the window's controller sees events before the widgets inside it do.
  gtk_event_controller_set_propagation_phase(legacy, GTK_PHASE_CAPTURE);
  g_signal_connect(legacy, "event", G_CALLBACK(&Host::on_event), this);
  gtk_widget_add_controller(window_, legacy);
  g_signal_connect(window_, "close-request", G_CALLBACK(&Host::on_close_request), this);
  g_signal_connect(window_, "notify::is-active", gcb(+[](GObject* w, GParamSpec*, gpointer self) {
                     auto* h = static_cast<Host*>(self);
                     bool active = gtk_window_is_active(GTK_WINDOW(w));
                     // The clipboard may have changed while another program was active, so the
                     // cache is refreshed before the focus event goes out.
                     if (active) h->clipboard_->refresh();
                     h->dispatch(active ? Event(WindowFocused{}) : Event(WindowUnfocused{}));
                   }), this);
  reported_light_ = system_is_light();  // the start; the program asks for it itself
  // Without a session bus the portal is simply not watched; the two GTK settings below still
  // report changes. The connection is kept for unsubscribing in the destructor.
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
                     // Cleared before the empty preedit goes out, so a handler of that event finds
                     // the composition already ended.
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
                     // GTK gives the cursor in characters, while the selection is in bytes.
                     glong offset = std::clamp<glong>(cursor, 0, chars);
                     // With "né" composed and the cursor at 2, the offset is 3, because é takes
                     // two bytes in UTF-8.
                     size_t at = static_cast<size_t>(g_utf8_offset_to_pointer(p.content.c_str(), offset) - p.content.c_str());
                     p.selection = std::make_pair(at, at);
                     g_free(str);
                     static_cast<Host*>(self)->dispatch(p);
                   }), this);

  clipboard_ = std::make_unique<ClipboardCache>(gtk_widget_get_clipboard(window_), alive_);
  // Made after the window and clipboard cache and before the window is shown, so the program
  // starts from the size asked for rather than an allocated one.
  runtime_ = std::make_unique<Runtime>(std::move(program), *this, text_, window_settings_.size);
  frame_log_.mark("window");
  runtime_->start();
  // Done before the window is presented, so it first appears with the background that suits the
  // theme.
  cover_window_background();
  frame_log_.mark("booted");
  gtk_window_present(GTK_WINDOW(window_));
  gtk_widget_grab_focus(area_);
  // The clock belongs to the surface, which exists once the window is presented. It is watched
  // only while logging; the reference taken here is dropped in the destructor after disconnecting.
  if (frame_log_.on())
    if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_))) {
      frame_clock_ = GDK_FRAME_CLOCK(g_object_ref(gdk_surface_get_frame_clock(surface)));
      g_signal_connect(frame_clock_, "after-paint", gcb(+[](GdkFrameClock*, gpointer self) {
                         static_cast<Host*>(self)->frame_log_.presented();
                       }), this);
    }
  if (hooks.started) hooks.started(*this);
  return {};
}

// Ends the main loop and hides the window. Calling it again does nothing, since window_ is already
// null.
void Host::close() {
  if (!window_) return;
  GtkWidget* w = window_;
  // Cleared before hiding, so that methods reached from there find no window and return.
  window_ = nullptr;
  area_ = nullptr;
  // Hidden now, destroyed with the host: a close asked for inside a draw or an event
  // handler must not pull the window from under that handler.
  gtk_widget_set_visible(w, FALSE);
  closing_ = w;
  g_main_loop_quit(loop_);
}

// Cuts the ties between a window and this host, then destroys it. Only the destructor calls it,
// for a window that is open or already closed; null is accepted.
void Host::release_window(GtkWidget* w) {
  if (!w) return;
  // Nothing of the window may call back into a host that is going away.
  g_signal_handlers_disconnect_by_data(w, this);
  if (GtkWidget* child = gtk_window_get_child(GTK_WINDOW(w))) {
    g_signal_handlers_disconnect_by_data(child, this);
    // Snapshots and allocations that still arrive during destruction then find no host.
    if (G_TYPE_CHECK_INSTANCE_TYPE(child, qirt_canvas_get_type())) reinterpret_cast<QirtCanvas*>(child)->host = nullptr;
  }
  GListModel* controllers = gtk_widget_observe_controllers(w);
  for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
    // The list hands out a new reference for each item, so it is dropped again after
    // disconnecting.
    auto* c = static_cast<GObject*>(g_list_model_get_item(controllers, i));
    g_signal_handlers_disconnect_by_data(c, this);
    g_object_unref(c);
  }
  g_object_unref(controllers);
  gtk_window_destroy(GTK_WINDOW(w));
}

// A function waiting in the main loop, used by after() and by the poster. It shares the alive flag
// rather than trusting a host pointer.
struct Delayed {
  std::shared_ptr<Alive> alive;
  std::function<void()> fn;
};

// Runs `fn` once after the delay. The source is not recorded in the host, so the alive flag, not a
// removal, keeps it from running after the host is gone. The destroy callback frees the data
// whether or not it ran.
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
  // Values of zero or below leave the defaults of ClickSettings in place.
  if (time > 0) clicks.time = std::chrono::milliseconds(time);
  if (distance > 0) clicks.distance = static_cast<float>(distance);
  return clicks;
}

// The "background" style class makes GTK paint its theme's colour behind the canvas. When the
// program's own background is opaque that would be hidden work, so the class is dropped, and added
// again once the background lets something through.
void Host::cover_window_background() {
  if (!window_ || !runtime_) return;
  const bool covered = runtime_->theme().palette.background.a >= 1;
  // Runs with each frame request, so the style class is touched only on a change.
  if (covered == background_covered_) return;
  background_covered_ = covered;
  if (covered) gtk_widget_remove_css_class(window_, "background");
  else gtk_widget_add_css_class(window_, "background");
}

// Asks for a redraw on the next frame or at a given instant. At most one timed source is pending,
// held in frame_source_, and it is for the earliest instant asked for.
void Host::request_frame(RedrawRequest request) {
  if (!area_) return;
  cover_window_background();
  if (request.kind == RedrawRequest::Kind::NextFrame) {
    gtk_widget_queue_draw(area_);
    return;
  }
  if (request.kind != RedrawRequest::Kind::At) return;
  // With a frame due in 50 ms, a request for 80 ms is ignored, while one for 20 ms replaces it.
  if (frame_source_ && frame_at_ <= request.at) return;  // an earlier one stands
  if (frame_source_) g_source_remove(frame_source_);
  frame_at_ = request.at;
  ClockInstant now = Clock::now();
  frame_source_ = g_timeout_add(timeout_ms(request.at > now ? request.at - now : Duration::zero()), +[](gpointer self) -> gboolean {
    auto* h = static_cast<Host*>(self);
    // The source ends with this call; clearing its id keeps a later request or the destructor from
    // removing a source that no longer exists.
    h->frame_source_ = 0;
    if (h->area_) gtk_widget_queue_draw(h->area_);
    return G_SOURCE_REMOVE;
  }, this);
}

// Draws one frame: the runtime brings itself up to date, the kept frame redraws its damage, the
// tiles take over those pixels, and GTK receives the tiles.
void Host::snapshot(GtkSnapshot* snapshot) {
  if (!runtime_ || !area_) return;
  const int64_t began = frame_log_.on() ? g_get_monotonic_time() : 0;
  runtime_->redraw(Clock::now());
  if (!area_) return;  // the redraw closed the window
  const float device = static_cast<float>(gtk_widget_get_scale_factor(area_));
  // Widget sizes are in logical units: 800 by 600 at a scale of 2 is drawn as 1600 by 1200 pixels.
  const int width = static_cast<int>(std::lround(double(gtk_widget_get_width(area_)) * device));
  const int height = static_cast<int>(std::lround(double(gtk_widget_get_height(area_)) * device));
  // The kept frame draws again only what changed, and GTK is handed only the
  // tiles that holds.
  frame_.draw(width, height, device * runtime_->interface_scale(), cache_, *runtime_);
  cache_.end_frame();
  GskRenderer* renderer = window_ ? gtk_native_get_renderer(GTK_NATIVE(window_)) : nullptr;
  // The last argument is false only when GTK draws with its cairo renderer; an unknown renderer
  // counts as one that is not cairo.
  tiles_.update(frame_.surface(), width, height, frame_.last_damage(), !renderer || !GSK_IS_CAIRO_RENDERER(renderer));
  tiles_.append(snapshot, device);
  if (frame_log_.on()) {
    int64_t pixels = 0;
    for (const DeviceBox& b : frame_.last_damage()) pixels += b.area();
    frame_log_.drawn(began, pixels, tiles_.remade(), tiles_.remade_pixels());
  }
}

// Returning TRUE keeps GTK from destroying the window itself, which close() leaves to the
// destructor.
gboolean Host::on_close_request(GtkWindow*, gpointer self) {
  auto* h = static_cast<Host*>(self);
  if (!h->window_settings_.intercept_close) {
    h->close();
    return TRUE;
  }
  h->dispatch(CloseRequested{kWindowId});
  return TRUE;  // the application decides
}

struct TimerCall {
  Host* host;
  uint64_t id;
};

// Starts a repeating timer and returns its id. Each tick is a one-shot source that arms the next.
// With a period of 100 ms, a tick due at 100 that runs at 103 leaves the next due at 200, so it
// waits 97 ms and lateness does not add up.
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
      // This strong reference keeps the scheduler alive between ticks; it goes when GLib frees the
      // call.
      std::shared_ptr<std::function<void(uint64_t)>> schedule;
    };
    it->second.source = g_timeout_add_full(
        G_PRIORITY_DEFAULT, timeout_ms(wait),
        +[](gpointer data) -> gboolean {
          auto* c = static_cast<Call*>(data);
          // Looked up by id each time, since a stopped timer is no longer in the map.
          auto it2 = c->host->timers_.find(c->id);
          if (it2 == c->host->timers_.end()) return G_SOURCE_REMOVE;
          // This source ends with the call, so its id must not be left for stop_timer to remove.
          it2->second.source = 0;
          ClockInstant at = it2->second.next;
          // A tick due at 100 that runs only at 350 moves on to 400: the missed ticks at 200 and
          // 300 are left out, and the callback gets 100 as its time.
          it2->second.next += it2->second.period;
          while (it2->second.next < Clock::now()) it2->second.next += it2->second.period;  // skip missed ticks
          // Copied because the tick may stop its own timer, which would destroy the stored
          // function while it runs.
          auto callback = it2->second.tick;
          (*c->schedule)(c->id);
          // Called after the next source is set up, so that stop_timer inside the tick finds that
          // source and removes it.
          callback(at);
          return G_SOURCE_REMOVE;
        },
        new Call{this, which, self}, +[](gpointer data) { delete static_cast<Call*>(data); });
  };
  (*schedule)(id);
  return id;
}

// Removing the source also frees its call, and with it the hold on the scheduler. An unknown or
// already stopped id is ignored.
void Host::stop_timer(uint64_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  if (it->second.source) g_source_remove(it->second.source);
  timers_.erase(it);
}

// Returns a function that queues work for a later turn of the main loop. The flag is tested when
// posting and again on delivery, because the host may go in between.
Poster Host::poster() {
  return [alive = alive_, self = this](std::function<void()> fn) {
    if (!alive->value) return;
    // Default priority rather than idle priority, so posted work does not wait behind GTK's
    // redraws.
    g_idle_add_full(G_PRIORITY_DEFAULT, +[](gpointer data) -> gboolean {
      auto* d = static_cast<Delayed*>(data);
      if (d->alive->value) d->fn();
      return G_SOURCE_REMOVE;
    }, new Delayed{alive, std::move(fn)}, +[](gpointer data) { delete static_cast<Delayed*>(data); });
    (void)self;
  };
}

// Hands the drag to the window system, using the device, button, position and time last recorded.
// Without a recorded device there is nothing to start a move from.
void Host::begin_move(uint64_t) {
  if (!window_) return;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
  if (!surface || !GDK_IS_TOPLEVEL(surface) || !last_device_) return;
  double sx = 0, sy = 0;
  // The surface can be larger than the window, for instance by its shadow: a point at 10 with an
  // offset of 14 is at 24 on the surface.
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
  // Every mode other than Fullscreen leaves fullscreen.
  if (mode == WindowMode::Fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
  else gtk_window_unfullscreen(GTK_WINDOW(window_));
}

// Renders the program to an image of its own and calls `done` before returning; a closed window
// counts as a scale of 1.
void Host::screenshot(uint64_t, std::function<void(Screenshot)> done) {
  float device = area_ ? static_cast<float>(gtk_widget_get_scale_factor(area_)) : 1.f;
  done(render_to_image(*runtime_, cache_, device));
}

// GTK 4 takes a window's icon by name from an icon theme, so the image is written as a PNG into a
// temporary theme folder that is added to the search path.
void Host::install_icon(const Image& icon) {
  if (!icon.pixels || icon.width == 0 || icon.height == 0) return;
  std::string tmpl = (std::filesystem::temp_directory_path() / "qirt-icons-XXXXXX").string();
  // mkdtemp fills in the X's in place, so the string then holds the real folder name.
  if (!mkdtemp(tmpl.data())) return;
  // Recorded straight away, so the destructor removes the folder even if a later step fails.
  icon_dir_ = tmpl;
  auto dir = icon_dir_ / "hicolor" / (std::to_string(icon.width) + "x" + std::to_string(icon.height)) / "apps";
  std::error_code ec;
  // An error here is not checked, since writing the PNG then fails and is caught below.
  std::filesystem::create_directories(dir, ec);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(icon.width),
                                                  static_cast<int>(icon.height));
  {
    CairoCache cache;
    cairo_t* cr = cairo_create(s);
    {
      // The inner scope ends the renderer before its cairo context is destroyed.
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

}  // namespace gtk_window

// Opens the host, runs its main loop until the window closes, and takes everything down as the
// host leaves scope. An error from opening is returned without entering the loop.
Result<void> run_any(std::unique_ptr<AnyProgram> program, const Settings& settings, const WindowSettings& window,
                     HostHooks hooks) {
  gtk_window::Host host(settings, window);
  if (auto r = host.open(std::move(program), std::move(hooks)); !r) return r;
  host.run_loop();
  return {};
}

}  // namespace qirt::gui
