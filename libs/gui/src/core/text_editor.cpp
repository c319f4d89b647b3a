/*
 * Keeps editable text as logical lines with a cursor and an optional selection anchor, and a
 * shaped paragraph beside each line. Actions enter through perform(), and each change to lines_ is
 * reported to edited(), which replaces the layouts of the touched lines and moves the rest.
 * layout() supplies the text system and settings; before that, points hit nothing and vertical
 * moves go by logical lines. The queries call ensure_layout() first, which reshapes dirty lines
 * and stacks them. Columns are byte offsets, scroll_ counts visual lines, and lines_ is never
 * empty.
 */
#include "qirt/gui/text_editor.hpp"

#include "qirt/base/breaks.hpp"
#include "qirt/base/utf8.hpp"

#include <algorithm>
#include <cmath>

namespace qirt::gui {

namespace {

// Merges several lambdas into one callable, so std::visit picks the one that matches the
// alternative held.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Splits at the four kinds of line ending and remembers which one each line had. There is always
// one line more than there are endings: empty text gives one empty line, and "a\n" gives "a" and
// an empty line.
std::vector<TextLine> split_lines(std::string_view text) {
  std::vector<TextLine> out;
  TextLine current;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      bool crlf = i + 1 < text.size() && text[i + 1] == '\n';
      current.ending = crlf ? LineEnding::CrLf : LineEnding::Cr;
      if (crlf) ++i;
    } else if (c == '\n') {
      // "\n\r" is one ending unless the "\r" begins a "\r\n".
      bool lfcr = i + 1 < text.size() && text[i + 1] == '\r' && !(i + 2 < text.size() && text[i + 2] == '\n');
      current.ending = lfcr ? LineEnding::LfCr : LineEnding::Lf;
      if (lfcr) ++i;
    } else {
      current.text += c;
      continue;
    }
    out.push_back(std::move(current));
    current = TextLine{};
  }
  out.push_back(std::move(current));
  return out;
}


}  // namespace

std::string_view line_ending_text(LineEnding e) {
  switch (e) {
    case LineEnding::None: return "";
    case LineEnding::Lf: return "\n";
    case LineEnding::CrLf: return "\r\n";
    case LineEnding::Cr: return "\r";
    case LineEnding::LfCr: return "\n\r";
  }
  return "";
}

TextEditorContent::TextEditorContent(std::string_view text) : lines_(split_lines(text)) {}

// Joins the lines with their own endings, so mixed endings survive a round trip. The last line's
// ending is not written, as nothing follows it.
std::string TextEditorContent::text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    if (i + 1 < lines_.size()) out += lines_[i].ending == LineEnding::None ? "\n" : line_ending_text(lines_[i].ending);
  }
  return out;
}

// Ordered, whichever way the selection was made. An anchor equal to the cursor counts as no
// selection.
std::optional<std::pair<TextPosition, TextPosition>> TextEditorContent::selection() const {
  if (!anchor_ || *anchor_ == cursor_) return std::nullopt;
  return std::make_pair(std::min(*anchor_, cursor_), std::max(*anchor_, cursor_));
}

// A selection over several lines includes the breaks between them, spelled as in the text.
std::optional<std::string> TextEditorContent::selected_text() const {
  auto sel = selection();
  if (!sel) return std::nullopt;
  auto [a, b] = *sel;
  if (a.line == b.line) return lines_[a.line].text.substr(a.column, b.column - a.column);
  std::string out = lines_[a.line].text.substr(a.column);
  for (size_t l = a.line; l < b.line; ++l) {
    out += lines_[l].ending == LineEnding::None ? "\n" : line_ending_text(lines_[l].ending);
    out += l + 1 == b.line ? lines_[l + 1].text.substr(0, b.column) : lines_[l + 1].text;
  }
  return out;
}

