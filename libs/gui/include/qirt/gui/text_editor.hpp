#pragma once
// The text-editor content: multi-line text the application owns, with its
// cursor, selection and scroll position; editing actions change it. Laid out
// per logical line (each takes its own direction), with a highlighter that
// gives runs a font and colour and resumes from the line it reached.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qirt/gui/renderer.hpp"
#include "qirt/gui/text.hpp"

namespace qirt::gui {

enum class LineEnding : uint8_t { None, Lf, CrLf, Cr, LfCr };
std::string_view line_ending_text(LineEnding e);

struct TextLine {
  std::string text;
  LineEnding ending = LineEnding::None;
  bool operator==(const TextLine&) const = default;
};

struct TextPosition {
  size_t line = 0, column = 0;  // column: byte offset in the line
  bool operator==(const TextPosition&) const = default;
  auto operator<=>(const TextPosition&) const = default;
};

enum class Motion : uint8_t {
  Left, Right, Up, Down, WordLeft, WordRight, Home, End, PageUp, PageDown, DocumentStart, DocumentEnd
};

namespace edit {
struct Insert { char32_t character; bool operator==(const Insert&) const = default; };
struct Paste { std::string text; bool operator==(const Paste&) const = default; };
struct Enter { bool operator==(const Enter&) const = default; };
struct Backspace { bool operator==(const Backspace&) const = default; };
struct Delete { bool operator==(const Delete&) const = default; };
}  // namespace edit
using TextEdit = std::variant<edit::Insert, edit::Paste, edit::Enter, edit::Backspace, edit::Delete>;

namespace action {
struct Move { Motion motion; bool operator==(const Move&) const = default; };
struct Select { Motion motion; bool operator==(const Select&) const = default; };
struct SelectWord { bool operator==(const SelectWord&) const = default; };
struct SelectLine { bool operator==(const SelectLine&) const = default; };
struct SelectAll { bool operator==(const SelectAll&) const = default; };
struct Click { Point point; bool operator==(const Click&) const = default; };  // relative to the text box
struct Drag { Point point; bool operator==(const Drag&) const = default; };
struct Scroll { int lines; bool operator==(const Scroll&) const = default; };
}  // namespace action
using EditorAction = std::variant<action::Move, action::Select, action::SelectWord, action::SelectLine,
                                  action::SelectAll, TextEdit, action::Click, action::Drag, action::Scroll>;

struct HighlightRun {
  size_t start = 0, end = 0;  // bytes in the line
  std::optional<Font> font;
  std::optional<Color> color;
  bool operator==(const HighlightRun&) const = default;
};

// Gives each line its runs. Called line after line from the line it reached;
// `restart_at` tells it the lines from there on changed.
class Highlighter {
 public:
  virtual ~Highlighter() = default;
  virtual std::vector<HighlightRun> highlight_line(size_t index, std::string_view line) = 0;
  virtual void restart_at(size_t line) { (void)line; }
};

// One laid-out visual line of the content, for widgets that place their own
// caret and selection: `top` is in text-box coordinates after scrolling, and
// the clusters' byte ranges are offsets in the logical line's text.
struct EditorVisualLine {
  size_t line = 0;
  float top = 0, height = 0;
  std::vector<Cluster> clusters;  // in visual order
  bool operator==(const EditorVisualLine&) const = default;
};

struct EditorLayoutSettings {
  Size bounds;
  Font font;
  float size = 16;
  LineHeight line_height;
  Wrapping wrapping = Wrapping::Word;
  bool operator==(const EditorLayoutSettings&) const = default;
};

class TextEditorContent {
 public:
  TextEditorContent() : TextEditorContent(std::string_view()) {}
  explicit TextEditorContent(std::string_view text);

  const std::vector<TextLine>& lines() const { return lines_; }
  std::string text() const;
  bool is_empty() const { return lines_.size() == 1 && lines_[0].text.empty(); }
  TextPosition cursor() const { return cursor_; }
  std::optional<TextPosition> anchor() const { return anchor_; }
  std::optional<std::pair<TextPosition, TextPosition>> selection() const;  // ordered, non-empty
  std::optional<std::string> selected_text() const;
  uint64_t revision() const { return revision_; }

  void perform(const EditorAction& action);

  // Lays the text out again only where something changed.
  void layout(TextSystem& text, const EditorLayoutSettings& settings);
  void highlight(Highlighter& highlighter, const void* identity);
  float height() const;  // of the laid-out text
  size_t visual_line_count() const;
  float scroll_offset() const;  // pixels from the top, from the scrolled lines
  // Where the cursor is and what the selection covers, in text-box coordinates (scroll applied).
  Rectangle cursor_rect() const;
  std::vector<Rectangle> selection_rects() const;
  std::optional<TextPosition> hit(Point p) const;  // p in text-box coordinates
  // Every visual line in order; empty before the first layout.
  std::vector<EditorVisualLine> visual_lines() const;
  // The width the text was last laid out in; none before the first layout.
  std::optional<float> layout_width() const;
  void draw(WidgetRenderer& renderer, Point origin, Color color, const Rectangle& clip) const;

 private:
  struct LineLayout {
    std::shared_ptr<const Paragraph> paragraph;
    std::vector<HighlightRun> runs;
    float y = 0;
    bool dirty = true;
  };
  // Lines [first, first + removed) were replaced by `inserted` lines.
  void edited(size_t first, size_t removed, size_t inserted);
  void ensure_layout() const;
  void delete_selection();
  void insert_text(std::string_view text);
  TextPosition move(TextPosition from, Motion m);
  TextPosition vertical(TextPosition from, int visual_lines);
  size_t grapheme_step(size_t line, size_t column, bool forward) const;
  size_t word_step(size_t line, size_t column, bool forward) const;
  Rectangle caret_in(size_t line, size_t column) const;

  std::vector<TextLine> lines_;
  TextPosition cursor_;
  std::optional<TextPosition> anchor_;
  std::optional<float> preferred_x_;
  int scroll_ = 0;  // visual lines
  uint64_t revision_ = 1;

  TextSystem* text_ = nullptr;
  EditorLayoutSettings settings_;
  uint64_t font_version_ = 0;
  mutable std::vector<LineLayout> layout_;
  size_t highlighted_ = 0;
  const void* highlighter_ = nullptr;
};

}  // namespace qirt::gui
