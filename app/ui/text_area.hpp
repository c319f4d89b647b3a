#pragma once
// The multi-line editable text of the panels (notes, comments, profiles). It
// shows a text-editor content the application owns and never changes it: keys,
// mouse, wheel and input method become editing actions published through the
// edit callback. Latin and Arabic-script runs get their own faces; the
// right-to-left flag places caret, selection and placeholder for Urdu.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/area_geometry.hpp"
#include "qirt/gui/click.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt {

using TextAreaStatus = gui::TextEditorStatus;
using AreaStyleFn = gui::TextEditorStyleFn;

// What a key press does.
struct AreaBinding {
  enum class Kind : uint8_t {
    Unfocus, Copy, Cut, Paste, Move, Select, SelectWord, SelectLine, SelectAll,
    Insert, Enter, Backspace, Delete, Sequence, Custom,
  };
  Kind kind = Kind::Unfocus;
  gui::Motion motion = gui::Motion::Left;  // Move, Select
  char32_t character = 0;                  // Insert
  std::vector<AreaBinding> sequence;       // Sequence
  std::any custom;                         // Custom: the message published as is

  static AreaBinding of(Kind k) { return AreaBinding{k, gui::Motion::Left, 0, {}, {}}; }
  static AreaBinding move(gui::Motion m) { return AreaBinding{Kind::Move, m, 0, {}, {}}; }
  static AreaBinding select(gui::Motion m) { return AreaBinding{Kind::Select, m, 0, {}, {}}; }
  static AreaBinding insert(char32_t c) { return AreaBinding{Kind::Insert, gui::Motion::Left, c, {}, {}}; }
  static AreaBinding in_sequence(std::vector<AreaBinding> items) {
    return AreaBinding{Kind::Sequence, gui::Motion::Left, 0, std::move(items), {}};
  }
};

struct AreaFocus {
  gui::ClockInstant updated_at;   // the last focus change or edit: the blink's phase
  gui::ClockInstant last_redraw;  // the latest blink redraw
  bool is_window_focused = true;
  bool operator==(const AreaFocus&) const = default;
};

struct TextAreaState final : gui::Focusable {
  std::optional<AreaFocus> area_focus;
  gui::ClickTracker last_click;
  std::optional<gui::ClickKind> drag_click;
  float partial_scroll = 0;
  std::shared_ptr<area::RunHighlighter> highlighter = std::make_shared<area::RunHighlighter>();
  std::optional<gui::Preedit> preedit;
  // What the content was last laid out with; another layout only when these change.
  std::optional<std::pair<gui::EditorLayoutSettings, uint64_t>> laid_out_with;
  uint64_t relayouts = 0;  // how often the content was laid out again

  bool is_focused() const override { return area_focus.has_value(); }
  void focus_now(gui::ClockInstant now) { area_focus = AreaFocus{now, now, true}; }
  void focus() override { focus_now(gui::Clock::now()); }
  void unfocus() override { area_focus.reset(); }
};

class TextArea : public gui::Widget {
 public:
  explicit TextArea(std::shared_ptr<gui::TextEditorContent> content) : content_(std::move(content)) {}

  TextArea& id(gui::WidgetId id) { id_ = std::move(id); return *this; }
  TextArea& placeholder(std::string p) { placeholder_ = std::move(p); return *this; }
  TextArea& font(gui::Font f) { font_ = std::move(f); return *this; }
  TextArea& size(float s) { size_ = s; return *this; }
  TextArea& line_height(gui::LineHeight lh) { line_height_ = lh; return *this; }
  TextArea& width(gui::Length w) { width_ = w; return *this; }
  TextArea& height(gui::Length h) { height_ = h; return *this; }
  TextArea& min_height(float h) { min_height_ = h; return *this; }
  TextArea& max_height(float h) { max_height_ = h; return *this; }
  TextArea& padding(gui::Padding p) { padding_ = p; return *this; }
  TextArea& wrapping(gui::Wrapping w) { wrapping_ = w; return *this; }
  TextArea& right_to_left(bool on) { right_to_left_ = on; return *this; }
  TextArea& style(AreaStyleFn s) { style_ = std::move(s); return *this; }
  TextArea& highlight_format(area::FormatFn f) { format_ = f; return *this; }
  TextArea& key_binding(std::function<std::optional<AreaBinding>(const gui::KeyPressed&)> f) {
    key_binding_ = std::move(f);
    return *this;
  }
  // `f` maps an editing action to a message; without it the area is read only.
  template <class F>
  TextArea& on_edit(F f) {
    on_edit_ = [f = std::move(f)](gui::EditorAction a) { return std::any(f(std::move(a))); };
    return *this;
  }

  gui::Sizing size() const override { return {width_, height_}; }
  gui::Node layout(gui::Tree& tree, gui::TextSystem& text, const gui::Limits& limits) override;
  void draw(const gui::Tree& tree, gui::WidgetRenderer& renderer, const gui::Theme& theme, const gui::TextStyle& style,
            gui::Layout layout, gui::Cursor cursor, const gui::Rectangle& viewport) const override;
  gui::Tag tag() const override { return gui::Tag::of<TextAreaState>(); }
  std::any state() const override { return TextAreaState{}; }
  void operate(gui::Tree& tree, gui::Layout layout, gui::TextSystem& text, gui::Operation& operation) override;
  gui::EventStatus update(gui::Tree& tree, const gui::Event& event, gui::Layout layout, gui::Cursor cursor,
                          gui::TextSystem& text, gui::Clipboard& clipboard, gui::Shell& shell,
                          const gui::Rectangle& viewport) override;
  gui::Interaction mouse_interaction(const gui::Tree& tree, gui::Layout layout, gui::Cursor cursor,
                                     const gui::Rectangle& viewport) const override;

 private:
  struct Context;
  gui::EventStatus perform_binding(TextAreaState& state, const AreaBinding& binding, Context& cx);
  std::optional<AreaBinding> default_binding(const gui::KeyPressed& key) const;
  TextAreaStatus status(const TextAreaState& state, gui::Layout layout, gui::Cursor cursor) const;
  gui::Rectangle text_box(gui::Layout layout) const { return layout.bounds().shrink(padding_); }
  float line_height_px(float size) const { return line_height_.to_absolute(size); }

  std::shared_ptr<gui::TextEditorContent> content_;
  std::optional<gui::WidgetId> id_;
  std::optional<std::string> placeholder_;
  std::optional<gui::Font> font_;
  std::optional<float> size_;
  gui::LineHeight line_height_ = gui::LineHeight::relative(1.3f);
  gui::Length width_ = gui::Length::fill(), height_ = gui::Length::shrink();
  float min_height_ = 0, max_height_ = gui::kInfinity;
  gui::Padding padding_ = gui::Padding::all(5);
  gui::Wrapping wrapping_ = gui::Wrapping::Word;
  bool right_to_left_ = false;
  AreaStyleFn style_;
  area::FormatFn format_ = area::plain_format;
  std::function<std::optional<AreaBinding>(const gui::KeyPressed&)> key_binding_;
  std::function<std::any(gui::EditorAction)> on_edit_;
  std::optional<TextAreaStatus> last_status_;
  // Set by layout for drawing: the font and size in force.
  gui::Font used_font_;
  float used_size_ = 16;
};

namespace area {
// The whole amount a wheel event scrolls, in lines, with the remainder kept in `partial`.
int wheel_lines(const gui::WheelScrolled& wheel, float& partial);
}  // namespace area

}  // namespace qirt
