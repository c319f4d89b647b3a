// Which lines of a paragraph's earlier layout an edit leaves as they were.
//
// The engine breaks lines greedily: a line ends at the last break
// opportunity before its content stops fitting. So the lines before a line
// start S come out the same as long as the text and styles up to the first
// break opportunity after S (and the character there, which decides whether
// it is one) are the same, and their shaping, direction and boundaries do
// not look past it. And the text from S laid out alone gives the lines the
// whole text gives from S when nothing in it looks back before S:
// - after a paragraph's delimiter, nothing does: the engine lays out each
//   paragraph apart;
// - inside a paragraph, a line that starts with a letter after a space, in
//   a run of its own styles, is itemized, shaped and broken alike either
//   way: the letter is strong, so the direction of what follows is resolved
//   up to it; it has a script, which what follows takes on; the space
//   before it neither joins nor combines with it; a break before it never
//   depends on what stood before the space.
// - where one of the engine's runs goes on across the line start (English
//   text of one style), the whole text measures the rest of the run from
//   the run shaped whole; in a face that shapes each character alone, with
//   no letter spacing, that is what the rest shaped alone measures.
// - a line that starts with a number after a space (digits are weak for
//   direction: "12" after Arabic letters resolves as an Arabic number, alone
//   as a European one) is cut at only where the engine's own resolution of
//   the paragraph, each character's embedding level and script, comes out
//   the same from the line start on whether the text before it is there or
//   not. Those are all the itemizer takes from the text; breaking and
//   shaping there read nothing before the space, as after a letter.
// - brackets, quotation marks and direction controls are paired across the
//   paragraph (for direction and for scripts): after one, a line is cut at
//   only where, besides, the paragraph before and up to the next break
//   resolves as it did before the edit, which a pair closed after the edit
//   could change.
// Tabs take their stops from the start of the text, so a text with one is
// laid out whole.

#include "line_reuse.hpp"

#include "paragraph_pieces.hpp"

#include "qirt/core/text.hpp"

#include <hb-ot.h>
#include <hb.h>
#include <pango/pango.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>

namespace qirt::engine {

namespace {

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

bool paragraph_delimiter(char32_t c) { return c == U'\n' || c == U'\r' || c == U'\u2029'; }

bool letter_category(std::int8_t category) {
  switch (category) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER: return true;
    default: return false;
  }
}

// A letter strong in either direction, of a script of its own, and one
// that line breaking treats as an ordinary letter.
bool plain_letter(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  const auto cp = static_cast<UChar32>(c);
  if (!letter_category(u_charType(cp))) return false;
  const UCharDirection direction = u_charDirection(cp);
  if (direction != U_LEFT_TO_RIGHT && direction != U_RIGHT_TO_LEFT && direction != U_RIGHT_TO_LEFT_ARABIC) return false;
  const auto breaking = u_getIntPropertyValue(cp, UCHAR_LINE_BREAK);
  if (breaking != U_LB_ALPHABETIC && breaking != U_LB_HEBREW_LETTER) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(cp, &status);
  return U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED && script != USCRIPT_UNKNOWN;
}

// A digit of any script that line breaking treats as one.
bool decimal_digit(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  const auto cp = static_cast<UChar32>(c);
  return u_charType(cp) == U_DECIMAL_DIGIT_NUMBER && u_getIntPropertyValue(cp, UCHAR_LINE_BREAK) == U_LB_NUMERIC;
}

// What may follow the first character of a line's first word: letters,
// digits, marks on them, and stops that never start a break before what
// follows them (the Urdu full stop).
bool word_character(char32_t c) {
  if (plain_letter(c) || decimal_digit(c)) return true;
  if (c < 0x80) return false;
  const auto cp = static_cast<UChar32>(c);
  const auto breaking = u_getIntPropertyValue(cp, UCHAR_LINE_BREAK);
  switch (u_charType(cp)) {
    case U_NON_SPACING_MARK: return breaking == U_LB_COMBINING_MARK;
    case U_OTHER_PUNCTUATION: return breaking == U_LB_EXCLAMATION || breaking == U_LB_INFIX_NUMERIC;
    default: return false;
  }
}

// Whether a line may break before this character after a space, whatever
// stood before the space but a letter, mark or stop: it is a letter, digit
// or currency sign, never one that a break before is kept from (closing
// punctuation, stops, joiners, spaces, marks).
bool breaks_after_a_space(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK)) {
    case U_LB_ALPHABETIC:
    case U_LB_HEBREW_LETTER:
    case U_LB_NUMERIC:
    case U_LB_IDEOGRAPHIC:
    case U_LB_PREFIX_NUMERIC:
    case U_LB_POSTFIX_NUMERIC: return true;
    default: return false;
  }
}

