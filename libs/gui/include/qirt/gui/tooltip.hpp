#pragma once
// A tooltip shows any element beside its content while the cursor is over it.
// It is placed above, below, left, right or at the cursor, kept inside the
// window, and never takes the mouse.

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

enum class TooltipPosition : uint8_t { Top, Bottom, Left, Right, FollowCursor };

class Tooltip : public Widget {
 public:
  struct State {
    bool is_hovered = false;
    Point cursor;
  };
  Tooltip(Element content, Element tip, TooltipPosition position)
      : children_{}, position_(position) {
    children_[0] = std::move(content);
    children_[1] = std::move(tip);
  }
  Tooltip& gap(float g) { gap_ = g; return *this; }
  Tooltip& suppressed(bool s) { suppressed_ = s; return *this; }

  Sizing size() const override { return children_[0]->size(); }
  // Hover shows the tip; the tip itself takes no events.
  EventKinds reads() const override { return EventKinds::of({EventKind::Pointer}); }
  Sizing size_hint() const override { return children_[0]->size_hint(); }
  Tag tag() const override { return Tag::of<State>(); }
  std::any state() const override { return State{}; }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  void operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation) override;
  EventStatus update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text, Clipboard& clipboard,
                Shell& shell, const Rectangle& viewport) override;
  Interaction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const override;
  std::unique_ptr<Overlay> overlay(Tree& tree, Layout layout, TextSystem& text, Vector translation) override;
  bool gives_overlay() const override { return true; }
  std::span<Element> child_elements() override { return children_; }

 private:
  Element children_[2];
  TooltipPosition position_;
  float gap_ = 0;
  bool suppressed_ = false;
};

inline Tooltip tooltip(Element content, Element tip, TooltipPosition position) {
  return Tooltip(std::move(content), std::move(tip), position);
}

// Where a tip of `size` goes for content at `target`, kept inside `window`.
Point place_tooltip(TooltipPosition position, const Rectangle& target, Point cursor, Size size, float gap, Size window);

}  // namespace qirt::gui
