#pragma once
// The pieces laid out for the engine's current and previous layouts, so that
// a keystroke in a long block lays out again only the paragraph it changed.
// A piece is found by the hash of its text, then compared with the text it
// was laid out from and its styles; the memory holds each layout's text once,
// not a copy per piece.

#include "piece_layout.hpp"
#include "shaping_reuse.hpp"
#include "text_styles.hpp"

#include "qirt/layout/text_engine.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qirt::engine {

class PieceMemory {
 public:
  using Made = std::shared_ptr<const PieceLayout>;

  PieceMemory() = default;
  // The pieces of a long text are freed on the pool, as those forgotten are.
  ~PieceMemory();
  PieceMemory(const PieceMemory&) = delete;
  PieceMemory& operator=(const PieceMemory&) = delete;

  // Starts a layout of `text`: the pieces of the layout before become the
  // previous ones, all forgotten when the direction, width or colour differ.
  void begin(std::shared_ptr<const std::string> text, bool rtl, float width, Rgba colour);

  // A piece: text[from, to) with `styles` (the stretch's own), whether it
  // ends inside a word (its last line laid out for speed, not kept), and
  // how much of the text around it shaping reads, which must match too,
  // and the embedding levels and hyphen width it is laid out with, when
  // given (runs of one level, see WindowResolution::levels_key; the width,
  // else -1).
  struct Key {
    std::size_t from = 0, to = 0;
    std::vector<Segment> styles;
    bool ends_inside_word = false;
    ContextBytes context;
    std::string levels;
    int hyphen = -1;
    std::vector<std::size_t> cuts;  // `item_cuts` of the piece
  };

  // The layout of a piece, from this layout or the one before, else made by
  // `make` and remembered.
  Made find_or_make(Key key, const std::function<PieceLayout()>& make);

  // The layout of a piece from this layout or the one before (then kept for
  // this one), else null.
  Made find(const Key& key);
  // Whether a piece over text[from, to) may be found: one with its text's
  // hash is remembered. Asked before a key is made, which copies styles.
  bool may_hold(std::size_t from, std::size_t to) const;
  // Keeps a layout of a piece made elsewhere for this layout.
  void keep(Key key, Made made);

  // A piece of the layout before this one that starts at `from` in its
  // text, with that text and its styles: after an edit, the one the piece
  // there now may keep lines of. Null when there is none.
  struct Earlier {
    std::string_view text;  // the piece's text
    const std::vector<Segment>* styles = nullptr;
    Made layout;
  };
  std::optional<Earlier> earlier_at(std::size_t from) const;

  // Pieces remembered for the current and the previous layout.
  std::size_t size() const { return current_.pieces.size() + previous_.pieces.size(); }

 private:
  struct Piece {
    std::size_t start = 0, length = 0;  // in its layout's text
    std::vector<Segment> styles;
    bool ends_inside_word = false;
    ContextBytes context;
    std::string levels;
    int hyphen = -1;
    std::vector<std::size_t> cuts;
    Made layout;
  };
  struct Generation {
    std::shared_ptr<const std::string> text;
    std::unordered_multimap<std::size_t, Piece> pieces;  // by the hash of the piece's text
    std::unordered_map<std::size_t, const Piece*> by_start;  // the last kept from each start

    const Piece* find(std::size_t hash, std::string_view piece, const Key& key) const;
    void add(std::size_t hash, Piece piece);
  };

  // Frees the pieces of forgotten layouts, on the pool when they cover a long text.
  static constexpr std::size_t forget_apart_bytes = 256 * 1024;
  static void forget(std::vector<Generation> generations);

  Generation current_, previous_;
  bool rtl_ = false;
  float width_ = 0;
  Rgba colour_;
};

}  // namespace qirt::engine
