#pragma once
// The layout node of a widget that wraps one child. A braced list would copy
// the child's whole subtree (an initializer list holds const elements), once
// per wrapping level; this moves it, in one allocation.

#include <utility>
#include <vector>

#include "qirt/gui/layout.hpp"

namespace qirt::gui {

inline Node node_with_child(Size size, Node child) {
  return Node(size, NodeList::of(std::move(child)));
}

}  // namespace qirt::gui
