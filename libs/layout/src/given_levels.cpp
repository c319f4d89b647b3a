#include "given_levels.hpp"
#include "next_definition.hpp"

#include <fribidi/fribidi.h>

#include <algorithm>

namespace qirt::engine {

namespace {

thread_local GivenLevels* given = nullptr;

using BidiType = FriBidiCharType (*)(FriBidiChar);
using ParagraphLevels = FriBidiLevel (*)(const FriBidiCharType*, const FriBidiBracketType*, FriBidiStrIndex,
                                         FriBidiParType*, FriBidiLevel*);

BidiType fribidi_bidi_type() {
  static const BidiType real = next_definition<BidiType>("fribidi_get_bidi_type");
  return real;
}

ParagraphLevels fribidi_paragraph_levels() {
  static const ParagraphLevels real =
      next_definition<ParagraphLevels>("fribidi_get_par_embedding_levels_ex");
  return real;
}

}  // namespace

struct GivenLevelsAccess {
  static bool waiting() { return given && !given->asked_; }

  // Fills `out` with the given levels for a paragraph of `length`
  // characters; false when they are not for it.
  static bool take(FriBidiStrIndex length, FriBidiLevel* out, FriBidiLevel& max_level) {
    GivenLevels& g = *given;
    g.asked_ = true;
    if (length < 0 || static_cast<std::size_t>(length) != g.levels_.size()) return false;
    std::copy(g.levels_.begin(), g.levels_.end(), reinterpret_cast<std::uint8_t*>(out));
    const auto highest = g.levels_.empty() ? 0 : *std::max_element(g.levels_.begin(), g.levels_.end());
    max_level = static_cast<FriBidiLevel>(highest + 1);
    g.taken_ = true;
    return true;
  }
};

GivenLevels::GivenLevels(const std::vector<std::uint8_t>& levels) : levels_(levels), outer_(given) { given = this; }

GivenLevels::~GivenLevels() { given = outer_; }

}  // namespace qirt::engine

using qirt::engine::GivenLevelsAccess;

// The engine skips asking for the levels of a paragraph whose characters are
// all of one direction and none an isolate, and sets them all to the
// paragraph's level. While levels wait to be given, every character reads
// as an isolate too, so that it asks. It reads the types only to decide
// that, to look up brackets (which given levels need not) and to hand them
// back below.
extern "C" FriBidiCharType fribidi_get_bidi_type(FriBidiChar ch) {
  const FriBidiCharType type = qirt::engine::fribidi_bidi_type()(ch);
  return GivenLevelsAccess::waiting() ? (type | FRIBIDI_MASK_ISOLATE) : type;
}

extern "C" FriBidiLevel fribidi_get_par_embedding_levels_ex(const FriBidiCharType* bidi_types,
                                                            const FriBidiBracketType* bracket_types,
                                                            FriBidiStrIndex len, FriBidiParType* pbase_dir,
                                                            FriBidiLevel* embedding_levels) {
  const auto real = qirt::engine::fribidi_paragraph_levels();
  if (!GivenLevelsAccess::waiting()) return real(bidi_types, bracket_types, len, pbase_dir, embedding_levels);
  FriBidiLevel max_level = 0;
  if (GivenLevelsAccess::take(len, embedding_levels, max_level)) return max_level;
  // Not the paragraph the levels were given for: its types read as
  // isolates, and the layout is not taken (see `GivenLevels::taken`).
  return real(bidi_types, bracket_types, len, pbase_dir, embedding_levels);
}
