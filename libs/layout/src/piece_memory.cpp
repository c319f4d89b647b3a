#include "piece_memory.hpp"

#include "qirt/core/workers.hpp"

#include <cstring>

namespace qirt::engine {

namespace {

// A piece's text with the context around it that shaping reads.
std::string_view with_context(std::string_view text, std::size_t start, std::size_t length, ContextBytes context) {
  return text.substr(start - context.before, context.before + length + context.after);
}

}  // namespace

const PieceMemory::Piece* PieceMemory::Generation::find(std::size_t hash, std::string_view piece,
                                                        const Key& key) const {
  if (!text) return nullptr;
  const auto [first, last] = pieces.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const Piece& known = it->second;
    if (known.ends_inside_word == key.ends_inside_word && known.context == key.context &&
        known.start >= key.context.before && with_context(*text, known.start, known.length, key.context) == piece &&
        known.styles == key.styles && known.levels == key.levels && known.hyphen == key.hyphen &&
        known.cuts == key.cuts) {
      return &known;
    }
  }
  return nullptr;
}

void PieceMemory::Generation::add(std::size_t hash, Piece piece) {
  const std::size_t start = piece.start;
  // Elements of the map stay where they are as it grows.
  by_start[start] = &pieces.emplace(hash, std::move(piece))->second;
}

std::optional<PieceMemory::Earlier> PieceMemory::earlier_at(std::size_t from) const {
  if (!previous_.text) return std::nullopt;
  const auto it = previous_.by_start.find(from);
  if (it == previous_.by_start.end()) return std::nullopt;
  const Piece& piece = *it->second;
  return Earlier{std::string_view(*previous_.text).substr(piece.start, piece.length), &piece.styles, piece.layout};
}

PieceMemory::~PieceMemory() {
  std::vector<Generation> generations;
  generations.push_back(std::move(current_));
  generations.push_back(std::move(previous_));
  forget(std::move(generations));
}

void PieceMemory::begin(std::shared_ptr<const std::string> text, bool rtl, float width, Rgba colour) {
  std::vector<Generation> forgotten;
  forgotten.push_back(std::move(previous_));
  previous_ = std::move(current_);
  current_ = Generation{std::move(text), {}, {}};
  // The width by its bits: an infinite or odd width is the same width only
  // when it is the same number.
  if (rtl_ != rtl || std::memcmp(&width_, &width, sizeof(float)) != 0 || colour_ != colour) {
    forgotten.push_back(std::move(previous_));
    previous_ = Generation{};
    rtl_ = rtl;
    width_ = width;
    colour_ = colour;
  }
  forget(std::move(forgotten));
}

void PieceMemory::forget(std::vector<Generation> generations) {
  std::size_t bytes = 0;
  for (const Generation& g : generations) {
    for (const auto& [hash, piece] : g.pieces) bytes += piece.length;
  }
  // The pieces of a long block's layout take as long to free as a good part
  // of laying it out again: the pool frees them while this layout goes on.
  // Nothing else holds them but the layouts that took them over, which
  // share them. Those of shorter texts are freed here: the pool's freeing
  // beside the next layout, both taking memory from one heap, would cost
  // that layout more.
  if (bytes < forget_apart_bytes) return;
  auto doomed = std::make_shared<std::vector<Generation>>(std::move(generations));
  workers::post([doomed]() mutable { doomed.reset(); });
}

bool PieceMemory::may_hold(std::size_t from, std::size_t to) const {
  const std::size_t hash = std::hash<std::string_view>{}(std::string_view(*current_.text).substr(from, to - from));
  return current_.pieces.count(hash) > 0 || previous_.pieces.count(hash) > 0;
}

PieceMemory::Made PieceMemory::find(const Key& key) {
  const std::string_view text = *current_.text;
  const std::size_t hash = std::hash<std::string_view>{}(text.substr(key.from, key.to - key.from));
  const std::string_view piece = with_context(text, key.from, key.to - key.from, key.context);
  if (const Piece* known = current_.find(hash, piece, key)) return known->layout;
  const Piece* known = previous_.find(hash, piece, key);
  if (!known) return nullptr;
  Made made = known->layout;
  current_.add(hash, Piece{key.from, key.to - key.from, key.styles, key.ends_inside_word, key.context, key.levels,
                           key.hyphen, key.cuts, made});
  return made;
}

void PieceMemory::keep(Key key, Made made) {
  const std::string_view piece = std::string_view(*current_.text).substr(key.from, key.to - key.from);
  current_.add(std::hash<std::string_view>{}(piece),
               Piece{key.from, key.to - key.from, std::move(key.styles), key.ends_inside_word, key.context,
                     std::move(key.levels), key.hyphen, std::move(key.cuts), std::move(made)});
}

PieceMemory::Made PieceMemory::find_or_make(Key key, const std::function<PieceLayout()>& make) {
  if (Made known = find(key)) return known;
  Made made = std::make_shared<const PieceLayout>(make());
  keep(std::move(key), made);
  return made;
}

}  // namespace qirt::engine
