/*
 * Decides how a text is set from its characters and then builds the widget. The *_setting
 * functions work out text, faces, sizes and line heights as plain values, and thin wrappers turn
 * these into Text or RichText. Mixed text is first cut into runs by script, which become spans;
 * right-to-left text with Latin in it may also be broken into lines beforehand, so that each line
 * carries its own direction mark. Direction is asked of the text as given, before a thin space is
 * put in front. NudgeWrapper, at the end, corrects the vertical position at drawing time only.
 */
#include "app/ui/script_text.hpp"

#include "app/ui/measure.hpp"

#include <unicode/uchar.h>

#include <cmath>

#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "app/ui/theme.hpp"

namespace qirt::ui {
namespace {

constexpr std::string_view kThinSpace = "\u2009";
constexpr std::string_view kRightToLeftMark = "\u200F";

bool is_rtl(std::string_view text) { return lang::base_direction(text) == BaseDirection::RightToLeft; }
// Reads right to left though its first letter is Latin: Urdu in the Urdu
// interface, as a sentence that opens with a name ("Gemini ...", "Qirt ...").
bool reads_rtl_in_interface(std::string_view text) {
  // All three conditions count: the Urdu interface, a text not already right to left, and a
  // character from the Arabic blocks. Purely Latin text is left as it is.
  return theme::interface_is_urdu() && !is_rtl(text) && has_arabic_letter(text);
}

template <class F>
bool any_char(std::string_view s, F&& f) {
  // decode moves `at` past the character it reads, so the loop has no step of its own. An empty
  // text matches nothing.
  for (std::size_t at = 0; at < s.size();)
    if (f(text::decode(s, at))) return true;
  return false;
}

// The directional isolates are invisible: a number wrapped in one is still a number.
bool is_digit_filler(char32_t c) {
  return text::is_white_space(c) || c == U'%' || c == U',' || c == U'.' || c == 0x066A || (c >= 0x2066 && c <= 0x2069);
}

// Contains an Arabic digit and nothing but Arabic digits and fillers.
bool is_urdu_digit_text(std::string_view s) {
  // The flag keeps out texts made of fillers alone, such as "%". ASCII digits are neither Arabic
  // digits nor fillers, so "12" fails as well.
  bool digit = false;
  for (std::size_t at = 0; at < s.size();) {
    const char32_t c = text::decode(s, at);
    if (is_arabic_digit(c)) digit = true;
    else if (!is_digit_filler(c)) return false;
  }
  return digit;
}

// Arabic vowel marks, the superscript alef, and the zero-width and direction marks. They take no
// room of their own, so wrap_rtl_lines leaves them out of its widths.
bool is_zero_width(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x200B && c <= 0x200F); }

gui::Font with_weight(gui::Font font, bool bold) {
  font.weight = bold ? gui::Font::Weight::Semibold : gui::Font::Weight::Normal;
  return font;
}

std::vector<gui::Span> spans_of(const std::vector<ScriptRun>& runs, std::optional<gui::Color> colour) {
  std::vector<gui::Span> spans;
  for (const ScriptRun& r : runs) spans.push_back(gui::Span{r.text, r.font, r.size, colour});
  return spans;
}

gui::Text setting_text(const TextSetting& s) {
  gui::Text t(s.text);
  t.size(s.size).font(s.font).line_height(gui::LineHeight::relative(s.line_height));
  return t;
}

gui::RichText rich(const MixedSetting& s, gui::Wrapping wrapping) {
  gui::RichText t(s.spans);
  t.line_height(gui::LineHeight::relative(s.line_height)).wrapping(wrapping);
  // A size of 0, the default of MixedSetting, leaves the widget's own size in force.
  if (s.size > 0) t.size(s.size);
  return t;
}

}  // namespace

