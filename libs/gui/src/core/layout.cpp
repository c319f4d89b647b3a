#include "qirt/gui/layout.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace qirt::gui {

namespace {
float clampf(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }
}

Limits Limits::width(Length w) const {
  if (w.kind != Length::Kind::Fixed) return *this;
  float v = clampf(w.value, min_size.width, max_size.width);
  return {{v, min_size.height}, {v, max_size.height}};
}

Limits Limits::height(Length h) const {
  if (h.kind != Length::Kind::Fixed) return *this;
  float v = clampf(h.value, min_size.height, max_size.height);
  return {{min_size.width, v}, {max_size.width, v}};
}

Limits Limits::min_width(float w) const {
  Limits l = *this;
  l.min_size.width = clampf(std::max(l.min_size.width, w), 0, l.max_size.width);
  return l;
}
Limits Limits::max_width(float w) const {
  Limits l = *this;
  l.max_size.width = std::max(l.min_size.width, std::min(l.max_size.width, w));
  return l;
}
Limits Limits::min_height(float h) const {
  Limits l = *this;
  l.min_size.height = clampf(std::max(l.min_size.height, h), 0, l.max_size.height);
  return l;
}
Limits Limits::max_height(float h) const {
  Limits l = *this;
  l.max_size.height = std::max(l.min_size.height, std::min(l.max_size.height, h));
  return l;
}

Limits Limits::shrink(Size s) const {
  Size mn{std::max(0.f, min_size.width - s.width), std::max(0.f, min_size.height - s.height)};
  Size mx{std::max(0.f, max_size.width - s.width), std::max(0.f, max_size.height - s.height)};
  return {mn, mx};
}

Size Limits::clamp(Size s) const {
  return {clampf(s.width, min_size.width, max_size.width), clampf(s.height, min_size.height, max_size.height)};
}

Size Limits::resolve(Length w, Length h, Size intrinsic) const {
  auto axis = [](Length l, float mn, float mx, float content) {
    switch (l.kind) {
      case Length::Kind::Fill: return mx == kInfinity ? clampf(content, mn, mx) : mx;
      case Length::Kind::Fixed: return clampf(l.value, mn, mx);
      case Length::Kind::Shrink: break;
    }
    return clampf(content, mn, mx);
  };
  return {axis(w, min_size.width, max_size.width, intrinsic.width),
          axis(h, min_size.height, max_size.height, intrinsic.height)};
}

static_assert(alignof(Node) <= alignof(NodeList) && sizeof(NodeList) == sizeof(void*));
static_assert(std::is_trivially_destructible_v<Size> && std::is_trivially_destructible_v<Point>);

// Lists of a few nodes (a wrapper's one child, a row's widgets) are made and
// dropped by the thousand each pass: their blocks are kept for the next pass
// instead of going back to the allocator, up to a bound. Each thread keeps its
// own and frees them when it ends; a list dropped after that (a layout held by
// a static) goes straight back to the allocator.
struct NodeList::Spares {
  static constexpr std::size_t kLargest = 8;
  static constexpr std::uint32_t kKept = 4096;  // of each size
  Block* first[kLargest + 1];
  std::uint32_t count[kLargest + 1];
  bool armed;
  bool closed;
};

NodeList::Spares& NodeList::spares() {
  // Constant-initialized and trivially destroyed: safe to read while the thread ends.
  thread_local constinit Spares kept{};
  return kept;
}

void NodeList::give_back(Block* block) {
  Spares& s = spares();
  const std::uint32_t n = block->size;
  if (n > Spares::kLargest || s.closed || s.count[n] == Spares::kKept) {
    ::operator delete(block);
    return;
  }
  if (!s.armed) {
    struct Closer {
      Closer() = default;
      ~Closer() {
        Spares& s = spares();
        s.closed = true;
        for (std::size_t i = 0; i <= Spares::kLargest; ++i) {
          while (Block* b = s.first[i]) {
            s.first[i] = b->next;
            ::operator delete(b);
          }
          s.count[i] = 0;
        }
      }
    };
    thread_local Closer closer;  // made on the thread's first spare, so it runs when the thread ends
    static_cast<void>(closer);
    s.armed = true;
  }
  block->next = s.first[n];
  s.first[n] = block;
  ++s.count[n];
}

// The block and room for `n` nodes, not yet made.
NodeList NodeList::allocate(std::size_t n) {
  assert(n > 0 && n <= std::numeric_limits<std::uint32_t>::max());
  Block* block = nullptr;
  Spares& s = spares();
  if (n <= Spares::kLargest && s.first[n]) {
    block = s.first[n];
    s.first[n] = block->next;
    --s.count[n];
  } else {
    block = static_cast<Block*>(::operator new(sizeof(Block) + n * sizeof(Node)));
  }
  block->refs = 1;
  block->size = static_cast<std::uint32_t>(n);
  block->next = nullptr;
  NodeList list;
  list.block_ = block;
  return list;
}

NodeList NodeList::sized(std::size_t n) {
  if (n == 0) return {};
  NodeList list = allocate(n);
  std::uninitialized_default_construct_n(list.nodes(), n);
  return list;
}

NodeList NodeList::of(Node node) {
  NodeList list = allocate(1);
  new (list.nodes()) Node(std::move(node));
  return list;
}

void NodeList::release(Block* block) {
  // The blocks still to free wait in a list threaded through the blocks
  // themselves: no recursion, however deep the tree.
  block->next = nullptr;
  while (block) {
    Block* pending = block->next;
    Node* nodes = reinterpret_cast<Node*>(block + 1);
    for (std::uint32_t i = 0; i < block->size; ++i) {
      Block* child = std::exchange(nodes[i].children.block_, nullptr);
      if (child && --child->refs == 0) {
        child->next = pending;
        pending = child;
      }
      nodes[i].~Node();  // holds nothing now
    }
    give_back(block);
    block = pending;
  }
}

NodeList::NodeList(std::vector<Node> nodes) {
  *this = sized(nodes.size());
  std::span<Node> out = places();
  std::move(nodes.begin(), nodes.end(), out.begin());
}

void NodeList::out_of_range(std::size_t i) {
  throw std::out_of_range("a laid-out node has no child " + std::to_string(i));
}

bool NodeList::operator==(const NodeList& other) const {
  if (block_ == other.block_) return true;
  return std::equal(begin(), end(), other.begin(), other.end());
}

std::span<Node> NodeList::places() {
  assert(!block_ || block_->refs == 1);  // a shared list is never changed
  return {nodes(), size()};
}

float aligned_offset(Alignment a, float space, float extent) {
  switch (a) {
    case Alignment::Start: return 0;
    case Alignment::Center: return (space - extent) / 2;
    case Alignment::End: return space - extent;
  }
  return 0;
}

Node& Node::align(Alignment horizontal, Alignment vertical, Size space) {
  position.x = aligned_offset(horizontal, space.width, size.width);
  position.y = aligned_offset(vertical, space.height, size.height);
  return *this;
}

}  // namespace qirt::gui