// Characters the engine pairs across a paragraph (brackets and quotation
// marks, for direction and for scripts) and explicit direction controls.
bool pairs_or_embeds(char32_t c) {
  if (c < 0x80) return c == U'(' || c == U')' || c == U'[' || c == U']' || c == U'{' || c == U'}' || c == U'<' ||
                       c == U'>';
  const auto cp = static_cast<UChar32>(c);
  switch (u_charType(cp)) {
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION: return true;
    default: break;
  }
  switch (u_charDirection(cp)) {
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
    case U_LEFT_TO_RIGHT_ISOLATE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE:
    case U_POP_DIRECTIONAL_ISOLATE: return true;
    default: return false;
  }
}

// How a line start may be cut at.
enum class CutAt {
  paragraph,  // after a paragraph's delimiter
  letter,     // a word of letters after a space
  number,     // a word with digits after a space: the resolution must be checked
};

// The end of what must stay the same for the lines before line start `s`
// to stay, and for the text from `s` to be laid out alone: after a
// paragraph's delimiter, its first character; inside a paragraph, the
// line's first word, the spaces after it and the letter after them, where
// the next break falls. `none` when a cut at `s` is not sure.
std::size_t guard_of_cut(std::string_view text, std::size_t s, CutAt& kind) {
  if (s == 0 || s >= text.size()) return none;
  std::size_t before = s;
  const char32_t previous = text::decode_before(text, before);
  std::size_t at = s;
  const char32_t first = text::decode(text, at);
  if (paragraph_delimiter(previous)) {
    kind = CutAt::paragraph;
    return at;
  }
  if (previous != U' ') return none;
  if (plain_letter(first)) {
    kind = CutAt::letter;
  } else if (decimal_digit(first)) {
    kind = CutAt::number;
  } else {
    return none;
  }
  while (at < text.size() && text[at] != ' ') {
    const char32_t c = text::decode(text, at);
    if (!word_character(c)) return none;
    if (decimal_digit(c)) kind = CutAt::number;
  }
  if (at >= text.size()) return none;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at >= text.size() || !breaks_after_a_space(text::decode(text, at))) return none;
  return at;
}