bool is_arabic_letter(char32_t c) {
  // Whole Unicode blocks are tested, so Arabic digits and punctuation count here too. Where
  // punctuation must stay neutral, is_script_letter has to be asked first, as script_runs does.
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}
bool is_arabic_digit(char32_t c) { return (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9); }
bool is_latin_letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool is_script_letter(char32_t c) {
  if (c < 0x80) return is_latin_letter(c) || (c >= U'0' && c <= U'9');
  const auto u = static_cast<UChar32>(c);
  if (c >= 0x00AA && u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  return c >= 0x00B2 && u_getIntPropertyValue(u, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}
bool has_arabic_letter(std::string_view s) { return any_char(s, is_arabic_letter); }
bool has_latin_letter(std::string_view s) { return any_char(s, is_latin_letter); }
// The Arabic interface face has no ASCII digits: a figure such as "2/8" among Arabic letters takes the Latin
// face, as a Latin word would, rather than whatever face the fallback finds for it.
bool needs_latin_face(std::string_view s) {
  return any_char(s, [](char32_t c) { return is_latin_letter(c) || (c >= U'0' && c <= U'9'); });
}
bool is_mixed(std::string_view s) { return has_arabic_letter(s) && needs_latin_face(s); }
bool starts_with_arabic_letter(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    const char32_t c = text::decode(s, at);
    // Neutral characters are skipped, but an ASCII digit decides like a letter: a text that opens
    // with "2" gives false even if Arabic follows.
    if (is_script_letter(c)) return is_arabic_letter(c);
  }
  return false;
}
// Size 12 gives 14 and size 13 gives 14.5. wrap_rtl_lines repeats this rule in its estimate, so
// the two must change together.
float arabic_size(float size) { return size + (size <= 12.0f ? 2.0f : 1.5f); }

gui::Font figtree(gui::Font::Weight weight) {
  gui::Font f = gui::Font::with_family("Figtree");
  f.weight = weight;
  return f;
}
gui::Font noto_sans_arabic() { return gui::Font::with_family("Noto Sans Arabic"); }

std::ostream& operator<<(std::ostream& os, const TextSetting& s) {
  return os << "TextSetting{\"" << s.text << "\", " << s.font.family << ' ' << int(s.font.weight) << ", " << s.size
            << ", " << s.line_height << '}';
}
std::ostream& operator<<(std::ostream& os, const ScriptRun& r) {
  return os << "ScriptRun{\"" << r.text << "\", " << r.font.family << ' ' << int(r.font.weight) << ", " << r.size << '}';
}

TextSetting text_setting(std::string_view content, float size) {
  const bool rtl = is_rtl(content);
  std::string shown(content);
  // The mark is a strong right-to-left character placed before the Latin opening, so that the
  // paragraph takes its direction from the mark.
  if (!rtl && reads_rtl_in_interface(content)) shown = std::string(kRightToLeftMark) + shown;
  if (rtl) return {std::string(kThinSpace) + shown, noto_sans_arabic(), arabic_size(size), 1.75f};
  // Here 2 is added at every size, whereas arabic_size adds only 1.5 above 12.
  if (is_urdu_digit_text(shown)) return {shown, noto_sans_arabic(), size + 2.0f, 1.4f};
  return {shown, figtree(), size, 1.3f};
}

TextSetting strong_setting(std::string_view content, float size) {
  TextSetting s = text_setting(content, size);
  // Only the face changes; size, line height and any leading mark stay as text_setting chose them.
  // Right-to-left text keeps its regular face, and stable_label relies on that.
  if (!is_rtl(content)) s.font = figtree(gui::Font::Weight::Semibold);
  return s;
}

// Collects characters until a letter of the other script turns up, then closes the run. "Qirt:
// محفوظ 2/8" gives "Qirt: ", "محفوظ " and "2/8": colon and spaces stay with the letters before
// them, and the digits start a new run because ASCII digits count as letters. A text without
// letters becomes one run in `base`.
std::vector<ScriptRun> script_runs(std::string_view content, float size, const gui::Font& base) {
  enum class Script { None, Arabic, Other };
  const float arabic = arabic_size(size);
  std::vector<ScriptRun> runs;
  std::string current;
  Script script = Script::None;
  const auto close = [&] {
    if (current.empty()) return;
    if (script == Script::Arabic) runs.push_back({std::move(current), noto_sans_arabic(), arabic});
    else runs.push_back({std::move(current), base, size});
    // A moved-from string has no specified content, so it is cleared before the next run is
    // gathered.
    current.clear();
  };
  for (std::size_t at = 0; at < content.size();) {
    const std::size_t start = at;
    const char32_t c = text::decode(content, at);
    if (is_script_letter(c)) {
      const Script letter = is_arabic_letter(c) ? Script::Arabic : Script::Other;
      // With no script yet, `current` holds at most leading neutrals; they are kept for the first
      // run instead of being closed off.
      if (script != Script::None && letter != script) close();
      script = letter;
    }
    // Copies the character's original bytes, so nothing is re-encoded on the way into a run.
    current.append(content.substr(start, at - start));
  }
  close();
  return runs;
}

MixedSetting mixed_setting(std::string_view content, float size, std::optional<gui::Color> colour,
                           const gui::Font& base) {
  std::string shown(content);
  // Decided by the first letter, not by the base direction as in text_setting. The space is
  // neutral and so joins the first Arabic run.
  if (starts_with_arabic_letter(content)) shown = std::string(kThinSpace) + shown;
  MixedSetting m{spans_of(script_runs(shown, size, base), colour), 1.3f, size};
  for (const gui::Span& s : m.spans)
    if (s.font == noto_sans_arabic()) m.line_height = 1.75f, m.size = arabic_size(size);
  return m;
}

MixedSetting script_face_setting(std::string_view content, float size, std::optional<gui::Color> colour, bool bold,
                                 bool nastaliq, bool pre_break, float width) {
  const bool rtl = is_rtl(content);
  std::string shown(content);
  // Only right-to-left text with Latin letters is broken beforehand, and at nine tenths of the
  // width, which leaves room for the page faces being wider than the estimate. The thin space is
  // added afterwards, so it stands once, before the first line's mark.
  if (pre_break && rtl && has_latin_letter(content)) shown = wrap_rtl_lines(content, 0.9f * width, size);
  if (rtl) shown = std::string(kThinSpace) + shown;
  gui::Font courier = gui::Font::with_family("Courier Prime");
  courier.weight = bold ? gui::Font::Weight::Bold : gui::Font::Weight::Normal;
  std::vector<ScriptRun> runs = script_runs(shown, size, courier);
  const gui::Font urdu_face = gui::Font::with_family(nastaliq ? "Noto Nastaliq Urdu" : "Gulzar");
  bool any_urdu = false;
  for (ScriptRun& r : runs) {
    // script_runs has marked the Arabic runs with Noto Sans Arabic; here that face serves only to
    // find them, and both face and size are replaced. Size 12 gives 15, and 13 gives 16.25,
    // rounded to 16.
    if (r.font != noto_sans_arabic()) continue;
    r.font = urdu_face;
    r.size = std::round(size * 1.25f);
    any_urdu = true;
  }
  const float line_height = !any_urdu ? 1.25f : nastaliq ? 2.3f : 1.75f;
  return {spans_of(runs, colour), line_height, any_urdu ? std::round(size * 1.25f) : size};
}

// Fills lines greedily, word by word, within each paragraph. White space between words shrinks to
// one space, and paragraphs without words vanish, so blank lines are not kept. A word wider than
// `width` is not split but stands on a line of its own. An empty text returns empty, without a
// mark.
std::string wrap_rtl_lines(std::string_view content, float width, float size) {
  const float extra = size <= 12.0f ? 2.0f : 1.5f;
  // Estimated width of one Arabic letter: at size 12 it is 14 × 0.42 = 5.88, a space is about 4.7,
  // and any other visible character 7.44.
  const float arabic_width = (size + extra) * 0.42f;
  const float space = 0.8f * arabic_width;
  const auto word_width = [&](std::string_view word) {
    float w = 0;
    for (std::size_t at = 0; at < word.size();) {
      const char32_t c = text::decode(word, at);
      if (is_zero_width(c)) continue;
      w += is_arabic_letter(c) ? arabic_width : size * 0.62f;
    }
    return w;
  };
  std::vector<std::string> lines;
  std::size_t paragraph_start = 0;
  // The comparison admits a start equal to the size, so an empty last paragraph still gets its
  // pass; the start then goes one past the end and stops the loop.
  while (paragraph_start <= content.size()) {
    std::size_t end = content.find('\n', paragraph_start);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view paragraph = content.substr(paragraph_start, end - paragraph_start);
    std::string line;
    float running = 0;
    bool has_word = false;
    for (std::size_t at = 0; at < paragraph.size();) {
      std::size_t word_start = at;
      while (word_start < paragraph.size()) {
        // `next` is a probe: the position advances only once the character is known to be white
        // space, so the first character of the word is not consumed.
        std::size_t next = word_start;
        if (!text::is_white_space(text::decode(paragraph, next))) break;
        word_start = next;
      }
      std::size_t word_end = word_start;
      while (word_end < paragraph.size()) {
        std::size_t next = word_end;
        if (text::is_white_space(text::decode(paragraph, next))) break;
        word_end = next;
      }
      at = word_end;
      // Only white space was left in the paragraph, so there is no further word.
      if (word_end == word_start) break;
      const std::string_view word = paragraph.substr(word_start, word_end - word_start);
      const float w = word_width(word);
      // The estimate runs short for some faces and sizes; where the window's
      // text system can measure the line as it will be set, its width decides,
      // so that the label does not wrap a pre-broken line a second time.
      bool overflows = running + space + w > width;
      if (has_word) {
        // A result of 0 or less counts as no measurement and leaves the estimate in charge. A real
        // one decides both ways: it can also admit a word that the estimate would have moved down.
        const float set_width = text_width(line + ' ' + std::string(word), size, false);
        if (set_width > 0) overflows = set_width > width;
      }
      // The line is closed only if it already has a word; otherwise an overlong word would push
      // out an empty line first.
      if (has_word && overflows) {
        lines.push_back(std::move(line));
        line.clear();
        running = 0;
        has_word = false;
      }
      if (has_word) {
        line += ' ';
        running += space;
      }
      line += word;
      running += w;
      has_word = true;
    }
    if (has_word) lines.push_back(std::move(line));
    paragraph_start = end + 1;
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    // A line break starts a new paragraph for the direction algorithm, so one mark at the very
    // start would not be enough: a later line that opens with a Latin word could turn left to
    // right.
    out.append(kRightToLeftMark);
    out += lines[i];
  }
  return out;
}

gui::Text text(std::string content, float size) { return setting_text(text_setting(content, size)); }
gui::Text text_str(std::string_view content, float size) { return setting_text(text_setting(content, size)); }
gui::Text colored_text(std::string_view content, float size, gui::Color colour) {
  gui::Text t = text_str(content, size);
  t.color(colour);
  return t;
}
gui::Text strong_text(std::string content, float size, gui::Color colour) {
  return strong_text_str(content, size, colour);
}
gui::Text strong_text_str(std::string_view content, float size, gui::Color colour) {
  gui::Text t = setting_text(strong_setting(content, size));
  t.color(colour);
  return t;
}

gui::Element label(std::string_view content, float size, gui::Color colour, bool bold) {
  // Mixed labels stay on one line. The weight reaches only the base face; Arabic spans keep the
  // regular face that script_runs gives them.
  if (is_mixed(content)) return mixed_text(content, size, colour, with_weight(figtree(), bold), gui::Wrapping::None);
  if (bold) return strong_text_str(content, size, colour);
  return colored_text(content, size, colour);
}

gui::RichText mixed_text(std::string_view content, float size, std::optional<gui::Color> colour,
                         const gui::Font& base, gui::Wrapping wrapping) {
  return rich(mixed_setting(content, size, colour, base), wrapping);
}

// Mixed left-to-right text becomes rich text that wraps by itself. Right-to-left text with Latin
// letters or ASCII digits is broken beforehand at the full width. Any other text is a plain
// one-face Text, for which `width` plays no part.
gui::Element label_figtree(std::string_view content, float size, gui::Color colour, float width) {
  const bool rtl = is_rtl(content);
  if (!rtl && is_mixed(content)) return mixed_text(content, size, colour, figtree(), gui::Wrapping::Word);
  // Right-to-left lines end at the right, a short last line too.
  if (rtl && needs_latin_face(content)) {
    gui::RichText t = mixed_text(wrap_rtl_lines(content, width, size), size, colour, figtree(), gui::Wrapping::Word);
    t.align_x(gui::Alignment::End);
    return t;
  }
  gui::Text t = colored_text(content, size, colour);
  if (rtl) t.align_x(gui::Alignment::End);
  return t;
}

gui::Element message_label(std::string_view content, float size, gui::Color colour, float width) {
  if (reads_rtl_in_interface(content))
    return label_figtree(std::string(kRightToLeftMark) + std::string(content), size, colour, width);
  return label_figtree(content, size, colour, width);
}

gui::RichText script_face_text(std::string_view content, float size, gui::Color colour, bool bold, bool nastaliq,
                               bool pre_break, float width) {
  gui::RichText t = rich(script_face_setting(content, size, colour, bold, nastaliq, pre_break, width), gui::Wrapping::Word);
  // A right-to-left paragraph's lines end at the right, its short last line too.
  if (is_rtl(content)) t.align_x(gui::Alignment::End);
  return t;
}

gui::Node NudgeWrapper::layout(gui::Tree& tree, gui::TextSystem& text, const gui::Limits& limits) {
  // The wrapper passes on the child's tag, state, children and diff, so `tree` is the child's own
  // node and can be handed over as it is. The wrapper has no node of its own.
  return child_->layout(tree, text, limits);
}

void NudgeWrapper::draw(const gui::Tree& tree, gui::WidgetRenderer& renderer, const gui::Theme& theme,
                        const gui::TextStyle& style, gui::Layout layout, gui::Cursor cursor,
                        const gui::Rectangle& viewport) const {
  // Push and pop must stay paired, or the shift would carry over to whatever is drawn next.
  // Layout, cursor and viewport go to the child unshifted.
  renderer.push_translation(offset_);
  child_->draw(tree, renderer, theme, style, layout, cursor, viewport);
  renderer.pop_translation();
}

void NudgeWrapper::operate(gui::Tree& tree, gui::Layout layout, gui::TextSystem& text, gui::Operation& operation) {
  child_->operate(tree, layout, text, operation);
}

gui::EventStatus NudgeWrapper::update(gui::Tree& tree, const gui::Event& event, gui::Layout layout,
                                      gui::Cursor cursor, gui::TextSystem& text, gui::Clipboard& clipboard,
                                      gui::Shell& shell, const gui::Rectangle& viewport) {
  // Events are tested against the unshifted layout, so the hit area differs from the drawn
  // position by the offset, 1 or 1.5 upwards for offsets from nudge_offset.
  return child_->update(tree, event, layout, cursor, text, clipboard, shell, viewport);
}

gui::Interaction NudgeWrapper::mouse_interaction(const gui::Tree& tree, gui::Layout layout, gui::Cursor cursor,
                                                 const gui::Rectangle& viewport) const {
  return child_->mouse_interaction(tree, layout, cursor, viewport);
}

// Direction is asked first, so right-to-left text gets the shift of 1 whatever digits it holds.
// For other text this test is stricter than is_urdu_digit_text: a single space or comma among the
// digits means no shift.
std::optional<gui::Vector> nudge_offset(std::string_view content) {
  if (is_rtl(content)) return gui::Vector{0.0f, -1.0f};
  if (!any_char(content, [](char32_t c) { return !is_arabic_digit(c); })) return gui::Vector{0.0f, -1.5f};
  return std::nullopt;
}

gui::Element nudge_element(std::string_view content, gui::Element element) {
  const auto offset = nudge_offset(content);
  // Without a shift the element goes back unwrapped, so Latin text gains no extra widget.
  // `content` serves only to choose the offset and should be the text that `element` shows.
  if (!offset) return element;
  return gui::Element(std::make_unique<NudgeWrapper>(std::move(element), *offset));
}

gui::Element nudge_text(std::string_view content, gui::Element element) {
  return nudge_element(content, std::move(element));
}

}  // namespace qirt::ui
