#include "qirt/gui/lazy.hpp"

#include <atomic>

#include "single_child.hpp"

namespace qirt::gui {

std::shared_ptr<Lazy::Kept> Lazy::fresh() const {
  static std::atomic<uint64_t> parts{0};
  auto k = std::make_shared<Kept>();
  k->dependency = dependency_;
  k->content = build_();
  k->id = ++parts;
  return k;
}

Lazy::Kept& Lazy::kept() const {
  if (!kept_) kept_ = fresh();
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

bool Lazy::kept_in(const Tree& tree) const {
  if (tree.tag != tag() || tree.children.size() != 1) return false;
  const auto& held = tree.state_as<std::shared_ptr<Kept>>();
  if (!held || !held->dependency->equals(*dependency_)) return false;
  // The parent diffs this tree with this part next: the values are not compared twice.
  kept_ = held;
  return true;
}

void Lazy::diff(Tree& tree) {
  auto& held = tree.state_as<std::shared_ptr<Kept>>();
  if ((kept_ && kept_ == held) || kept_in(tree)) return;  // the same value: the same widgets, state and layout
  // A fresh record, so a widget still holding the old one keeps it whole.
  kept_ = fresh();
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
    ++k.revision;
  }
  Node child = k.layout;  // its children shared, not copied
  child.move_to({});
  return node_with_child(child.size, std::move(child));
}

void Lazy::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                Cursor cursor, const Rectangle& viewport) const {
  if (tree.children.empty() || layout.child_count() == 0) return;
  Kept& k = kept();
  Kept::Drawn now{layout.bounds(), viewport, cursor, theme, style.color};
  // An overlay of the part's own may change its widgets between any two frames.
  if (k.drawn != now || k.overlaid) {
    k.drawn = std::move(now);
    ++k.revision;
  }
  if (renderer.begin_part(k.id, k.revision)) return;
  k.content->draw(tree.children[0], renderer, theme, style, layout.child(0), cursor, viewport);
  renderer.end_part();
}

EventStatus Lazy::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                         Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  if (!tree.reads.has(event)) return EventStatus::Ignored;
  Kept& k = kept();
  const uint64_t answers = shell.answers();
  EventStatus status = Widget::update(tree, event, layout, cursor, text, clipboard, shell, viewport);
  const bool answered = status == EventStatus::Captured || shell.answers() != answers;
  // A pointer or window event its widgets read may change how they look
  // (hover, a press, a scroll); a frame's own event, a key or the input
  // method's text only when a widget answers it (takes it, asks for a frame,
  // a message or the input method), which one that changes its look does.
  const EventKind kind = kind_of(event);
  const bool quiet_kind = kind == EventKind::Frame || kind == EventKind::Keyboard || kind == EventKind::InputMethod;
  if (!quiet_kind || answered) ++k.revision;
  // A widget that took the event may have changed what its layout reads.
  if (status == EventStatus::Captured || shell.is_layout_invalid()) k.limits.reset();
  return status;
}

void Lazy::operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation) {
  ++kept().revision;  // an operation may focus or scroll its widgets
  Widget::operate(tree, layout, text, operation);
}

std::unique_ptr<Overlay> Lazy::overlay(Tree& tree, Layout layout, TextSystem& text, Vector translation) {
  std::unique_ptr<Overlay> o = Widget::overlay(tree, layout, text, translation);
  Kept& k = kept();
  // Shown, or closed just now: the overlay's events reach the part's widgets.
  if (o || k.overlaid) ++k.revision;
  k.overlaid = o != nullptr;
  return o;
}

std::span<Element> Lazy::child_elements() { return {&kept().content, 1}; }

}  // namespace qirt::gui
