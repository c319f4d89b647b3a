#include "qirt/gui/toggler.hpp"

namespace qirt::gui {

Node TogglerBase::layout(Tree&, TextSystem&, const Limits& limits) {
  Sizing s = size();
  return Node(limits.width(s.width).height(s.height).resolve(s.width, s.height, {}));
}

void TogglerBase::draw(const Tree&, Renderer& renderer, const Theme& theme, const TextStyle&, Layout layout,
                       Cursor cursor, const Rectangle&) const {
  Rectangle b = layout.bounds();
  TogglerStatus status{TogglerStatus::Kind::Active, toggled_};
  if (!enabled()) status.kind = TogglerStatus::Kind::Disabled;
  else if (cursor.is_over(b)) status.kind = TogglerStatus::Kind::Hovered;
  TogglerStyle s = style_(theme, status);
  renderer.fill_quad(Quad{b, {s.background_border_color, s.background_border_width, Radius(999)}, {}}, s.background);
  float pad = std::max(1.f, b.height * 0.125f);
  float d = b.height - 2 * pad;
  float x = toggled_ ? b.right() - pad - d : b.x + pad;
  renderer.fill_quad(Quad{{x, b.y + pad, d, d}, {s.foreground_border_color, s.foreground_border_width, Radius(999)}, {}},
                     s.foreground);
}

Status TogglerBase::update(Tree&, const Event& event, Layout layout, Cursor cursor, TextSystem&, Clipboard&,
                           Shell& shell, const Rectangle&) {
  const auto* p = std::get_if<ButtonPressed>(&event);
  if (!p || p->button != MouseButton::Left || !enabled() || !cursor.is_over(layout.bounds())) return Status::Ignored;
  toggle(shell, !toggled_);
  return Status::Captured;
}

Interaction TogglerBase::mouse_interaction(const Tree&, Layout layout, Cursor cursor, const Rectangle&) const {
  return enabled() && cursor.is_over(layout.bounds()) ? Interaction::Pointer : Interaction::None;
}

}  // namespace qirt::gui
