/*
 * Holds the default behaviour of widgets and the state tree that outlives them. Each new set of
 * widgets is reconciled with the old tree by Tree::diff, which keeps state where tags agree and
 * rebuilds it where they don't. On the way back up, every node sums up which events its subtree
 * reads and whether it may give an overlay, and later walks use this to skip subtrees. The default
 * methods pair element, tree and layout by index, so the three must keep the same child order.
 * Several overlays found at once are joined into one group.
 */
#include "qirt/gui/widget.hpp"

#include <algorithm>

namespace qirt::gui {

namespace {

class Empty final : public Widget {
 public:
  Sizing size() const override { return {Length::shrink(), Length::shrink()}; }
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree&, TextSystem&, const Limits& limits) override { return Node(limits.min()); }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}
};

}  // namespace

std::unique_ptr<Widget> empty_widget() { return std::make_unique<Empty>(); }

namespace {

// Looks one level down only: the children must have been summarised already, which building and
// diffing from the leaves up ensures.
bool subtree_may_overlay(const Widget& widget, const std::vector<Tree>& children) {
  if (widget.gives_overlay()) return true;
  for (const Tree& c : children)
    if (c.may_overlay) return true;
  return false;
}

// A parent's set includes what its descendants read, so its update() can receive kinds of event
// that its own reads() does not name.
EventKinds subtree_reads(const Widget& widget, const std::vector<Tree>& children) {
  EventKinds kinds = widget.reads();
  for (const Tree& c : children) kinds |= c.reads;
  return kinds;
}

// What the tree learns of a subtree from its widget once its children are reconciled.
void summarise(Tree& tree, const Widget& widget) {
  tree.may_overlay = subtree_may_overlay(widget, tree.children);
  tree.reads = subtree_reads(widget, tree.children);
}

}  // namespace

Tree Tree::of(Widget& widget) {
  Tree t;
  t.tag = widget.tag();
  t.state = widget.state();
  // The default children() calls Tree::of for each child, so this recurses and the flags are ready
  // for the summary.
  t.children = widget.children();
  summarise(t, widget);
  return t;
}

void Tree::diff(Widget& widget) {
  if (tag == widget.tag()) widget.diff(*this);
  else *this = Tree::of(widget);
  // Needed even when the tag is the same, as the new widget may read other events or give an
  // overlay where the old one did not.
  summarise(*this, widget);
}

namespace {

// Where each element's tree comes from when kept parts moved among the
// children: an old position, or `fresh` for none. Empty when every kept part
// stands where it stood, which is the common case and allocates nothing.
constexpr size_t fresh = static_cast<size_t>(-1);

// Old rows A B C D and new rows B C D E, all kept parts, give 1, 2, 3, fresh: three trees move up,
// E starts anew and A's tree is dropped.
std::vector<size_t> moved_parts(const std::vector<Tree>& old, std::span<Element> elements) {
  const size_t n = elements.size(), m = old.size();
  size_t first = n;
  for (size_t i = 0; i < n && first == n; ++i) {
    const Widget& w = elements[i].widget();
    if (w.keeps_part() && !(i < m && w.kept_in(old[i]))) first = i;
  }
  if (first == n) return {};
  std::vector<size_t> from(n, fresh);
  std::vector<bool> taken(m, false);
  // Parts that stand still claim their trees first, so the search below cannot give them to
  // another element.
  for (size_t i = 0; i < n && i < m; ++i) {
    const Widget& w = elements[i].widget();
    if (w.keeps_part() && w.kept_in(old[i])) from[i] = i, taken[i] = true;
  }
  // Parts keep their order as a list scrolls: each is looked for after the
  // last one found, so a shift by some rows costs a pass over the old ones.
  bool moved = false;
  // The search only goes forward. If A B becomes B A, B takes position 1 and A, finding nothing
  // after it, gets a fresh tree.
  size_t after = 0;
  for (size_t i = first; i < n; ++i) {
    const Widget& w = elements[i].widget();
    if (!w.keeps_part()) continue;
    if (from[i] != fresh) {
      after = std::max(after, from[i] + 1);
      continue;
    }
    for (size_t k = after; k < m; ++k)
      if (!taken[k] && w.kept_in(old[k])) {
        from[i] = k, taken[k] = true, after = k + 1, moved = true;
        break;
      }
  }
  // With no move, the plain diff by position gives the right pairing.
  if (!moved) return {};
  // The others by position where their old tree was not taken, so a part
  // whose value changed in place keeps the state of its widgets as before.
  for (size_t i = 0; i < n && i < m; ++i)
    if (from[i] == fresh && !taken[i]) from[i] = i, taken[i] = true;
  return from;
}

}  // namespace

