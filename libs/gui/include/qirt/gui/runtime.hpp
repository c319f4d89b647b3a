#pragma once
// The runtime: one application state, messages, one update function, and a
// view rebuilt after every batch of messages. Hosts (the GTK window, the
// headless host) feed it events and frames and draw what it holds.

#include <any>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qirt/gui/subscription.hpp"
#include "qirt/gui/task.hpp"
#include "qirt/gui/user_interface.hpp"

namespace qirt::gui {

struct Settings {
  Font default_font;  // Figtree
  float default_text_size = 16;
  bool antialiasing = true;
  std::vector<std::vector<uint8_t>> fonts;       // font files' bytes
  std::vector<std::filesystem::path> font_dirs;  // or folders of font files
  std::string language;                          // as TextSettings::language
  TextSettings text_settings() const;
};

struct WindowSettings {
  Size size{1360, 880};
  Size min_size{880, 560};
  std::optional<Size> max_size;
  std::optional<Image> icon;
  bool decorations = true;    // false: the application draws its own title area
  bool resizable = true;
  bool intercept_close = true;  // the window closes only when the application says so
  // Key presses the application takes before the system's input method sees
  // them: its own shortcuts, which an input method may claim (GTK's own takes
  // Ctrl+Shift+U to start a code-point entry and then swallows the keys after it).
  std::function<bool(const KeyPressed&)> before_input_method;
};

// The application's functions, for a state type and a message type.
template <class State, class Message>
struct Program {
  std::function<std::pair<State, Task<Message>>()> boot;
  std::function<Task<Message>(State&, Message)> update;
  std::function<Element(const State&)> view;
  std::function<Subscription<Message>(const State&)> subscription;
  std::function<std::string(const State&)> title;
  std::function<Theme(const State&)> theme;
  std::function<float(const State&)> scale_factor;
  // The colours the window's own parts (frame, shadow, native dialogs) take.
  std::function<WindowColors(const State&)> window_colors;
  // Whether the view's blinking marks (a caret) show now; what the ticks of a
  // blink subscription change. Without it those ticks build the view anew.
  std::function<bool(const State&)> blink_shown;
};

class AnyProgram {
 public:
  virtual ~AnyProgram() = default;
  virtual Task<std::any> boot() = 0;
  // False when the message is not of the program's type (a fault the runtime reports).
  virtual bool accepts(const std::any& message) const = 0;
  virtual Task<std::any> update(std::any message) = 0;
  virtual Element view() = 0;
  virtual std::vector<detail::Recipe> subscription() = 0;
  virtual std::string title() = 0;
  virtual Theme theme() = 0;
  virtual float scale_factor() = 0;
  virtual WindowColors window_colors() = 0;
  // None when the program has no blink phase.
  virtual std::optional<bool> blink_shown() = 0;
};

template <class State, class Message>
class ProgramAdapter final : public AnyProgram {
 public:
  explicit ProgramAdapter(Program<State, Message> p) : p_(std::move(p)) {}
  Task<std::any> boot() override {
    auto [state, task] = p_.boot();
    state_.emplace(std::move(state));
    return task.erase();
  }
  bool accepts(const std::any& m) const override { return m.type() == typeid(Message); }
  Task<std::any> update(std::any m) override { return p_.update(*state_, std::any_cast<Message>(std::move(m))).erase(); }
  Element view() override { return p_.view(*state_); }
  std::vector<detail::Recipe> subscription() override {
    return p_.subscription ? p_.subscription(*state_).recipes() : std::vector<detail::Recipe>{};
  }
  std::string title() override { return p_.title ? p_.title(*state_) : std::string(); }
  Theme theme() override { return p_.theme ? p_.theme(*state_) : Theme::light(); }
  float scale_factor() override { return p_.scale_factor ? p_.scale_factor(*state_) : 1.f; }
  WindowColors window_colors() override { return p_.window_colors ? p_.window_colors(*state_) : WindowColors::System; }
  std::optional<bool> blink_shown() override {
    return p_.blink_shown ? std::optional<bool>(p_.blink_shown(*state_)) : std::nullopt;
  }
  const State& state() const { return *state_; }

 private:
  Program<State, Message> p_;
  std::optional<State> state_;
};

// The host's side: its clock, frames, cursor, title, input method, timers and
// a thread-safe way back to the main loop.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual ClockInstant now() = 0;
  virtual void request_frame(RedrawRequest request) = 0;
  virtual void set_cursor(Interaction interaction) = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void set_window_colors(WindowColors colors) = 0;
  virtual void set_input_method(const InputMethodRequest& request) = 0;
  // A periodic timer whose ticks keep the rhythm of its start.
  virtual uint64_t start_timer(Duration period, std::function<void(ClockInstant)> tick) = 0;
  virtual void stop_timer(uint64_t id) = 0;
  virtual Poster poster() = 0;
  virtual Platform& platform() = 0;
  virtual Clipboard& clipboard() = 0;
  // The desktop's double-click time and distance.
  virtual ClickSettings click_settings() { return {}; }
};