void TextEditorContent::edited(size_t first, size_t removed, size_t inserted) {
  ++revision_;
  // Lines after the edit keep their shaped layout; they only move.
  if (first <= layout_.size()) {
    size_t gone = std::min(removed, layout_.size() - first);
    layout_.erase(layout_.begin() + static_cast<long>(first), layout_.begin() + static_cast<long>(first + gone));
    layout_.insert(layout_.begin() + static_cast<long>(first), inserted, LineLayout{});
  }
  layout_.resize(lines_.size());
  // Highlighting can depend on earlier lines, so what was done from the edited line on no longer
  // counts.
  highlighted_ = std::min(highlighted_, first);
}

// Steps over a whole user-visible character, so an accent or a joined emoji is not split. With no
// boundary left it gives the line's end or start.
size_t TextEditorContent::grapheme_step(size_t line, size_t column, bool forward) const {
  const std::string& s = lines_[line].text;
  text::Breaks b(text::Breaks::Unit::Grapheme, s);
  return (forward ? b.after(column) : b.before(column)).value_or(forward ? s.size() : 0);
}

// Forward goes to the end of the next word, backward to the start of the previous one. In "foo,
// bar", column 3 goes forward to 8, past the comma and the space, and column 5 goes back to 0.
size_t TextEditorContent::word_step(size_t line, size_t column, bool forward) const {
  const std::string& s = lines_[line].text;
  text::Breaks b(text::Breaks::Unit::Word, s);
  if (!b.ok()) return forward ? s.size() : 0;
  size_t pos = column;
  for (;;) {
    if (forward) {
      auto next = b.after(pos);
      if (!next) return s.size();
      if (b.ends_word()) return *next;
      pos = *next;
    } else {
      auto prev = b.before(pos);
      if (!prev) return 0;
      // Called for its effect on b: ends_word() speaks of the piece before the current boundary,
      // so b first has to move to that piece's end.
      b.after(*prev);  // the piece that follows the boundary: a word or not
      if (b.ends_word()) return *prev;
      pos = *prev;
    }
  }
}

// Returns the new position without setting the cursor. It may lay out text and update preferred_x_
// through vertical(), so it is not const.
TextPosition TextEditorContent::move(TextPosition p, Motion m) {
  const std::string& line = lines_[p.line].text;
  bool rtl = base_direction(line) == Direction::RightToLeft;
  // Left and Right are directions on screen: in a right-to-left line Right goes back in the text.
  // The line the move starts on decides.
  auto forward = [&](Motion left_or_right) { return (left_or_right == Motion::Right) != rtl; };
  switch (m) {
    case Motion::Left:
    case Motion::Right:
      if (forward(m)) {
        if (p.column >= line.size()) return p.line + 1 < lines_.size() ? TextPosition{p.line + 1, 0} : p;
        return {p.line, grapheme_step(p.line, p.column, true)};
      }
      if (p.column == 0) return p.line > 0 ? TextPosition{p.line - 1, lines_[p.line - 1].text.size()} : p;
      return {p.line, grapheme_step(p.line, p.column, false)};
    case Motion::WordLeft:
    case Motion::WordRight: {
      bool fwd = (m == Motion::WordRight) != rtl;
      if (fwd) {
        if (p.column >= line.size()) return p.line + 1 < lines_.size() ? TextPosition{p.line + 1, 0} : p;
        return {p.line, word_step(p.line, p.column, true)};
      }
      if (p.column == 0) return p.line > 0 ? TextPosition{p.line - 1, lines_[p.line - 1].text.size()} : p;
      return {p.line, word_step(p.line, p.column, false)};
    }
    case Motion::Up: return vertical(p, -1);
    case Motion::Down: return vertical(p, 1);
    case Motion::PageUp:
    case Motion::PageDown: {
      // At least 1, so the division below cannot be by zero. A height of 300 with lines of 20
      // pages by 15 visual lines.
      float lh = std::max(1.f, settings_.line_height.to_absolute(settings_.size));
      int n = std::max(1, static_cast<int>(settings_.bounds.height / lh));
      return vertical(p, m == Motion::PageUp ? -n : n);
    }
    case Motion::Home: return {p.line, 0};
    case Motion::End: return {p.line, line.size()};
    case Motion::DocumentStart: return {0, 0};
    case Motion::DocumentEnd: return {lines_.size() - 1, lines_.back().text.size()};
  }
  return p;
}

