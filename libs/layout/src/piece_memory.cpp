#include "piece_memory.hpp"

#include <cstring>

namespace qirt::engine {

const PieceMemory::Piece* PieceMemory::Generation::find(std::size_t hash, std::string_view piece,
                                                        const std::vector<Segment>& styles) const {
  if (!text) return nullptr;
  const auto [first, last] = pieces.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const Piece& known = it->second;
    if (std::string_view(*text).substr(known.start, known.length) == piece && known.styles == styles) return &known;
  }
  return nullptr;
}

void PieceMemory::begin(std::shared_ptr<const std::string> text, bool rtl, float width, Rgba colour) {
  previous_ = std::move(current_);
  current_ = Generation{std::move(text), {}};
  // The width by its bits: an infinite or odd width is the same width only
  // when it is the same number.
  if (rtl_ != rtl || std::memcmp(&width_, &width, sizeof(float)) != 0 || colour_ != colour) {
    previous_ = Generation{};
    rtl_ = rtl;
    width_ = width;
    colour_ = colour;
  }
}

PieceMemory::Made PieceMemory::find(std::size_t from, std::size_t to, const std::vector<Segment>& styles) {
  const std::string_view piece = std::string_view(*current_.text).substr(from, to - from);
  const std::size_t hash = std::hash<std::string_view>{}(piece);
  if (const Piece* known = current_.find(hash, piece, styles)) return known->layout;
  const Piece* known = previous_.find(hash, piece, styles);
  if (!known) return nullptr;
  Made made = known->layout;
  current_.pieces.emplace(hash, Piece{from, to - from, styles, made});
  return made;
}

void PieceMemory::keep(std::size_t from, std::size_t to, std::vector<Segment> styles, Made made) {
  const std::string_view piece = std::string_view(*current_.text).substr(from, to - from);
  current_.pieces.emplace(std::hash<std::string_view>{}(piece), Piece{from, to - from, std::move(styles), std::move(made)});
}

PieceMemory::Made PieceMemory::find_or_make(std::size_t from, std::size_t to, std::vector<Segment> styles,
                                            const std::function<PieceLayout()>& make) {
  if (Made known = find(from, to, styles)) return known;
  Made made = std::make_shared<const PieceLayout>(make());
  keep(from, to, std::move(styles), made);
  return made;
}

}  // namespace qirt::engine