void Tree::diff_children(std::span<Element> elements) {
  // The slow path runs only when a kept part really moved; otherwise children are diffed in place.
  if (const std::vector<size_t> from = moved_parts(children, elements); !from.empty()) {
    std::vector<Tree> out;
    out.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
      Widget& w = elements[i].widget();
      if (from[i] == fresh) {
        out.push_back(Tree::of(w));
        continue;
      }
      // Each old position occurs at most once in from, so no tree is moved out twice. Trees not
      // named there go away with the old vector.
      out.push_back(std::move(children[from[i]]));
      out.back().diff(w);
    }
    children = std::move(out);
    return;
  }
  if (children.size() > elements.size()) children.resize(elements.size());
  for (size_t i = 0; i < children.size(); ++i) children[i].diff(elements[i].widget());
  // New elements beyond the old count start with fresh state; i is set before the vector begins to
  // grow.
  for (size_t i = children.size(); i < elements.size(); ++i) children.push_back(Tree::of(elements[i].widget()));
}

std::vector<Tree> Widget::children() {
  std::vector<Tree> out;
  for (Element& e : child_elements()) out.push_back(Tree::of(e.widget()));
  return out;
}

void Widget::diff(Tree& tree) { tree.diff_children(child_elements()); }

void Widget::operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation) {
  auto kids = child_elements();
  if (kids.empty()) return;
  operation.container(nullptr, layout.bounds(), [&](Operation& op) {
    // Stops at the shortest of the three lists, so a child without a tree or layout node is passed
    // over.
    for (size_t i = 0; i < kids.size() && i < tree.children.size() && i < layout.child_count(); ++i)
      kids[i]->operate(tree.children[i], layout.child(i), text, op);
  });
}

EventStatus Widget::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                      Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  return update_children(child_elements(), tree, event, layout, cursor, text, clipboard, shell, viewport);
}

Interaction Widget::mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const {
  // child_elements() is not const, though the elements are only read here.
  auto kids = const_cast<Widget*>(this)->child_elements();
  return children_interaction(kids, tree, layout, cursor, viewport);
}

std::unique_ptr<Overlay> Widget::overlay(Tree& tree, Layout layout, TextSystem& text, Vector translation) {
  std::vector<std::unique_ptr<Overlay>> found;
  auto kids = child_elements();
  for (size_t i = 0; i < kids.size() && i < tree.children.size() && i < layout.child_count(); ++i) {
    // Avoids descending into subtrees that cannot give an overlay.
    if (!tree.children[i].may_overlay) continue;
    if (auto o = kids[i]->overlay(tree.children[i], layout.child(i), text, translation)) found.push_back(std::move(o));
  }
  if (found.empty()) return nullptr;
  // A single overlay is returned as it is, without a group node around its layout.
  if (found.size() == 1) return std::move(found.front());
  return group_overlays(std::move(found));
}

void draw_children(std::span<const Element> children, const Tree& tree, WidgetRenderer& renderer, const Theme& theme,
                   const TextStyle& style, Layout layout, Cursor cursor, const Rectangle& viewport) {
  for (size_t i = 0; i < children.size() && i < tree.children.size() && i < layout.child_count(); ++i) {
    Layout child = layout.child(i);
    // Children with empty bounds are drawn even outside the viewport.
    if (!child.bounds().intersection(viewport) && !child.bounds().is_empty()) continue;  // culled
    children[i]->draw(tree.children[i], renderer, theme, style, child, cursor, viewport);
  }
}