// Moves by n visual lines, so a wrapped line takes several steps. The x of the first vertical move
// is kept in preferred_x_, which lets the caret return to its column after crossing a short line.
TextPosition TextEditorContent::vertical(TextPosition from, int n) {
  if (!text_) {  // not laid out: logical lines stand in for visual ones
    long target = std::clamp(static_cast<long>(from.line) + n, 0L, static_cast<long>(lines_.size()) - 1);
    auto t = static_cast<size_t>(target);
    return {t, std::min(from.column, lines_[t].text.size())};
  }
  ensure_layout();
  // Visual lines of the whole text: (logical line, top, height).
  struct V { size_t line; float y, h; };
  std::vector<V> all;
  long current = 0;
  for (size_t i = 0; i < layout_.size(); ++i) {
    for (const VisualLine& vl : layout_[i].paragraph->lines()) {
      // A column where a line wraps belongs to the visual line that starts there. Just the last
      // visual line also takes its end column, or the end of the text would match none.
      if (i == from.line && from.column >= vl.start &&
          (from.column < vl.start + vl.length || vl.start + vl.length >= lines_[i].text.size()))
        current = static_cast<long>(all.size());
      all.push_back({i, vl.y, vl.height});
    }
  }
  Rectangle caret = layout_[from.line].paragraph->caret(from.column);
  float x = preferred_x_.value_or(caret.x);
  long target = std::clamp(current + n, 0L, static_cast<long>(all.size()) - 1);
  // Already on the first or last visual line: go to the very start or end of the text instead of
  // staying put.
  if (target == current) {
    if (n < 0) return {0, 0};
    return {lines_.size() - 1, lines_.back().text.size()};
  }
  const V& v = all[static_cast<size_t>(target)];
  // Aims at the middle of the line's height, so rounding at an edge cannot land on its neighbour.
  Hit h = layout_[v.line].paragraph->hit_test({x, v.y + v.h / 2});
  preferred_x_ = x;
  return {v.line, h.byte};
}

// Drops the anchor even if nothing is selected, so the edit that follows starts without one. The
// cursor ends at the start of the removed range.
void TextEditorContent::delete_selection() {
  auto sel = selection();
  anchor_.reset();
  if (!sel) return;
  auto [a, b] = *sel;
  TextLine& first = lines_[a.line];
  // Tail and ending are copied before the lines that hold them are erased.
  std::string tail = lines_[b.line].text.substr(b.column);
  LineEnding ending = lines_[b.line].ending;
  first.text = first.text.substr(0, a.column) + tail;
  if (b.line != a.line) {
    // The joined line ends as the last selected line did, because the breaks in between were
    // removed.
    first.ending = ending;
    lines_.erase(lines_.begin() + static_cast<long>(a.line) + 1, lines_.begin() + static_cast<long>(b.line) + 1);
  }
  cursor_ = a;
  edited(a.line, b.line - a.line + 1, 1);
}

// Inserts at the cursor and leaves it after the new text. A selection is not looked at, so callers
// delete it first. Pasting "x\ny" between "ab" and "cd" gives "abx" and "ycd", with the cursor
// after the y.
void TextEditorContent::insert_text(std::string_view text) {
  std::vector<TextLine> segments = split_lines(text);
  TextLine& line = lines_[cursor_.line];
  std::string tail = line.text.substr(cursor_.column);
  // Copied now because inserting into lines_ below may move its storage, after which `line` no
  // longer refers to anything.
  LineEnding ending = line.ending;
  line.text = line.text.substr(0, cursor_.column) + segments[0].text;
  size_t at = cursor_.line;
  if (segments.size() == 1) {
    cursor_.column = line.text.size();
    line.text += tail;
  } else {
    line.ending = segments[0].ending;
    for (size_t i = 1; i < segments.size(); ++i) lines_.insert(lines_.begin() + static_cast<long>(at + i), segments[i]);
    TextLine& last = lines_[at + segments.size() - 1];
    cursor_ = {at + segments.size() - 1, last.text.size()};
    last.text += tail;
    // The original break now follows the last inserted segment, while the split line took the
    // ending of the first segment.
    last.ending = ending;
  }
  edited(at, 1, segments.size());
}

