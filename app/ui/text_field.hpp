#pragma once
// The program's own single-line text input. The value is edited as grapheme
// clusters, laid out as script runs so Urdu and English mix in one line, and
// the caret is measured on the shaped clusters. A right-aligned field keeps
// its right end at the box's right edge and swaps the arrow keys; secure mode
// shows bullets. The field changes no data: it publishes what its owner gave it.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/ui/field_runs.hpp"
#include "app/ui/field_value.hpp"
#include "qirt/gui/click.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt {

struct FieldIcon {
  enum class Side : uint8_t { Left, Right };
  gui::Font font;
  char32_t code_point = 0;
  std::optional<float> size;  // none: the toolkit's default size
  float spacing = 0;          // between icon and text
  Side side = Side::Left;
  bool operator==(const FieldIcon&) const = default;
};

using FieldStatus = gui::TextInputStatus;
using FieldStyleFn = gui::TextInputStyleFn;

struct FieldFocus {
  gui::ClockInstant updated_at;  // the last focus gain or caret activity: the blink's phase
  gui::ClockInstant now;         // the latest redraw request
  bool is_window_focused = true;
  bool operator==(const FieldFocus&) const = default;
};

struct FieldDrag {
  enum class Kind : uint8_t { Select, SelectWords };
  Kind kind = Kind::Select;
  std::size_t anchor = 0;  // SelectWords: the grapheme the double click was on
  bool operator==(const FieldDrag&) const = default;
};

struct FieldPreedit {
  std::string content;
  std::optional<std::pair<std::size_t, std::size_t>> selection;
  std::optional<float> size;
  bool operator==(const FieldPreedit&) const = default;
};

struct TextFieldState final : gui::Focusable, gui::TextInputState {
  FieldCursor cursor;
  std::optional<FieldDrag> is_dragging;
  std::optional<FieldPreedit> preedit;
  FieldParagraph value_paragraph;
  FieldParagraph placeholder_paragraph;
  FieldParagraph icon_paragraph;
  std::optional<FieldValue> is_pasting;
  std::optional<FieldFocus> field_focus;  // present while the field has the keyboard focus
  gui::ClickTracker last_click;
  gui::Modifiers keyboard_modifiers;
  FieldAlignment alignment = FieldAlignment::Left;

  bool is_focused() const override { return field_focus.has_value(); }
  void focus_now(gui::ClockInstant now);
  void focus() override;
  void unfocus() override { field_focus.reset(); }
  void move_cursor_to_front() override { cursor.move_to(0); }
  void move_cursor_to_end() override { cursor.move_to(SIZE_MAX); }
  void move_cursor_to(std::size_t position) override { cursor.move_to(position); }
  void select_all() override { cursor.select_range(0, SIZE_MAX); }
  void select_range(std::size_t start, std::size_t end) override { cursor.select_range(start, end); }
  // The value's text, else the placeholder's (bullets in secure mode).
  std::string text() const;
};

class TextField : public gui::Widget {
 public:
  TextField(std::string placeholder, std::string_view value);

  TextField& id(gui::WidgetId id) { id_ = std::move(id); return *this; }
  TextField& secure(bool on) { is_secure_ = on; return *this; }
  TextField& font(gui::Font f) { font_ = std::move(f); return *this; }
  TextField& width(gui::Length w) { width_ = w; return *this; }
  TextField& padding(gui::Padding p) { padding_ = p; return *this; }
  TextField& size(float s) { size_ = s; return *this; }
  TextField& line_height(gui::LineHeight lh) { line_height_ = lh; return *this; }
  TextField& alignment(FieldAlignment a) { alignment_ = a; return *this; }
  // `f` maps the whole new text to a message.
  template <class F>
  TextField& on_input(F f) {
    on_input_ = [f = std::move(f)](std::string text) { return std::any(f(std::move(text))); };
    return *this;
  }
  template <class F>
  TextField& on_paste(F f) {
    on_paste_ = [f = std::move(f)](std::string text) { return std::any(f(std::move(text))); };
    return *this;
  }
  template <class M>
  TextField& on_submit(M message) { on_submit_ = std::any(std::move(message)); return *this; }
  TextField& icon(FieldIcon i) { icon_ = std::move(i); return *this; }
  TextField& style(FieldStyleFn s) { class_ = std::move(s); return *this; }

