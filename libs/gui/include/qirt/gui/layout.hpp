#pragma once
// Layout limits and the laid-out node tree. A node's position is relative to
// its parent; a Layout is a view of a node at its absolute window offset.

#include <limits>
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

struct Node {
  Size size;
  Point position;
  std::vector<Node> children;
  bool operator==(const Node&) const = default;

  Node() = default;
  explicit Node(Size s) : size(s) {}
  Node(Size s, std::vector<Node> c) : size(s), children(std::move(c)) {}

  Rectangle bounds() const { return Rectangle::from(position, size); }
  Node& move_to(Point p) { position = p; return *this; }
  Node& translate(Vector v) { position = position + v; return *this; }
  // Places this node inside `space` (from the origin) by the alignments.
  Node& align(Alignment horizontal, Alignment vertical, Size space);
};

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
