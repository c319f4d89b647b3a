#pragma once
// The layout node of a widget that wraps one child. A braced list would copy
// the child's whole subtree (an initializer list holds const elements), once
// per wrapping level; this moves it.

#include <utility>
#include <vector>

#include "qirt/gui/layout.hpp"

namespace qirt::gui {

inline Node node_with_child(Size size, Node child) {
  std::vector<Node> children;
  children.push_back(std::move(child));
  return Node(size, std::move(children));
}

}  // namespace qirt::gui