void TextEditorContent::perform(const EditorAction& a) {
  std::visit(Overloaded{
                 [&](const action::Move& m) {
                   // Just vertical moves keep the remembered x; after any other move the next
                   // vertical one starts from the caret's real position.
                   if (m.motion != Motion::Up && m.motion != Motion::Down && m.motion != Motion::PageUp &&
                       m.motion != Motion::PageDown)
                     preferred_x_.reset();
                   auto sel = selection();
                   if (sel && (m.motion == Motion::Left || m.motion == Motion::Right)) {
                     // An arrow ends a selection at the side it points to.
                     bool rtl = base_direction(lines_[cursor_.line].text) == Direction::RightToLeft;
                     cursor_ = ((m.motion == Motion::Right) != rtl) ? sel->second : sel->first;
                   } else {
                     cursor_ = move(cursor_, m.motion);
                   }
                   anchor_.reset();
                 },
                 [&](const action::Select& s) {
                   if (s.motion != Motion::Up && s.motion != Motion::Down && s.motion != Motion::PageUp &&
                       s.motion != Motion::PageDown)
                     preferred_x_.reset();
                   // The anchor stays where the selection began, and later steps move just the
                   // cursor. Stepping back onto it makes the selection empty.
                   if (!anchor_) anchor_ = cursor_;
                   cursor_ = move(cursor_, s.motion);
                 },
                 [&](const action::SelectWord&) {
                   const std::string& s = lines_[cursor_.line].text;
                   text::Breaks b(text::Breaks::Unit::Word, s);
                   size_t col = cursor_.column;
                   // Finds the end first and then steps back to the start. In "foo bar", column 1
                   // selects "foo" and column 3 the space; at the line's end it takes the last
                   // piece.
                   size_t end = col >= s.size() ? s.size() : b.after(col).value_or(s.size());
                   size_t start = end > 0 ? b.before(end).value_or(0) : 0;
                   anchor_ = TextPosition{cursor_.line, start};
                   cursor_ = {cursor_.line, end};
                 },
                 [&](const action::SelectLine&) {
                   anchor_ = TextPosition{cursor_.line, 0};
                   // Ending at the next line's start takes in the line break, so deleting the
                   // selection removes the whole line. The last line has no break to take.
                   cursor_ = cursor_.line + 1 < lines_.size() ? TextPosition{cursor_.line + 1, 0}
                                                             : TextPosition{cursor_.line, lines_[cursor_.line].text.size()};
                 },
                 [&](const action::SelectAll&) {
                   anchor_ = TextPosition{0, 0};
                   cursor_ = {lines_.size() - 1, lines_.back().text.size()};
                 },
                 [&](const TextEdit& e) {
                   preferred_x_.reset();
                   std::visit(Overloaded{
                                  [&](const edit::Insert& i) {
                                    // A line break is not allowed inside a line's text, so it is
                                    // handled as Enter.
                                    if (i.character == '\n' || i.character == '\r') {
                                      perform(TextEdit(edit::Enter{}));
                                      return;
                                    }
                                    delete_selection();
                                    insert_text(text::encode(i.character));
                                  },
                                  [&](const edit::Paste& p) {
                                    delete_selection();
                                    insert_text(p.text);
                                  },
                                  [&](const edit::Enter&) {
                                    delete_selection();
                                    TextLine& line = lines_[cursor_.line];
                                    // The new line inherits the old ending, and the break being
                                    // typed is Lf, whatever the rest of the text uses.
                                    TextLine rest{line.text.substr(cursor_.column), line.ending};
                                    line.text.resize(cursor_.column);
                                    line.ending = LineEnding::Lf;
                                    lines_.insert(lines_.begin() + static_cast<long>(cursor_.line) + 1, std::move(rest));
                                    // Before the cursor moves, since the edit begins at the line
                                    // that was split.
                                    edited(cursor_.line, 1, 2);
                                    cursor_ = {cursor_.line + 1, 0};
                                  },
                                  [&](const edit::Backspace&) {
                                    if (selection()) return delete_selection();
                                    anchor_.reset();
                                    if (cursor_.column == 0) {
                                      if (cursor_.line == 0) return;
                                      TextLine& prev = lines_[cursor_.line - 1];
                                      size_t col = prev.text.size();
                                      prev.text += lines_[cursor_.line].text;
                                      // The break between the two lines is what gets deleted; the
                                      // one after the second line stays.
                                      prev.ending = lines_[cursor_.line].ending;
                                      lines_.erase(lines_.begin() + static_cast<long>(cursor_.line));
                                      // Set before edited(), which has to be given the joined
                                      // line, not the erased one.
                                      cursor_ = {cursor_.line - 1, col};
                                      edited(cursor_.line, 2, 1);
                                      return;
                                    }
                                    size_t from = grapheme_step(cursor_.line, cursor_.column, false);
                                    lines_[cursor_.line].text.erase(from, cursor_.column - from);
                                    cursor_.column = from;
                                    edited(cursor_.line, 1, 1);
                                  },
                                  [&](const edit::Delete&) {
                                    if (selection()) return delete_selection();
                                    anchor_.reset();
                                    TextLine& line = lines_[cursor_.line];
                                    if (cursor_.column >= line.text.size()) {
                                      // At the end of the text there is nothing to delete, and
                                      // returning before edited() leaves the revision as it was.
                                      if (cursor_.line + 1 >= lines_.size()) return;
                                      line.text += lines_[cursor_.line + 1].text;
                                      line.ending = lines_[cursor_.line + 1].ending;
                                      lines_.erase(lines_.begin() + static_cast<long>(cursor_.line) + 1);
                                      edited(cursor_.line, 2, 1);
                                      return;
                                    }
                                    size_t to = grapheme_step(cursor_.line, cursor_.column, true);
                                    line.text.erase(cursor_.column, to - cursor_.column);
                                    edited(cursor_.line, 1, 1);
                                  },
                              },
                              e);
                 },
                 [&](const action::Click& c) {
                   preferred_x_.reset();
                   anchor_.reset();
                   // Without a layout there is no hit, and the cursor stays where it is.
                   if (auto p = hit(c.point)) cursor_ = *p;
                 },
                 [&](const action::Drag& d) {
                   // The first drag anchors at the cursor, which is where the click before it left
                   // it.
                   if (!anchor_) anchor_ = cursor_;
                   if (auto p = hit(d.point)) cursor_ = *p;
                 },
                 [&](const action::Scroll& s) {
                   // The last visual line may be scrolled up to the top but no further.
                   long max = std::max(0L, static_cast<long>(visual_line_count()) - 1);
                   scroll_ = static_cast<int>(std::clamp(static_cast<long>(scroll_) + s.lines, 0L, max));
                 },
             },
             a);
}