  gui::Sizing size() const override { return {width_, gui::Length::shrink()}; }
  gui::Node layout(gui::Tree& tree, gui::TextSystem& text, const gui::Limits& limits) override;
  void draw(const gui::Tree& tree, gui::WidgetRenderer& renderer, const gui::Theme& theme, const gui::TextStyle& style,
            gui::Layout layout, gui::Cursor cursor, const gui::Rectangle& viewport) const override;
  gui::Tag tag() const override { return gui::Tag::of<TextFieldState>(); }
  std::any state() const override { return TextFieldState{}; }
  void diff(gui::Tree& tree) override;
  void operate(gui::Tree& tree, gui::Layout layout, gui::TextSystem& text, gui::Operation& operation) override;
  gui::EventStatus update(gui::Tree& tree, const gui::Event& event, gui::Layout layout, gui::Cursor cursor,
                     gui::TextSystem& text, gui::Clipboard& clipboard, gui::Shell& shell,
                     const gui::Rectangle& viewport) override;
  gui::Interaction mouse_interaction(const gui::Tree& tree, gui::Layout layout, gui::Cursor cursor,
                                     const gui::Rectangle& viewport) const override;

  const FieldValue& value() const { return value_; }

 private:
  FieldValue shown() const { return is_secure_ ? value_.secure() : value_; }
  gui::Font font_or(const gui::TextSystem& text) const { return font_.value_or(text.default_font()); }
  float size_or(const gui::TextSystem& text) const { return size_.value_or(text.default_size()); }
  FieldStatus status(const TextFieldState& state, gui::Layout layout, gui::Cursor cursor) const;
  struct Context;
  gui::EventStatus on_mouse(TextFieldState& state, const gui::Event& event, Context& context);
  gui::EventStatus on_key(TextFieldState& state, const gui::KeyPressed& key, Context& context);
  gui::EventStatus on_named_key(TextFieldState& state, const gui::KeyPressed& key, Context& context);
  void on_redraw(TextFieldState& state, gui::ClockInstant now, Context& context);
  gui::EventStatus on_input_method(TextFieldState& state, const gui::Event& event, Context& context);

  std::optional<gui::WidgetId> id_;
  std::string placeholder_;
  FieldValue value_;
  bool is_secure_ = false;
  std::optional<gui::Font> font_;
  gui::Length width_ = gui::Length::fill();
  gui::Padding padding_ = gui::Padding::all(5);
  std::optional<float> size_;
  gui::LineHeight line_height_ = gui::LineHeight::relative(1.3f);
  FieldAlignment alignment_ = FieldAlignment::Left;
  std::function<std::any(std::string)> on_input_;
  std::function<std::any(std::string)> on_paste_;
  std::optional<std::any> on_submit_;
  std::optional<FieldIcon> icon_;
  FieldStyleFn class_;
  mutable std::optional<FieldStatus> last_status_;
};

namespace field {

// The character a Ctrl shortcut stands for: the key's own character when it
// lies below U+0370, else the US-layout character of the physical key.
std::optional<char32_t> shortcut_letter(const gui::KeyPressed& key);

// A field with this placeholder and value, every other setting at its default.
TextField make(std::string placeholder, std::string_view value);

// The blink: whether the caret shows at `now` for a phase begun at `since`
// (500 ms shown, 500 ms hidden).
bool caret_visible(gui::ClockInstant since, gui::ClockInstant now);
// The next blink edge after `now`.
gui::ClockInstant next_blink_edge(gui::ClockInstant since, gui::ClockInstant now);

// The grapheme under x (relative to the text box, alignment already taken
// off): hit-tested on the value paragraph shifted by the scroll of the
// cursor's end side while focused.
std::optional<std::size_t> find_cursor_position(float box_width, float box_height, const FieldValue& shown,
                                                const TextFieldState& state, float x);

// Rebuilds the state's value paragraph at once after an edit.
void replace_value_paragraph(TextFieldState& state, float box_height, const FieldValue& shown, const gui::Font& font,
                             float size, gui::LineHeight line_height, gui::TextSystem& text);

}  // namespace field
}  // namespace qirt