// Whether a face gives each character its glyph and advance whatever stands
// across a space from it: it positions nothing (no GPOS lookups, no kern
// table) and substitutes only in features the shaper applies when asked, for
// a language, or to the digits around a fraction slash. Then a run shaped
// from a space on has the advances it has within a longer run.
bool shapes_characters_alone(const FontFile& font, std::uint32_t face_index) {
  thread_local std::unordered_map<std::uint64_t, bool> known;  // by file and face
  const std::uint64_t key = font.id * 64 + face_index;
  if (auto it = known.find(key); it != known.end()) return it->second;
  bool alone = false;
  if (font.bytes && !font.bytes->empty()) {
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font.bytes->data()),
                                     static_cast<unsigned>(font.bytes->size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, face_index);
    hb_blob_t* kern = hb_face_reference_table(face, HB_TAG('k', 'e', 'r', 'n'));
    alone = hb_ot_layout_table_get_lookup_count(face, HB_OT_TAG_GPOS) == 0 && hb_blob_get_length(kern) == 0;
    hb_blob_destroy(kern);
    static constexpr hb_tag_t on_request[] = {
        HB_TAG('a', 'a', 'l', 't'), HB_TAG('c', 'a', 's', 'e'), HB_TAG('f', 'r', 'a', 'c'), HB_TAG('n', 'u', 'm', 'r'),
        HB_TAG('d', 'n', 'o', 'm'), HB_TAG('l', 'o', 'c', 'l'), HB_TAG('o', 'r', 'd', 'n'), HB_TAG('s', 'u', 'p', 's'),
        HB_TAG('s', 'u', 'b', 's'), HB_TAG('s', 'i', 'n', 'f'), HB_TAG('s', 'a', 'l', 't'), HB_TAG('s', 'm', 'c', 'p'),
        HB_TAG('c', '2', 's', 'c'), HB_TAG('o', 'n', 'u', 'm'), HB_TAG('l', 'n', 'u', 'm'), HB_TAG('p', 'n', 'u', 'm'),
        HB_TAG('t', 'n', 'u', 'm'), HB_TAG('z', 'e', 'r', 'o')};
    for (unsigned offset = 0; alone;) {
      hb_tag_t tags[32];
      unsigned count = 32;
      const unsigned total = hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GSUB, offset, &count, tags);
      for (unsigned k = 0; k < count && alone; ++k) {
        alone = std::find(std::begin(on_request), std::end(on_request), tags[k]) != std::end(on_request);
      }
      offset += count;
      if (count == 0 || offset >= total) break;
    }
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
  known.emplace(key, alone);
  return alone;
}

// Whether a line of an earlier layout may be cut at its start `s` though
// one run of the engine's goes on across it from the line before: the text
// there has no letter spacing (which the engine adds at a run's edges) and
// the run's face shapes each character alone, so the run from `s` on
// measures and shapes as the rest of the longer run did.
bool run_goes_on_alike(const LineBox& line, std::size_t s, const std::vector<Segment>& styles) {
  const Segment* style = segment_at(styles, s);
  if (!style || style->letter_spacing != 0) return false;
  for (const GlyphRun& run : line.runs) {
    if (run.start == s) return run.font && shapes_characters_alone(*run.font, run.face_index);
  }
  return false;
}

bool same_style(const Segment& a, const Segment& b) {
  return a.families == b.families && a.size == b.size && a.line_height == b.line_height && a.bold == b.bold &&
         a.italic == b.italic && a.underline == b.underline && a.letter_spacing == b.letter_spacing;
}

// Whether two texts' segments agree over [0, end).
bool same_styles_before(const std::vector<Segment>& a, const std::vector<Segment>& b, std::size_t end) {
  for (std::size_t k = 0;; ++k) {
    const bool in_a = k < a.size() && a[k].start < end;
    const bool in_b = k < b.size() && b[k].start < end;
    if (!in_a || !in_b) return in_a == in_b;
    if (a[k].start != b[k].start || std::min(a[k].end, end) != std::min(b[k].end, end) || !same_style(a[k], b[k])) {
      return false;
    }
  }
}

// Whether the engine's attributes change at `at`, which ends its runs there:
// the segments on either side differ in style (next ones may be alike).
bool styles_change_at(const std::vector<Segment>& segments, std::size_t at) {
  auto it = std::lower_bound(segments.begin(), segments.end(), at,
                             [](const Segment& seg, std::size_t a) { return seg.start < a; });
  return it != segments.end() && it->start == at && it != segments.begin() && !same_style(*std::prev(it), *it);
}

}  // namespace

