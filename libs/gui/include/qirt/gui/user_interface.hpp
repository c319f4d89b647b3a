#pragma once
// One window's widgets: the current root element, its state tree, its layout
// and its overlay. Dispatches events (overlays first) and draws.

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

class UserInterface {
 public:
  explicit UserInterface(TextSystem& text) : text_(text) {}
  // Replaces the root and reconciles the state tree with it.
  void rebuild(Element root);
  void relayout(Size bounds);
  EventStatus update(const Event& event, Cursor cursor, Clipboard& clipboard, Shell& shell);
  void draw(WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Cursor cursor);
  Interaction mouse_interaction(Cursor cursor) const;
  // Runs an operation and its further passes; gives its output.
  std::any operate(Operation& operation);

  Size bounds() const { return bounds_; }
  const Node& layout() const { return layout_; }
  Tree& tree() { return tree_; }
  Element& root() { return root_; }
  bool has_root() const { return built_; }
  bool has_overlay() const { return overlay_ != nullptr; }
  Rectangle overlay_bounds() const { return overlay_layout_.bounds(); }
  void refresh_overlay();

 private:
  TextSystem& text_;
  Element root_;
  bool built_ = false;
  Tree tree_;
  Node layout_;
  Size bounds_;
  std::unique_ptr<Overlay> overlay_;
  Node overlay_layout_;
};

}  // namespace qirt::gui