// Keeps a pointer to the text system for later queries, so the system has to outlive its use here.
// A change of system, settings or fonts reshapes all lines; otherwise just the dirty ones are
// redone, which makes repeated calls cheap.
void TextEditorContent::layout(TextSystem& text, const EditorLayoutSettings& settings) {
  bool all = text_ != &text || settings_ != settings || font_version_ != text.version();
  text_ = &text;
  settings_ = settings;
  font_version_ = text.version();
  layout_.resize(lines_.size());
  if (all)
    for (auto& l : layout_) l.dirty = true;
  ensure_layout();
}

void TextEditorContent::highlight(Highlighter& h, const void* identity) {
  layout_.resize(lines_.size());
  if (identity != highlighter_) {
    highlighter_ = identity;
    highlighted_ = 0;
  }
  if (highlighted_ >= lines_.size()) return;
  h.restart_at(highlighted_);
  for (size_t i = highlighted_; i < lines_.size(); ++i) {
    auto runs = h.highlight_line(i, lines_[i].text);
    // Lines whose runs come out the same keep their paragraph, so an edit does not reshape all
    // that follows it.
    if (runs != layout_[i].runs) {
      layout_[i].runs = std::move(runs);
      layout_[i].dirty = true;
    }
  }
  highlighted_ = lines_.size();
}