Resolution resolution_of(std::string_view paragraph, bool rtl) {
  Resolution out;
  const auto length = static_cast<int>(paragraph.size());
  const std::size_t chars = text::char_count(paragraph);
  PangoDirection direction = rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR;
  guint8* levels = pango_log2vis_get_embedding_levels(paragraph.data(), length, &direction);
  out.levels.assign(levels, levels + chars);
  g_free(levels);
  out.scripts.reserve(chars);
  PangoScriptIter* scripts = pango_script_iter_new(paragraph.data(), length);
  do {
    const char* from = nullptr;
    const char* to = nullptr;
    PangoScript script = PANGO_SCRIPT_COMMON;
    pango_script_iter_get_range(scripts, &from, &to, &script);
    out.scripts.insert(out.scripts.end(), text::char_count(std::string_view(from, static_cast<std::size_t>(to - from))),
                       script);
  } while (pango_script_iter_next(scripts));
  pango_script_iter_free(scripts);
  return out;
}

namespace {

// The paragraph of a text from byte `start`, resolved once and asked of
// each line start in it whether a line laid out alone from there resolves as
// the rest of the paragraph does, and of another text's paragraph from the
// same start whether their characters before a byte resolve alike.
class ParagraphResolution {
 public:
  ParagraphResolution(std::string_view text, std::size_t start, bool rtl) : text_(text), start_(start), rtl_(rtl) {
    end_ = start;
    while (end_ < text.size()) {
      std::size_t next = end_;
      if (paragraph_delimiter(text::decode(text, next))) break;
      end_ = next;
    }
  }

  std::size_t start() const { return start_; }

  bool same_alone_from(std::size_t s) {
    const Resolution& whole = this->whole();
    const Resolution alone = resolution_of(text_.substr(s, end_ - s), rtl_);
    const std::size_t first = char_index(s);
    if (first + alone.levels.size() != whole.levels.size() || first + alone.scripts.size() != whole.scripts.size()) {
      return false;
    }
    return std::equal(alone.levels.begin(), alone.levels.end(), whole.levels.begin() + first) &&
           std::equal(alone.scripts.begin(), alone.scripts.end(), whole.scripts.begin() + first);
  }

  // `other` is a paragraph from the same start whose text is this one's up
  // to `end`.
  bool same_before(std::size_t end, ParagraphResolution& other) {
    const Resolution& a = whole();
    const Resolution& b = other.whole();
    const std::size_t chars = char_index(end);
    if (chars > a.levels.size() || chars > b.levels.size() || chars > a.scripts.size() || chars > b.scripts.size()) {
      return false;
    }
    const auto n = static_cast<std::ptrdiff_t>(chars);
    return std::equal(a.levels.begin(), a.levels.begin() + n, b.levels.begin()) &&
           std::equal(a.scripts.begin(), a.scripts.begin() + n, b.scripts.begin());
  }

 private:
  const Resolution& whole() {
    if (!whole_) whole_ = resolution_of(text_.substr(start_, end_ - start_), rtl_);
    return *whole_;
  }

  std::size_t char_index(std::size_t s) const {
    return text::char_count(text_.substr(start_, s - start_));
  }

  std::string_view text_;
  std::size_t start_, end_;
  bool rtl_;
  std::optional<Resolution> whole_;
};

// The start of the paragraph holding `s`, of the paragraph starts in order.
std::size_t paragraph_holding(const std::vector<std::size_t>& paragraph_starts, std::size_t s) {
  auto after = std::upper_bound(paragraph_starts.begin(), paragraph_starts.end(), s);
  return after == paragraph_starts.begin() ? 0 : *std::prev(after);
}

}  // namespace

