#pragma once
// The text area's own caret and selection rules over the toolkit's laid-out
// editor content, its script runs and their fonts, and its text with every
// line ending kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qirt/gui/text_editor.hpp"

namespace qirt::area {

// The caret's top-left in text-box coordinates, x held inside [0, width − 1].
gui::Point caret_position(const gui::TextEditorContent& content, gui::TextPosition cursor, bool right_to_left);
// One rectangle per run of selected clusters on each visual line between the
// ordered ends; gaps of at most 0.5 px join.
std::vector<gui::Rectangle> selection_rects(const gui::TextEditorContent& content, gui::TextPosition start,
                                            gui::TextPosition end);
// The rectangles of a selection whose ends differ, else the caret point.
using SelectionGeometry = std::variant<gui::Point, std::vector<gui::Rectangle>>;
SelectionGeometry selection_geometry(const gui::TextEditorContent& content, bool right_to_left);

// A run of one line: bytes [start, end), highlight 0 for Arabic script, 1 otherwise.
struct ScriptRun {
  std::size_t start = 0, end = 0;
  uint8_t highlight = 1;
  bool operator==(const ScriptRun&) const = default;
};
// A boundary only before a letter or digit whose script class differs from the
// run's; a line without letters or digits is one run of highlight 1.
std::vector<ScriptRun> script_runs(std::string_view line);

struct Format {
  std::optional<gui::Font> font;
  std::optional<gui::Color> color;
  bool operator==(const Format&) const = default;
};
using FormatFn = Format (*)(uint8_t highlight);
Format plain_format(uint8_t highlight);
// Highlight 1 in "Figtree", every other in "Noto Sans Arabic", normal weight, no colour.
Format font_for(uint8_t highlight);

// The script-run highlighter; the content resumes it from the line it reached.
class RunHighlighter final : public gui::Highlighter {
 public:
  explicit RunHighlighter(FormatFn fn = plain_format) : format_(fn) {}
  std::vector<gui::HighlightRun> highlight_line(std::size_t index, std::string_view line) override;
  FormatFn format() const { return format_; }

 private:
  FormatFn format_;
};

// The whole text: each line followed by its own ending when another follows
// (a line without one gets "\n"), nothing after the last.
std::string text(const gui::TextEditorContent& content);
// The lines one by one, each with the ending text() puts after it.
std::vector<std::string> lines(const gui::TextEditorContent& content);

}  // namespace qirt::area
