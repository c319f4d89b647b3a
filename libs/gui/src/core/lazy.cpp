#include "qirt/gui/lazy.hpp"

#include "single_child.hpp"

namespace qirt::gui {

Lazy::Kept& Lazy::kept() const {
  if (!kept_) kept_ = std::make_shared<Kept>(Kept{dependency_, build_(), std::nullopt, std::nullopt, nullptr, Node()});
  return *kept_;
}

Sizing Lazy::size() const { return kept().content->size(); }

Sizing Lazy::size_hint() const {
  Kept& k = kept();
  if (!k.hint) k.hint = k.content->size_hint();
  return *k.hint;
}

std::any Lazy::state() const {
  kept();
  return kept_;
}

std::vector<Tree> Lazy::children() {
  std::vector<Tree> out;
  out.push_back(Tree::of(kept().content.widget()));
  return out;
}

void Lazy::diff(Tree& tree) {
  auto& held = tree.state_as<std::shared_ptr<Kept>>();
  if (held && held->dependency->equals(*dependency_) && tree.children.size() == 1) {
    kept_ = held;  // the same value: the same widgets, state and layout
    return;
  }
  // A fresh record, so a widget still holding the old one keeps it whole.
  kept_ = std::make_shared<Kept>(Kept{dependency_, build_(), std::nullopt, std::nullopt, nullptr, Node()});
  held = kept_;
  if (tree.children.size() != 1) tree.children.resize(1);
  tree.children[0].diff(kept_->content.widget());
}

Node Lazy::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Kept& k = kept();
  if (k.limits != limits || k.text != &text) {
    k.layout = k.content->layout(tree.children[0], text, limits);
    k.limits = limits;
    k.text = &text;
  }
  Node child = k.layout;  // its children shared, not copied
  child.move_to({});
  return node_with_child(child.size, std::move(child));
}

void Lazy::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                Cursor cursor, const Rectangle& viewport) const {
  if (tree.children.empty() || layout.child_count() == 0) return;
  kept().content->draw(tree.children[0], renderer, theme, style, layout.child(0), cursor, viewport);
}

EventStatus Lazy::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                         Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  EventStatus status = Widget::update(tree, event, layout, cursor, text, clipboard, shell, viewport);
  // A widget that took the event may have changed what its layout reads.
  if (status == EventStatus::Captured || shell.is_layout_invalid()) kept().limits.reset();
  return status;
}

std::span<Element> Lazy::child_elements() { return {&kept().content, 1}; }

}  // namespace qirt::gui