std::size_t lines_kept(std::string_view old_text, const std::vector<Segment>& old_styles, const PieceLayout& old,
                       std::string_view text, const std::vector<Segment>& styles, bool rtl, std::size_t past) {
  const auto& lines = old.snap.lines;
  if (lines.size() < 2 || lines.back().start <= past) return 0;
  const auto shared = static_cast<std::size_t>(
      std::mismatch(old_text.begin(), old_text.end(), text.begin(), text.end()).first - old_text.begin());
  // Where paragraphs start and characters stand that pair or embed, up to
  // the last line start that could be cut at.
  std::vector<std::size_t> paragraph_starts, pairing;
  const std::size_t scan_end = std::min(shared, lines.back().start);
  for (std::size_t at = 0; at < scan_end;) {
    const std::size_t from = at;
    const char32_t c = text::decode(old_text, at);
    if (paragraph_delimiter(c)) {
      paragraph_starts.push_back(at);
    } else if (pairs_or_embeds(c)) {
      pairing.push_back(from);
    }
  }
  // The paragraph holding the line start being tried, in the new text and
  // in the old, resolved only once a cut there needs it.
  std::optional<ParagraphResolution> resolved, resolved_before;
  for (std::size_t k = lines.size() - 1; k >= 1 && lines[k].start > past; --k) {
    const std::size_t s = lines[k].start;
    CutAt kind = CutAt::paragraph;
    const std::size_t guard = s < shared ? guard_of_cut(old_text, s, kind) : none;
    if (guard == none || guard > shared) continue;
    if (kind == CutAt::paragraph) {
      if (!same_styles_before(old_styles, styles, guard)) continue;
      return k;
    }
    if (!styles_change_at(old_styles, s) && !run_goes_on_alike(lines[k], s, old_styles)) continue;
    if (!same_styles_before(old_styles, styles, guard)) continue;
    const std::size_t paragraph = paragraph_holding(paragraph_starts, s);
    auto pair = std::lower_bound(pairing.begin(), pairing.end(), paragraph);
    const bool paired_before = pair != pairing.end() && *pair < s;
    if (kind == CutAt::number || paired_before) {
      if (!resolved || resolved->start() != paragraph) resolved.emplace(text, paragraph, rtl);
      if (!resolved->same_alone_from(s)) continue;
    }
    if (paired_before) {
      if (!resolved_before || resolved_before->start() != paragraph) resolved_before.emplace(old_text, paragraph, rtl);
      if (!resolved_before->same_before(guard, *resolved)) continue;
    }
    return k;
  }
  return 0;
}

std::optional<KeptParagraphs> paragraphs_kept(std::string_view old_text, const std::vector<Segment>& old_styles,
                                              const PieceLayout& old, std::string_view text,
                                              const std::vector<Segment>& styles, std::size_t from) {
  if (from > old_text.size() || from > text.size()) return std::nullopt;
  // How many bytes both texts end with, none of them before `from`.
  const std::size_t limit = std::min(old_text.size(), text.size()) - from;
  std::size_t same_end = 0;
  while (same_end < limit && old_text[old_text.size() - 1 - same_end] == text[text.size() - 1 - same_end]) ++same_end;
  // The first paragraph start after a delimiter wholly in that end: a line
  // feed there whose carriage return is not belongs to another delimiter in
  // each text, but starts the same paragraph.
  const std::size_t end_from = text.size() - same_end;
  const std::size_t start = paragraph_end(text, end_from);
  if (start >= text.size()) return std::nullopt;
  const std::size_t old_start = start - end_from + (old_text.size() - same_end);
  const auto& lines = old.snap.lines;
  const auto line = std::lower_bound(lines.begin(), lines.end(), old_start,
                                     [](const LineBox& l, std::size_t at) { return l.start < at; });
  if (line == lines.end() || line->start != old_start) return std::nullopt;
  if (segments_of(old_styles, old_start, old_text.size()) != segments_of(styles, start, text.size())) return std::nullopt;
  return KeptParagraphs{static_cast<std::size_t>(line - lines.begin()), old_start, start};
}

