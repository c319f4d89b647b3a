#pragma once
// Edits of a text for the tests that compare a warm typesetter's layouts
// with layouts made afresh: an edit moved out to whole characters, marks kept
// on character boundaries, and the afresh layout itself.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/shaping.hpp"
#include "qirt/layout/text_engine.hpp"

#include "typeset_fixture.hpp"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace qirt::testing {

struct Edit {
  std::size_t at;      // byte offset of the change (past the end: at the end)
  std::size_t erase;   // bytes removed there
  std::string insert;  // text put there
};

constexpr std::size_t end = std::string::npos;

// `count` parts picked at random and joined.
inline std::string random_text(std::mt19937& random, const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) out += parts[random() % parts.size()];
  return out;
}

inline bool inside_a_character(const std::string& text, std::size_t at) {
  return at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The character boundary at or before `at`, within the text.
inline std::size_t boundary(const std::string& text, std::size_t at) {
  at = std::min(at, text.size());
  while (inside_a_character(text, at)) --at;
  return at;
}

// Applies an edit, moved out to whole characters.
inline void apply(const Edit& e, std::string& text) {
  const std::size_t at = boundary(text, e.at);
  std::size_t to = std::min(text.size(), at + std::min(e.erase, text.size()));
  while (inside_a_character(text, to)) ++to;
  text.replace(at, to - at, e.insert);
}

// Keeps the marks inside the text and on character boundaries.
inline std::vector<Mark> marks_within(const std::vector<Mark>& marks, const std::string& text) {
  std::vector<Mark> out;
  for (Mark m : marks) {
    m.start = boundary(text, m.start);
    m.end = boundary(text, m.end);
    if (m.start < m.end) out.push_back(m);
  }
  return out;
}

// The layout of a text with nothing of earlier layouts reused. Typesetters on
// one thread share its engine, which would take over the piece just laid out
// for the same text: a layout in another colour first makes it lay out anew.
inline std::string laid_out_afresh(Typesetter& typesetter, const std::string& text, const std::vector<Mark>& marks,
                                   bool rtl, float width, float size = 12) {
  TextEngine::reuse_shaping_results(false);
  typesetter.build_layout("", {}, rtl, width, LineAlign::Start, size, Rgba{1, 2, 3, 4});
  std::string out =
      dump_text(typesetter.build_layout(text, marks, rtl, width, LineAlign::Start, size, Rgba{0, 0, 0, 255}));
  TextEngine::reuse_shaping_results(true);
  return out;
}

// The default setup and the other Urdu face.
inline std::vector<FontSetup> urdu_faces() {
  const FontSetup base = fonts::default_font_setup();
  return {base, fonts::urdu_font_setup(base, UrduFace::NotoNastaliq, Spacing::Normal)};
}

}  // namespace qirt::testing