EventStatus offer(Element& child, Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                  Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  // The tree's set dates from the last diff, so a change in what a widget reads takes effect only
  // after the next one.
  if (!tree.reads.has(event)) return EventStatus::Ignored;
  return child->update(tree, event, layout, cursor, text, clipboard, shell, viewport);
}

EventStatus update_children(std::span<Element> children, Tree& tree, const Event& event, Layout layout, Cursor cursor,
                       TextSystem& text, Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  // A capture does not end the loop: later children are still offered the event, and the results
  // are merged.
  EventStatus status = EventStatus::Ignored;
  for (size_t i = 0; i < children.size() && i < tree.children.size() && i < layout.child_count(); ++i)
    status = merge(status, offer(children[i], tree.children[i], event, layout.child(i), cursor, text, clipboard,
                                 shell, viewport));
  return status;
}

Interaction children_interaction(std::span<const Element> children, const Tree& tree, Layout layout, Cursor cursor,
                                 const Rectangle& viewport) {
  Interaction best = Interaction::None;
  for (size_t i = 0; i < children.size() && i < tree.children.size() && i < layout.child_count(); ++i) {
    Interaction in = children[i]->mouse_interaction(tree.children[i], layout.child(i), cursor, viewport);
    // Depends on the order of the enum's values: the greatest wins, and None must be the least.
    if (in > best) best = in;
  }
  return best;
}

namespace {

// Presents several overlays as one. Later items lie on top: drawing runs forwards, while events
// and the pointer query run backwards to reach the topmost first.
class GroupOverlay final : public Overlay {
 public:
  explicit GroupOverlay(std::vector<std::unique_ptr<Overlay>> items) : items_(std::move(items)) {}
  Node layout(TextSystem& text, Size window) override {
    NodeList list = NodeList::sized(items_.size());
    // The span points into list, so the nodes are filled before list is moved into the result.
    std::span<Node> nodes = list.places();
    for (size_t i = 0; i < items_.size(); ++i) nodes[i] = items_[i]->layout(text, window);
    // The group's node spans the whole window, while each item keeps the position it chose.
    // is_over() therefore asks the items; testing the group's bounds would cover everything
    // beneath.
    return Node(window, std::move(list));
  }
  void draw(WidgetRenderer& r, const Theme& theme, const TextStyle& style, Layout layout, Cursor cursor) override {
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->draw(r, theme, style, layout.child(i), cursor);
  }
  EventStatus update(const Event& event, Layout layout, Cursor cursor, TextSystem& text, Clipboard& clipboard,
                Shell& shell) override {
    EventStatus s = EventStatus::Ignored;
    // i-- > 0 tests before it decrements, so index 0 is visited and an empty list is harmless
    // despite the unsigned type.
    for (size_t i = items_.size(); i-- > 0;)
      s = merge(s, items_[i]->update(event, layout.child(i), cursor, text, clipboard, shell));
    return s;
  }
  Interaction mouse_interaction(Layout layout, Cursor cursor) const override {
    for (size_t i = items_.size(); i-- > 0;) {
      Interaction in = items_[i]->mouse_interaction(layout.child(i), cursor);
      if (in != Interaction::None) return in;
    }
    return Interaction::None;
  }
  void operate(Layout layout, TextSystem& text, Operation& op) override {
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->operate(layout.child(i), text, op);
  }
  bool is_over(Layout layout, Cursor cursor) const override {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i]->is_over(layout.child(i), cursor)) return true;
    return false;
  }

 private:
  std::vector<std::unique_ptr<Overlay>> items_;
};

}  // namespace

std::unique_ptr<Overlay> group_overlays(std::vector<std::unique_ptr<Overlay>> overlays) {
  return std::make_unique<GroupOverlay>(std::move(overlays));
}

}  // namespace qirt::gui