// A small pool of worker threads for executor jobs.
class Executor {
 public:
  explicit Executor(size_t threads = 2);
  ~Executor();
  void execute(std::function<void()> work);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> threads_;
};

// The x range, relative to the paragraph, of the input method's selected part
// of its composition; none when it selected nothing.
std::optional<std::pair<float, float>> preedit_selection_span(const Paragraph& paragraph, const Preedit& preedit);

class Runtime final : public TaskContext {
 public:
  Runtime(std::unique_ptr<AnyProgram> program, Backend& backend, std::shared_ptr<TextSystem> text, Size window);
  ~Runtime() override;

  // Boots the application and builds the first view.
  void start();
  // One event from the host; positions in logical window pixels.
  void dispatch(const Event& event);
  // A message from outside the widgets (a task's result).
  void deliver(std::any message);
  // A frame: widgets see the redraw event, then the host draws.
  void redraw(ClockInstant now);
  void draw(WidgetRenderer& renderer);
  // Whether the blinking marks show in the frame drawn now.
  bool blinking_shown() const { return blink_shown_; }
  // True when nothing but the blink phase changed since `frame_drawn`: the
  // frame drawn then, its blinking marks shown or hidden, is the frame now.
  bool only_blink_changed() const { return drawn_scene_ == scene_; }
  void frame_drawn() { drawn_scene_ = scene_; }

  Size window_size() const { return window_; }
  float interface_scale() const { return scale_; }
  const Theme& theme() const { return theme_; }
  const std::string& title() const { return title_; }
  Interaction interaction() const { return interaction_; }
  const std::optional<InputMethodRequest>& input_method() const { return input_method_; }
  UserInterface& ui() { return ui_; }
  TextSystem& text() { return *text_; }
  AnyProgram& program() { return *program_; }
  size_t timer_count() const { return timers_.size(); }

  // TaskContext
  Poster poster() override;
  void execute(std::function<void()> work) override;
  void execute_apart(std::function<void()> work) override;
  void operate(std::function<std::unique_ptr<Operation>()> make, std::function<void(std::any)> done) override;
  Platform& platform() override { return backend_.platform(); }

 private:
  void enqueue(std::any message, bool blink = false);
  void process();
  void rebuild();
  // After a batch of blink ticks alone: the subscriptions and the blink phase.
  void reblink();
  void relayout();
  void refresh_subscriptions();
  void run_task(const Task<std::any>& task);
  void run_operations();
  void update_cursor();
  void apply_shell(Shell& shell);
  void draw_preedit(WidgetRenderer& renderer);

  std::unique_ptr<AnyProgram> program_;
  Backend& backend_;
  std::shared_ptr<TextSystem> text_;
  UserInterface ui_;
  Size window_;
  float scale_ = 1;
  Theme theme_ = Theme::light();
  std::string title_;
  bool titled_ = false;
  std::optional<WindowColors> window_colors_;
  Cursor cursor_;
  Interaction interaction_ = Interaction::None;
  std::optional<InputMethodRequest> input_method_;
  std::optional<InputMethodRequest> preedit_;  // in view coordinates
  struct Queued {
    std::any message;
    bool blink = false;  // a blink subscription's tick
  };
  std::deque<Queued> queue_;
  bool processing_ = false;
  bool blink_shown_ = true;
  // Counts the changes to what the view draws other than the blink phase.
  uint64_t scene_ = 1, drawn_scene_ = 0;
  uint64_t rebuilds_ = 0;
  std::vector<std::pair<std::function<std::unique_ptr<Operation>()>, std::function<void(std::any)>>> operations_;
  std::vector<detail::Recipe> listeners_, closers_, appearances_, frames_, drawn_;
  struct Timer {
    uint64_t id;
    std::shared_ptr<std::function<std::any(ClockInstant)>> tick;
  };
  std::map<std::string, Timer> timers_;
  std::map<std::string, std::shared_ptr<detail::ChannelLink>> channels_;
  std::unique_ptr<Executor> executor_;
  std::unique_ptr<Executor> apart_;  // one worker, never behind the pool's work
  std::shared_ptr<bool> alive_;
};

}  // namespace qirt::gui
