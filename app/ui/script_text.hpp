#pragma once
// Interface text set by its own script: Latin in "Figtree", Arabic script in
// "Noto Sans Arabic" (a little larger, with taller lines), page-face text in
// "Courier Prime" with "Gulzar" or "Noto Nastaliq Urdu"; mixed text becomes
// rich text of per-script spans. Every interface text is built here. The
// interface language comes from the process-wide byte (ui/theme.hpp).

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/gui/text_widget.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::ui {

// Character classes of the script decisions.
bool is_arabic_letter(char32_t c);
bool is_arabic_digit(char32_t c);
// ASCII letters and digits; above U+007F alphabetic from U+00AA or numeric from U+00B2.
bool is_script_letter(char32_t c);
bool is_latin_letter(char32_t c);
bool has_arabic_letter(std::string_view text);
bool has_latin_letter(std::string_view text);
// A Latin letter or an ASCII digit, which the Arabic interface face lacks.
bool needs_latin_face(std::string_view text);
// Both an Arabic-script letter and a Latin letter or ASCII digit.
bool is_mixed(std::string_view text);
// The first letter is an Arabic-script letter.
bool starts_with_arabic_letter(std::string_view text);
// Arabic text in the interface is set 2 larger up to 12, else 1.5 larger.
float arabic_size(float size);

gui::Font figtree(gui::Font::Weight weight = gui::Font::Weight::Normal);
gui::Font noto_sans_arabic();
// The language the interface's text system shapes for: its Arabic-script
// text is Urdu, with the Urdu forms of the digits four, six and seven (not
// the Persian ones); Latin text is shaped as before.
inline constexpr const char* interface_shaping_language = "ur";

// How `ui::text` sets a text: the shown text (with any leading mark), face,
// size and relative line height.
struct TextSetting {
  std::string text;
  gui::Font font;
  float size = 0;
  float line_height = 1.3f;
  bool operator==(const TextSetting&) const = default;
};
std::ostream& operator<<(std::ostream&, const TextSetting&);
TextSetting text_setting(std::string_view text, float size);
// The same with the face of emphasised text.
TextSetting strong_setting(std::string_view text, float size);

struct ScriptRun {
  std::string text;
  gui::Font font;
  float size = 0;
  bool operator==(const ScriptRun&) const = default;
};
std::ostream& operator<<(std::ostream&, const ScriptRun&);
// Runs by script: neutral characters join the run they stand in (those
// before the first letter join the first run); Arabic runs in
// "Noto Sans Arabic" at the Arabic size, others in `base` at `size`.
std::vector<ScriptRun> script_runs(std::string_view text, float size, const gui::Font& base);

// Spans and line height of `ui::mixed_text`; the line height counts in
// `size`, the size of the paragraph's tallest script (its Arabic-script
// spans' when it has any), so lines sit as close as the text's own size asks.
struct MixedSetting {
  std::vector<gui::Span> spans;
  float line_height = 1.3f;
  float size = 0;
  bool operator==(const MixedSetting&) const = default;
};
MixedSetting mixed_setting(std::string_view text, float size, std::optional<gui::Color> colour, const gui::Font& base);
// Spans and line height of `ui::script_face_text`.
MixedSetting script_face_setting(std::string_view text, float size, std::optional<gui::Color> colour, bool bold,
                                 bool nastaliq, bool pre_break, float width);

// Lines that fit `width` by estimated glyph widths, each starting with U+200F,
// joined with "\n".
std::string wrap_rtl_lines(std::string_view text, float width, float size);

gui::Text text(std::string content, float size);
gui::Text text_str(std::string_view content, float size);
gui::Text colored_text(std::string_view content, float size, gui::Color colour);
gui::Text strong_text(std::string content, float size, gui::Color colour);
gui::Text strong_text_str(std::string_view content, float size, gui::Color colour);
gui::Element label(std::string_view content, float size, gui::Color colour, bool bold);
gui::RichText mixed_text(std::string_view content, float size, std::optional<gui::Color> colour,
                         const gui::Font& base, gui::Wrapping wrapping);
gui::Element label_figtree(std::string_view content, float size, gui::Color colour, float width);
// An interface message (a toast, a hint, a note) as `label_figtree` sets it,
// but read in the interface's direction: in the Urdu interface a message with
// Urdu in it reads right to left even where a name in Latin letters opens it
// ("monsoon.fountain محفوظ ہو گیا"), its lines ending at the right. Texts of
// the script keep their own direction.
gui::Element message_label(std::string_view content, float size, gui::Color colour, float width);
gui::RichText script_face_text(std::string_view content, float size, gui::Color colour, bool bold, bool nastaliq,
                               bool pre_break, float width);

// Draws its child shifted by `offset`; layout, events and hit tests stay put.
class NudgeWrapper : public gui::Widget {
 public:
  NudgeWrapper(gui::Element child, gui::Vector offset) : child_(std::move(child)), offset_(offset) {}
  gui::Vector offset() const { return offset_; }
  const gui::Element& child() const { return child_; }

  gui::Sizing size() const override { return child_->size(); }
  gui::Sizing size_hint() const override { return child_->size_hint(); }
  gui::Node layout(gui::Tree& tree, gui::TextSystem& text, const gui::Limits& limits) override;
  void draw(const gui::Tree& tree, gui::WidgetRenderer& renderer, const gui::Theme& theme,
            const gui::TextStyle& style, gui::Layout layout, gui::Cursor cursor,
            const gui::Rectangle& viewport) const override;
  gui::Tag tag() const override { return child_->tag(); }
  std::any state() const override { return child_->state(); }
  std::vector<gui::Tree> children() override { return child_->children(); }
  void diff(gui::Tree& tree) override { child_->diff(tree); }
  gui::EventKinds reads() const override { return child_->reads(); }
  void operate(gui::Tree& tree, gui::Layout layout, gui::TextSystem& text, gui::Operation& operation) override;
  gui::EventStatus update(gui::Tree& tree, const gui::Event& event, gui::Layout layout, gui::Cursor cursor,
                          gui::TextSystem& text, gui::Clipboard& clipboard, gui::Shell& shell,
                          const gui::Rectangle& viewport) override;
  gui::Interaction mouse_interaction(const gui::Tree& tree, gui::Layout layout, gui::Cursor cursor,
                                     const gui::Rectangle& viewport) const override;
  std::span<gui::Element> child_elements() override { return child_->child_elements(); }

 private:
  gui::Element child_;
  gui::Vector offset_;
};

// The shift that lines right-to-left and Urdu-digit text up with Latin text:
// (0, -1) for right-to-left text, (0, -1.5) for text of Arabic digits only
// (the empty text included), none otherwise.
std::optional<gui::Vector> nudge_offset(std::string_view text);
gui::Element nudge_text(std::string_view text, gui::Element element);
gui::Element nudge_element(std::string_view text, gui::Element element);

}  // namespace qirt::ui
