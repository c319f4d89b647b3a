#pragma once
// The Urdu television drama layout. In a drama-format script its right-to-left
// blocks are set in the drama form: a scene heading becomes a header naming the
// scene number, who speaks, the place and the time; an action is set in
// parentheses; a cue is followed by a colon. This module decides which blocks
// take that form and gives each block's display text as pieces; it places
// nothing on a page.

#include "qirt/core/model.hpp"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qirt {

// One piece of a block's display text: text the layout inserts, or a byte
// range of the block's own text (kept as a range so positions in the display
// map back to the block for the caret and hit testing).
struct DramaPiece {
  struct Literal {
    std::string text;
    bool operator==(const Literal&) const = default;
  };
  // The half-open byte range [start, end) of the block's text.
  struct Text {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const Text&) const = default;
  };
  using Value = std::variant<Literal, Text>;

  template <class T>
    requires std::is_constructible_v<Value, T>
  DramaPiece(T piece) : value(std::move(piece)) {}

  Value value;
  bool operator==(const DramaPiece&) const = default;
};

struct DramaSceneHeader {
  std::string number;      // in the script's numerals
  std::string characters;  // names in order of first cue, joined by "، "; may be empty

  bool operator==(const DramaSceneHeader&) const = default;
};

std::ostream& operator<<(std::ostream&, const DramaPiece&);
std::ostream& operator<<(std::ostream&, const DramaSceneHeader&);

}  // namespace qirt

namespace qirt::drama {

// Per block: laid out right to left. In the drama format a cue takes the
// direction of the speech right under it.
std::vector<bool> block_directions(const Script& script);
// The script is set in the drama format: only then can a block take the drama layout.
bool is_drama(const Script& script);
// Per block: takes the drama layout (drama format, right to left, not in a
// dual-dialogue column). Entries missing from `rtl` or `in_dual` count as false.
std::vector<bool> urdu_layout_flags(const Script& script, const std::vector<bool>& rtl,
                                    const std::vector<bool>& in_dual);
// Per block: the header of each flagged scene heading, none elsewhere. A block
// beyond the end of `flags` counts as not flagged.
std::vector<std::optional<DramaSceneHeader>> scene_headers(const Script& script,
                                                           const std::vector<bool>& flags);

// The pieces of block `index` in the drama layout; empty for an index outside
// the script.
std::vector<DramaPiece> block_pieces(const Script& script, std::size_t index,
                                     const std::optional<DramaSceneHeader>& header);
std::vector<DramaPiece> heading_pieces(std::string_view text, const Vocabulary& vocabulary,
                                       std::string_view number, std::string_view characters);
std::vector<DramaPiece> action_pieces(std::string_view text);
std::vector<DramaPiece> cue_pieces(std::string_view text);

// The display text the pieces spell. A range reaching past the text or into a
// character is cut to the text's character boundaries.
std::string pieces_text(std::string_view text, const std::vector<DramaPiece>& pieces);

// The block already reads as the end of the script or episode ("The End.",
// "FADE OUT:", "ختم شد").
bool is_end_mark(const Block& block);
// A centred commercial-break line ("[ COMMERCIAL BREAK ]", "وقفہ").
bool is_commercial_break(const Block& block);

}  // namespace qirt::drama