PieceLayout joined(const PieceLayout& old, std::size_t kept, PieceLayout rest, const std::optional<KeptParagraphs>& after) {
  PieceLayout out;
  // Where the text laid out again starts, and its top.
  const std::size_t start = kept ? old.snap.lines[kept].start : 0;
  const int y = kept ? old.lines[kept].top : 0;
  std::size_t runs = 0;
  for (std::size_t k = 0; k < kept; ++k) runs += old.snap.lines[k].runs.size();
  // Of `rest`, all but the empty line its last delimiter starts, when the
  // paragraphs after follow.
  const std::size_t rest_lines = after && !rest.snap.lines.empty() ? rest.snap.lines.size() - 1 : rest.snap.lines.size();
  std::size_t rest_runs = 0;
  for (std::size_t k = 0; k < rest_lines; ++k) rest_runs += rest.snap.lines[k].runs.size();
  const std::size_t after_lines = after ? old.snap.lines.size() - after->line : 0;
  std::size_t runs_to_after = 0;
  for (std::size_t k = 0; after && k < after->line; ++k) runs_to_after += old.snap.lines[k].runs.size();
  const std::size_t lines = kept + rest_lines + after_lines;
  out.snap.lines.reserve(lines);
  out.snap.lines.assign(old.snap.lines.begin(), old.snap.lines.begin() + static_cast<std::ptrdiff_t>(kept));
  out.lines.reserve(lines);
  out.lines.assign(old.lines.begin(), old.lines.begin() + static_cast<std::ptrdiff_t>(kept));
  out.run_rise.reserve(runs + rest_runs + (old.run_rise.size() - runs_to_after));
  out.run_rise.assign(old.run_rise.begin(), old.run_rise.begin() + static_cast<std::ptrdiff_t>(runs));
  const auto chars_before = [](const std::vector<CharBounds>& chars, std::size_t at) {
    return std::lower_bound(chars.begin(), chars.end(), at, [](const CharBounds& c, std::size_t a) { return c.index < a; });
  };
  const auto kept_chars = chars_before(old.snap.chars, start);
  out.snap.chars.reserve(static_cast<std::size_t>(kept_chars - old.snap.chars.begin()) + rest.snap.chars.size() +
                         (after ? old.snap.chars.size() : 0));
  out.snap.chars.assign(old.snap.chars.begin(), kept_chars);
  for (std::size_t k = 0; k < rest_lines; ++k) {
    LineBox& line = rest.snap.lines[k];
    shift_line(line, start);
    out.snap.lines.push_back(std::move(line));
  }
  for (std::size_t k = 0; k < rest_lines; ++k) {
    const PieceLayout::LineUnits& at = rest.lines[k];
    out.lines.push_back({y + at.top, y + at.bottom, y + at.baseline});
  }
  out.run_rise.insert(out.run_rise.end(), rest.run_rise.begin(),
                      rest.run_rise.begin() + static_cast<std::ptrdiff_t>(rest_runs));
  // The character at the paragraphs' start is theirs: the engine breaks each
  // paragraph apart, and the one after writes its first boundary last.
  const std::size_t rest_chars_end = after ? after->start - start : std::numeric_limits<std::size_t>::max();
  for (CharBounds c : rest.snap.chars) {
    if (c.index >= rest_chars_end) break;
    c.index += start;
    out.snap.chars.push_back(c);
  }
  if (!after) return out;
  // The paragraphs after, moved from where they stood (unsigned offsets
  // wrap back where the text got shorter) and as far down as the empty
  // line `rest` ends with stands.
  const std::size_t by = after->start - after->old_start;
  const int down = (rest.lines.empty() ? 0 : y + rest.lines.back().top) - old.lines[after->line].top;
  for (std::size_t k = after->line; k < old.snap.lines.size(); ++k) {
    LineBox line = old.snap.lines[k];
    shift_line(line, by);
    out.snap.lines.push_back(std::move(line));
    const PieceLayout::LineUnits& at = old.lines[k];
    out.lines.push_back({at.top + down, at.bottom + down, at.baseline + down});
  }
  out.run_rise.insert(out.run_rise.end(), old.run_rise.begin() + static_cast<std::ptrdiff_t>(runs_to_after),
                      old.run_rise.end());
  for (auto c = chars_before(old.snap.chars, after->old_start); c != old.snap.chars.end(); ++c) {
    CharBounds moved = *c;
    moved.index += by;
    out.snap.chars.push_back(moved);
  }
  return out;
}

