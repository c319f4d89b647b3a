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

inline std::string layout_text(const TypesetScript& ts, const DisplayItem& item) {
  return ts.layouts.at(item.layout)->text.substr(3);
}

}  // namespace qirt::testing
