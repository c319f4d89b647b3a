#pragma once
// The headless host: drives the runtime from a list of events on its own
// clock and renders frames into images. Tests and scripted runs use it.

#include <deque>
#include <mutex>

#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/gui/cairo/retained_frame.hpp"
#include "qirt/gui/runtime.hpp"

namespace qirt::gui {

struct HeadlessSettings {
  Size window{800, 600};
  float device_scale = 1;
  ClickSettings clicks{};  // as the desktop would give them
  bool system_light = true;  // the system's appearance
};

class Headless final : public Backend, public Platform {
 public:
  template <class State, class Message>
  static std::unique_ptr<Headless> start(Program<State, Message> program, std::shared_ptr<TextSystem> text,
                                         HeadlessSettings settings = {}) {
    auto adapter = std::make_unique<ProgramAdapter<State, Message>>(std::move(program));
    auto* raw = adapter.get();
    std::unique_ptr<Headless> h(new Headless(settings));
    h->state_type_ = &typeid(State);
    h->state_ = [raw]() -> const void* { return &raw->state(); };
    h->launch(std::move(adapter), std::move(text));
    return h;
  }
  // The same with a text system made from the runtime's settings.
  template <class State, class Message>
  static Result<std::unique_ptr<Headless>> start(Program<State, Message> program, const Settings& settings,
                                                 HeadlessSettings headless = {}) {
    auto text = TextSystem::create(settings.text_settings());
    if (!text) return text.error();
    return start(std::move(program), text.value(), headless);
  }
  ~Headless() override;

  template <class State>
  const State& state() const {
    if (*state_type_ != typeid(State)) throw std::bad_cast();
    return *static_cast<const State*>(state_());
  }

  void send(const Event& event);
  void send(const std::vector<Event>& events);
  // Moves the clock on, firing timers and timed redraws in order.
  void advance(Duration d);
  // Runs what worker threads posted; waits (real time) until `done` or the
  // timeout. Only a wait that fails lasts the whole timeout, so it is generous:
  // a machine under load may take seconds for what usually takes milliseconds.
  bool wait_until(const std::function<bool()>& done, Duration timeout = std::chrono::minutes(1));
  void pump();
  // A frame: the redraw event, then the view drawn as the window draws it (only
  // what changed since the last frame drawn again) and copied out whole.
  Screenshot frame();
  static Color pixel(const Screenshot& s, float x, float y);

  Runtime& runtime() { return *runtime_; }
  const RedrawRequest& pending_redraw() const { return redraw_; }
  Interaction cursor() const { return cursor_; }
  const std::string& window_title() const { return title_; }
  const std::optional<InputMethodRequest>& input_method() const { return ime_; }
  MemoryClipboard& memory_clipboard() { return clipboard_; }
  const std::vector<std::string>& window_actions() const { return actions_; }
  bool closed() const { return closed_; }
  // The system switches between light and dark: asked from now on, and
  // reported to the appearance subscriptions when it changed.
  void set_system_light(bool light);
  std::optional<WindowColors> window_colors() const { return window_colors_; }
  std::deque<std::optional<std::filesystem::path>>& path_answers() { return path_answers_; }
  std::deque<MessageAnswer>& message_answers() { return message_answers_; }
  CairoCache& cache() { return cache_; }
  // The kept frame frame() and screenshots draw into.
  RetainedFrame& retained_frame() { return frame_; }

  // Backend
  ClockInstant now() override { return now_; }
  ClickSettings click_settings() override { return settings_.clicks; }
  void request_frame(RedrawRequest request) override { redraw_.merge(request); }
  void set_cursor(Interaction i) override { cursor_ = i; }
  void set_title(const std::string& t) override { title_ = t; }
  void set_window_colors(WindowColors c) override { window_colors_ = c; }
  void set_input_method(const InputMethodRequest& r) override { ime_ = r; }
  uint64_t start_timer(Duration period, std::function<void(ClockInstant)> tick) override;
  void stop_timer(uint64_t id) override { timers_.erase(id); }
  Poster poster() override;
  Platform& platform() override { return *this; }
  Clipboard& clipboard() override { return clipboard_; }

  // Platform
  std::optional<uint64_t> latest_window() override { return closed_ ? std::nullopt : std::optional<uint64_t>(1); }
  void begin_move(uint64_t) override { actions_.push_back("begin_move"); }
  void toggle_maximize(uint64_t) override { actions_.push_back("toggle_maximize"); }
  void set_mode(uint64_t, WindowMode m) override { actions_.push_back(m == WindowMode::Fullscreen ? "fullscreen" : "windowed"); }
  void screenshot(uint64_t, std::function<void(Screenshot)> done) override;
  void close(uint64_t) override { closed_ = true; }
  void read_clipboard(std::function<void(std::optional<std::string>)> done) override { done(clipboard_.read()); }
  void write_clipboard(std::string text) override { clipboard_.write(std::move(text)); }
  void open_file(OpenFileDialog, std::function<void(std::optional<std::filesystem::path>)> done) override;
  void save_file(SaveFileDialog, std::function<void(std::optional<std::filesystem::path>)> done) override;
  void pick_folder(FolderDialog, std::function<void(std::optional<std::filesystem::path>)> done) override;
  void message(MessageDialog, std::function<void(MessageAnswer)> done) override;
  bool system_is_light() override { return settings_.system_light; }

 private:
  explicit Headless(HeadlessSettings settings);
  void launch(std::unique_ptr<AnyProgram> program, std::shared_ptr<TextSystem> text);
  std::optional<std::filesystem::path> next_path();

  HeadlessSettings settings_;
  std::shared_ptr<TextSystem> text_;
  std::unique_ptr<Runtime> runtime_;
  CairoCache cache_;
  RetainedFrame frame_;
  ClockInstant now_;
  RedrawRequest redraw_;
  Interaction cursor_ = Interaction::None;
  std::string title_;
  std::optional<WindowColors> window_colors_;
  std::optional<InputMethodRequest> ime_;
  MemoryClipboard clipboard_;
  std::vector<std::string> actions_;
  bool closed_ = false;
  std::deque<std::optional<std::filesystem::path>> path_answers_;
  std::deque<MessageAnswer> message_answers_;
  struct Timer {
    Duration period;
    ClockInstant next;
    std::function<void(ClockInstant)> tick;
  };
  std::map<uint64_t, Timer> timers_;
  uint64_t next_timer_ = 1;
  struct Posted {
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    bool open = true;
  };
  std::shared_ptr<Posted> posted_;
  const std::type_info* state_type_ = nullptr;
  std::function<const void*()> state_;
};

}  // namespace qirt::gui