// Shapes lines that are dirty or new, then recomputes the top of each line, since one changed
// height moves all lines below it. Does nothing before the first layout().
void TextEditorContent::ensure_layout() const {
  if (!text_) return;
  layout_.resize(lines_.size());
  float y = 0;
  for (size_t i = 0; i < layout_.size(); ++i) {
    LineLayout& l = layout_[i];
    if (l.dirty || !l.paragraph) {
      const std::string& s = lines_[i].text;
      ParagraphSpec spec;
      spec.font = settings_.font;
      spec.size = settings_.size;
      spec.line_height = settings_.line_height;
      spec.wrapping = settings_.wrapping;
      spec.bounds = {settings_.bounds.width, kInfinity};
      // Each line takes its own direction; right-to-left lines sit at the right.
      bool rtl = base_direction(s) == Direction::RightToLeft;
      spec.horizontal = rtl && std::isfinite(settings_.bounds.width) ? Alignment::End : Alignment::Start;
      size_t pos = 0;
      for (const HighlightRun& r : l.runs) {
        size_t start = std::min(r.start, s.size()), end = std::min(r.end, s.size());
        // Runs have to be in order and apart; one that is empty or begins inside an earlier one is
        // dropped. Over 8 bytes, runs 2-5 and 4-7 give plain 0-2, styled 2-5 and plain 5-8.
        if (start < pos || end <= start) continue;
        if (start > pos) spec.spans.push_back({s.substr(pos, start - pos), std::nullopt, std::nullopt, std::nullopt});
        spec.spans.push_back({s.substr(start, end - start), r.font, std::nullopt, r.color});
        pos = end;
      }
      // An empty line still gets one empty span, which gives the paragraph a span to lay out.
      if (pos < s.size() || spec.spans.empty()) spec.spans.push_back({s.substr(pos), std::nullopt, std::nullopt, std::nullopt});
      l.paragraph = text_->layout(spec);
      l.dirty = false;
    }
    l.y = y;
    y += l.paragraph->min_height();
  }
}

float TextEditorContent::height() const {
  ensure_layout();
  if (layout_.empty() || !layout_.back().paragraph) return 0;
  return layout_.back().y + layout_.back().paragraph->min_height();
}

size_t TextEditorContent::visual_line_count() const {
  if (!text_) return lines_.size();
  ensure_layout();
  size_t n = 0;
  for (const auto& l : layout_) n += l.paragraph->line_count();
  return n;
}

float TextEditorContent::scroll_offset() const {
  if (!text_ || scroll_ == 0) return 0;
  ensure_layout();
  int left = scroll_;
  for (const auto& l : layout_) {
    for (const VisualLine& vl : l.paragraph->lines()) {
      if (left-- == 0) return l.y + vl.y;
    }
  }
  return height();
}

// In view coordinates, with the scroll taken off. A line out of range or without a paragraph gives
// an empty rectangle.
Rectangle TextEditorContent::caret_in(size_t line, size_t column) const {
  ensure_layout();
  if (line >= layout_.size() || !layout_[line].paragraph) return {};
  Rectangle c = layout_[line].paragraph->caret(column);
  return c.translate({0, layout_[line].y - scroll_offset()});
}

