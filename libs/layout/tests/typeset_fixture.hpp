#pragma once
// Scripts for the pagination tables and a compact text of where things landed.

#include "layout_fixture.hpp"
#include "qirt/layout/typeset.hpp"

#include <sstream>
#include <string>

namespace qirt::testing {

// One typesetter for the whole test binary: loading fonts is the slow part.
inline Typesetter& shared_typesetter() {
  static Typesetter typesetter = make_typesetter();
  return typesetter;
}

// Courier Prime is 7.2 pt a character at 12 pt: nine-letter words fill six to
// an action line (432 pt) and three to a dialogue line (252 pt).
inline std::string words(std::size_t count) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) out += k ? " wordsmith" : "wordsmith";
  return out;
}
inline Block action_lines(std::size_t lines) { return block(BlockKind::Action, words(6 * lines)); }
inline Block dialogue_lines(std::size_t lines) { return block(BlockKind::Dialogue, words(3 * lines)); }

// Urdu words of the same width would be hard to count; the tests measure.
inline std::string urdu_words(std::size_t count) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) out += k ? " کہانی" : "کہانی";
  return out;
}

inline char kind_letter(DisplayItemKind kind) {
  return "TMCSPFRLHE"[static_cast<unsigned>(kind)];
}

// "T0[0-3] T1[0-1] M1 | C1 T2[3-5] P": per page, each item's kind letter and
// index; text items also show their lines. Pages joined by " | ".
inline std::string summary(const TypesetScript& ts) {
  std::ostringstream out;
  for (std::size_t p = 0; p < ts.pages.size(); ++p) {
    if (p) out << " | ";
    bool first = true;
    for (const DisplayItem& item : ts.pages[p].items) {
      if (!first) out << ' ';
      first = false;
      out << kind_letter(item.kind);
      switch (item.kind) {
        case DisplayItemKind::Text:
          out << item.index << '[' << item.first_line << '-' << item.end_line << ']';
          break;
        case DisplayItemKind::More:
        case DisplayItemKind::ContinuedCue:
        case DisplayItemKind::SceneNumber:
        case DisplayItemKind::TitleField:
        case DisplayItemKind::RevisionMark: out << item.index; break;
        default: break;
      }
    }
  }
  return out.str();
}

// One shaped layout, every position printed exactly.
inline void dump_text(std::ostream& out, const ShapedText& text) {
  const ShapedText* t = &text;
  out << "layout " << t->text << " w" << t->width << " s" << t->font_size << ' ' << t->urdu_size << ' '
      << t->word_gap << " rtl" << t->rtl << ' ' << t->align << " marks";
  for (const Mark& m : t->marks) {
    out << ' ' << m.start << '-' << m.end << ':' << m.emphasis.bold << m.emphasis.italic << m.emphasis.underline;
  }
  const LayoutSnapshot& l = t->layout;
  out << " size " << l.width << ' ' << l.full_width << ' ' << l.height << "\n chars";
  for (const CharBounds& c : l.chars) out << ' ' << c.index << ':' << c.word_start << c.word_end << c.white;
  out << '\n';
  for (const LineBox& line : l.lines) {
    out << " line " << line.top << ' ' << line.bottom << ' ' << line.baseline << ' ' << line.x << ' '
        << line.advance << ' ' << line.trailing_space << ' ' << line.start << '-' << line.end << " end "
        << line.end_x << " wrap " << line.wrap_x << "\n  carets";
    for (const CaretStop& c : line.carets) out << ' ' << c.index << ':' << c.strong_x << '/' << c.weak_x;
    out << '\n';
    for (const GlyphRun& run : line.runs) {
      out << "  run " << run.x << ' ' << run.baseline << ' ' << run.advance << ' ' << run.start << '-'
          << run.end << " level" << int(run.bidi_level) << ' ' << run.font_path << '#' << run.face_index
          << " own" << (run.font != nullptr) << ' ' << run.font_size << " synth" << run.synthesis.embolden
          << run.synthesis.skew;
      for (auto [tag, value] : run.synthesis.variations) out << ' ' << tag << '=' << value;
      out << " rgba" << int(run.colour.r) << ',' << int(run.colour.g) << ',' << int(run.colour.b) << ','
          << int(run.colour.a) << " u" << run.underline << "\n  ";
      for (const Glyph& g : run.glyphs) {
        out << ' ' << g.id << ':' << g.advance << ',' << g.x_offset << ',' << g.y_offset << '@' << g.cluster;
      }
      out << '\n';
    }
  }
}

inline std::string dump_text(const ShapedText& text) {
  std::ostringstream out;
  out.precision(9);
  dump_text(out, text);
  return out.str();
}

// Everything a typeset script holds, every position printed exactly, so that
// two runs that differ in any glyph, caret or page item give different texts.
inline std::string full_dump(const TypesetScript& ts) {
  std::ostringstream out;
  out.precision(9);
  out << "page " << ts.page_width << 'x' << ts.page_height << ' ' << ts.top << ' ' << ts.bottom << ' '
      << ts.header_y << '\n';
  for (const Page& page : ts.pages) out << page << '\n';
  for (std::uint64_t p : ts.block_pages) out << p << ' ';
  out << '\n';
  for (const auto& maps : {&ts.block_maps, &ts.field_maps}) {
    for (const OffsetMap& map : *maps) {
      out << "map " << map.text_len;
      for (auto [a, b] : map.pairs) out << ' ' << a << ':' << b;
      out << '\n';
    }
  }
  for (const SharedText& t : ts.layouts) dump_text(out, *t);
  return out.str();
}

inline std::string layout_text(const TypesetScript& ts, const DisplayItem& item) {
  return ts.layouts.at(item.layout)->text.substr(3);
}

}  // namespace qirt::testing
