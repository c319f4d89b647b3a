#pragma once
// What a widget's update can ask of the runtime: messages, capture, redraws and
// the input method. The clipboard sits beside it.

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qirt/gui/click.hpp"
#include "qirt/gui/geometry.hpp"

namespace qirt::gui {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::optional<std::string> read() = 0;
  virtual void write(std::string text) = 0;
};

// A clipboard inside the process; the headless host and tests use it.
class MemoryClipboard final : public Clipboard {
 public:
  std::optional<std::string> read() override { return text_; }
  void write(std::string text) override { text_ = std::move(text); }

 private:
  std::optional<std::string> text_;
};

struct Preedit {
  std::string content;
  std::optional<std::pair<size_t, size_t>> selection;  // byte range in content, marked when drawn
  std::optional<float> size;                           // text size; none: from the caret's height
  bool operator==(const Preedit&) const = default;
};

struct InputMethodRequest {
  enum class Purpose : uint8_t { Normal, Secure };
  bool enabled = false;
  Rectangle caret;  // window coordinates
  Purpose purpose = Purpose::Normal;
  std::optional<Preedit> preedit;
  bool operator==(const InputMethodRequest&) const = default;
  static InputMethodRequest disabled() { return {}; }
  static InputMethodRequest enabled_at(Rectangle caret, Purpose p = Purpose::Normal) { return {true, caret, p, std::nullopt}; }
};

// A redraw wanted now (next frame), at an instant, or not at all; the earliest wins.
struct RedrawRequest {
  enum class Kind : uint8_t { None, NextFrame, At } kind = Kind::None;
  ClockInstant at{};
  bool operator==(const RedrawRequest&) const = default;
  void merge(const RedrawRequest& o);
};

class Shell {
 public:
  template <class Message>
  void publish(Message message) {
    messages_.emplace_back(std::move(message));
    ++answers_;
  }
  void publish_any(std::any message) {
    messages_.push_back(std::move(message));
    ++answers_;
  }
  void capture_event() {
    if (!captured_) ++answers_;
    captured_ = true;
  }
  bool is_event_captured() const { return captured_; }
  void request_redraw() {
    redraw_.merge({RedrawRequest::Kind::NextFrame, {}});
    ++answers_;
  }
  void request_redraw_at(ClockInstant at) {
    redraw_.merge({RedrawRequest::Kind::At, at});
    ++answers_;
  }
  // The first enabled request of a pass stands; a disabled one only when none was enabled.
  void request_input_method(InputMethodRequest request);
  // A request that stands only when no ordinary enabled request comes in the same
  // pass, before or after it (the pages' target behind a focused field).
  void request_input_method_fallback(InputMethodRequest request);
  // Asks for a new layout without a new view (a widget changed its size).
  void invalidate_layout() {
    if (!layout_invalid_) ++answers_;
    layout_invalid_ = true;
  }

  const RedrawRequest& redraw_request() const { return redraw_; }
  // How many times a widget answered so far: a message, a redraw, a capture, a
  // layout or an input method asked for. A widget that must know whether its
  // own children answered an event reads it before them and after.
  uint64_t answers() const { return answers_; }
  // What the pass asked for: an enabled ordinary request, else the first fallback, else a disabled one.
  std::optional<InputMethodRequest> input_method() const;
  bool is_layout_invalid() const { return layout_invalid_; }
  std::vector<std::any>& messages() { return messages_; }
  void reset_capture() {
    if (captured_) ++answers_;
    captured_ = false;
  }
  // The time of the event being handled (the headless host runs its own clock).
  ClockInstant now() const { return now_; }
  void set_now(ClockInstant now) { now_ = now; }
  // The desktop's double-click time and distance, for widgets that count clicks.
  const ClickSettings& click_settings() const { return clicks_; }
  void set_click_settings(ClickSettings clicks) { clicks_ = clicks; }

 private:
  std::vector<std::any> messages_;
  bool captured_ = false;
  bool layout_invalid_ = false;
  uint64_t answers_ = 0;
  RedrawRequest redraw_;
  std::optional<InputMethodRequest> input_method_;
  std::optional<InputMethodRequest> fallback_input_method_;
  ClockInstant now_ = Clock::now();
  ClickSettings clicks_;
};

}  // namespace qirt::gui