bool RecentPieces::Known::laid_out_as(bool r, float w, Rgba c) const {
  // The width by its bits, as the piece memory compares it.
  return rtl == r && std::memcmp(&width, &w, sizeof(float)) == 0 && colour == c;
}

std::optional<PieceLayout> RecentPieces::reuse(std::string_view text, const std::vector<Segment>& styles, bool rtl,
                                               float width, Rgba colour, const LayOutFrom& lay_out_from,
                                               const std::optional<Earlier>& earlier) {
  taken_from_.reset();
  if (!std::isfinite(width) || text.find('\t') != std::string_view::npos) return std::nullopt;
  // The recent pieces laid out this way, then `earlier`.
  std::vector<Earlier> candidates;
  std::vector<std::optional<std::size_t>> slots;
  for (std::size_t i = 0; i < known_.size(); ++i) {
    const Known& known = known_[i];
    if (!known.layout || !known.laid_out_as(rtl, width, colour)) continue;
    candidates.push_back(Earlier{known.text, &known.styles, known.layout.get()});
    slots.emplace_back(i);
  }
  if (earlier && earlier->layout) {
    candidates.push_back(*earlier);
    slots.emplace_back();
  }
  std::size_t best = 0, kept = 0, start = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Earlier& c = candidates[i];
    const std::size_t lines = lines_kept(c.text, *c.styles, *c.layout, text, styles, rtl, start);
    if (lines > 0) {
      best = i;
      kept = lines;
      start = c.layout->snap.lines[lines].start;
    }
  }
  // The paragraphs after the edit, of the piece lines are kept from before
  // it, else of any.
  std::optional<KeptParagraphs> after;
  for (std::size_t i = 0; i < candidates.size() && !after; ++i) {
    const std::size_t k = kept ? best : i;
    const Earlier& c = candidates[k];
    after = paragraphs_kept(c.text, *c.styles, *c.layout, text, styles, start);
    if (after) best = k;
    if (kept) break;
  }
  if (kept == 0 && !after) return std::nullopt;
  taken_from_ = slots[best];
  return joined(*candidates[best].layout, kept, lay_out_from(start, after ? after->start : text.size()), after);
}

void RecentPieces::remember(std::string_view text, const std::vector<Segment>& styles, bool rtl, float width,
                            Rgba colour, Made layout) {
  const std::optional<std::size_t> taken = taken_from_;
  taken_from_.reset();
  if (!layout || layout->snap.lines.size() < 2) return;
  for (Known& known : known_) {
    if (known.layout && known.laid_out_as(rtl, width, colour) && known.text == text && known.styles == styles) {
      known.layout = std::move(layout);
      return;
    }
  }
  // An earlier layout of the same paragraphs is the one to replace: the one
  // lines were taken from, else one sharing at least its first line.
  std::optional<std::size_t> slot = taken;
  for (std::size_t i = 0; !slot && i < known_.size(); ++i) {
    const Known& known = known_[i];
    if (!known.layout || known.layout->snap.lines.size() < 2) continue;
    const std::size_t first_line = known.layout->snap.lines[1].start;
    if (known.text.size() >= first_line && text.size() >= first_line &&
        std::string_view(known.text).substr(0, first_line) == text.substr(0, first_line)) {
      slot = i;
    }
  }
  if (!slot) {
    slot = oldest_;
    oldest_ = (oldest_ + 1) % known_.size();
  }
  Known& known = known_[*slot];
  known.text.assign(text);
  known.styles = styles;
  known.rtl = rtl;
  known.width = width;
  known.colour = colour;
  known.layout = std::move(layout);
}

}  // namespace qirt::engine
