#pragma once
// Layout limits and the laid-out node tree. A node's position is relative to
// its parent; a Layout is a view of a node at its absolute window offset.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <span>
#include <vector>

#include "qirt/gui/geometry.hpp"

namespace qirt::gui {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Limits {
  Size min_size;
  Size max_size{kInfinity, kInfinity};
  bool operator==(const Limits&) const = default;

  Limits() = default;
  Limits(Size min, Size max) : min_size(min), max_size(max) {}
  static Limits fixed(Size s) { return {s, s}; }

  Size min() const { return min_size; }
  Size max() const { return max_size; }
  // Narrowed by a length: a fixed length pins the axis, fill and shrink keep it.
  Limits width(Length w) const;
  Limits height(Length h) const;
  Limits min_width(float w) const;
  Limits max_width(float w) const;
  Limits min_height(float h) const;
  Limits max_height(float h) const;
  Limits shrink(Size s) const;
  Limits shrink(const Padding& p) const { return shrink(Size{p.horizontal(), p.vertical()}); }
  Limits loose() const { return {Size{}, max_size}; }
  Size clamp(Size s) const;
  // The size a widget of these lengths takes given its content's size.
  Size resolve(Length w, Length h, Size intrinsic) const;
};

struct Node;

// The children of a laid-out node, shared by every copy of the node: a layout
// kept from an earlier pass (a lazy part's) is handed on and let go without
// walking its subtree. Laid-out children are placed once, before the list is
// handed on, and never changed after. A layout lives on the thread that made
// it, so the count that shares a list is a plain one. The list is one pointer
// to its block (the count, the size and the nodes in one allocation); an empty
// list has none, so a leaf's costs nothing to make, move or drop.
class NodeList {
 public:
  NodeList() = default;
  NodeList(std::vector<Node> nodes);
  // `n` nodes to place, in one allocation with the count that shares them.
  static NodeList sized(std::size_t n);
  // One node, made in its place.
  static NodeList of(Node node);
  NodeList(const NodeList& other) : block_(other.block_) {
    if (block_) ++block_->refs;
  }
  NodeList(NodeList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  NodeList& operator=(const NodeList& other) {
    if (other.block_) ++other.block_->refs;
    drop(std::exchange(block_, other.block_));
    return *this;
  }
  NodeList& operator=(NodeList&& other) noexcept {
    if (this != &other) drop(std::exchange(block_, std::exchange(other.block_, nullptr)));
    return *this;
  }
  ~NodeList() { drop(block_); }

  std::size_t size() const { return block_ ? block_->size : 0; }
  bool empty() const { return !block_; }
  const Node& operator[](std::size_t i) const;
  const Node& at(std::size_t i) const {
    if (i >= size()) out_of_range(i);
    return (*this)[i];
  }
  const Node& front() const { return (*this)[0]; }
  const Node& back() const { return (*this)[size() - 1]; }
  const Node* begin() const;
  const Node* end() const;
  bool operator==(const NodeList& other) const;
  // The nodes to place while no copy shares them yet.
  std::span<Node> places();

 private:
  struct Block {
    std::uint32_t refs;
    std::uint32_t size;
    Block* next;  // while it waits to be freed, or lies in the spare blocks
  };
  struct Spares;
  static Spares& spares();
  static NodeList allocate(std::size_t n);
  static void give_back(Block* block);
  static void drop(Block* block) {
    if (block && --block->refs == 0) release(block);
  }
  // Frees the block and every block under it that nothing else shares.
  static void release(Block* block);
  Node* nodes() const;
  [[noreturn]] static void out_of_range(std::size_t i);

  Block* block_ = nullptr;
};

struct Node {
  Size size;
  Point position;
  NodeList children;
  bool operator==(const Node&) const = default;

  Node() = default;
  explicit Node(Size s) : size(s) {}
  Node(Size s, NodeList c) : size(s), children(std::move(c)) {}
  Node(Size s, std::vector<Node> c) : size(s), children(std::move(c)) {}

  Rectangle bounds() const { return Rectangle::from(position, size); }
  Node& move_to(Point p) { position = p; return *this; }
  Node& translate(Vector v) { position = position + v; return *this; }
  // Places this node inside `space` (from the origin) by the alignments.
  Node& align(Alignment horizontal, Alignment vertical, Size space);
};

// The nodes follow their block in the one allocation.
inline Node* NodeList::nodes() const { return block_ ? reinterpret_cast<Node*>(block_ + 1) : nullptr; }
inline const Node& NodeList::operator[](std::size_t i) const { return nodes()[i]; }
inline const Node* NodeList::begin() const { return nodes(); }
inline const Node* NodeList::end() const { return nodes() + size(); }

class Layout {
 public:
  Layout(const Node& node, Vector offset = {}) : node_(&node), offset_(offset) {}
  Rectangle bounds() const { return node_->bounds().translate(offset_); }
  Point position() const { return node_->position + offset_; }
  size_t child_count() const { return node_->children.size(); }
  Layout child(size_t i) const { return Layout(node_->children.at(i), position() - Point{}); }
  const Node& node() const { return *node_; }

 private:
  const Node* node_;
  Vector offset_;
};

float aligned_offset(Alignment a, float space, float extent);

}  // namespace qirt::gui