Rectangle TextEditorContent::cursor_rect() const { return caret_in(cursor_.line, cursor_.column); }

// Gives the selected areas per visual line, in view coordinates. Mixed-direction text can need
// several on one line, because a range of bytes need not be contiguous on screen.
std::vector<Rectangle> TextEditorContent::selection_rects() const {
  std::vector<Rectangle> out;
  auto sel = selection();
  if (!sel || !text_) return out;
  ensure_layout();
  float scroll = scroll_offset();
  auto [a, b] = *sel;
  for (size_t i = a.line; i <= b.line; ++i) {
    size_t from = i == a.line ? a.column : 0;
    // npos marks a line selected through its break, which the block at the end of the loop tests
    // for.
    size_t to = i == b.line ? b.column : std::string::npos;
    const LineLayout& l = layout_[i];
    for (const VisualLine& vl : l.paragraph->lines()) {
      std::optional<Rectangle> run;
      for (const Cluster& c : vl.clusters) {
        bool inside = c.start >= from && c.start < to;
        if (!inside) {
          if (run) out.push_back(*run), run.reset();
          continue;
        }
        Rectangle r{c.x, l.y + vl.y - scroll, c.width, vl.height};
        // Clusters come in order of x, so neighbours join into one rectangle; half a pixel of
        // tolerance absorbs rounding in the sums.
        if (run && std::abs(run->right() - r.x) < 0.5f) run->width += r.width;
        else {
          if (run) out.push_back(*run);
          run = r;
        }
      }
      if (run) out.push_back(*run);
      // A selected line break shows as a narrow block at the line's end.
      if (to == std::string::npos && vl.start + vl.length >= lines_[i].text.size())
        out.push_back(Rectangle{vl.x + vl.width, l.y + vl.y - scroll, 4, vl.height});
    }
  }
  return out;
}

std::vector<EditorVisualLine> TextEditorContent::visual_lines() const {
  std::vector<EditorVisualLine> out;
  if (!text_) return out;
  ensure_layout();
  float scroll = scroll_offset();
  for (size_t i = 0; i < layout_.size(); ++i)
    for (VisualLine& vl : layout_[i].paragraph->lines())
      out.push_back({i, layout_[i].y + vl.y - scroll, vl.height, std::move(vl.clusters)});
  return out;
}

std::optional<float> TextEditorContent::layout_width() const {
  if (!text_) return std::nullopt;
  return settings_.bounds.width;
}

// Maps a view point to a text position. Above the text is its start and below it its end, so a
// drag past either edge still selects up to there.
std::optional<TextPosition> TextEditorContent::hit(Point p) const {
  if (!text_) return std::nullopt;
  ensure_layout();
  float y = p.y + scroll_offset();
  if (y < 0) return TextPosition{0, 0};
  for (size_t i = 0; i < layout_.size(); ++i) {
    const LineLayout& l = layout_[i];
    // Lines are stacked from the top, so the first one whose bottom lies below y is the one hit.
    // The paragraph expects y measured from its own top.
    if (y < l.y + l.paragraph->min_height()) return TextPosition{i, l.paragraph->hit_test({p.x, y - l.y}).byte};
  }
  return TextPosition{lines_.size() - 1, lines_.back().text.size()};
}

void TextEditorContent::draw(WidgetRenderer& renderer, Point origin, Color color, const Rectangle& clip) const {
  if (!text_) return;
  ensure_layout();
  float scroll = scroll_offset();
  for (const LineLayout& l : layout_) {
    float top = origin.y + l.y - scroll;
    float h = l.paragraph->min_height();
    if (top + h < clip.y) continue;
    // Tops grow from line to line, so nothing after this one can be visible.
    if (top > clip.bottom()) break;
    renderer.fill_paragraph(*l.paragraph, {origin.x, top}, color, clip);
  }
}

}  // namespace qirt::gui
