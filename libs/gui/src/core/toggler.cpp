/*
 * A switch with an optional label, drawn as a track with a knob inside. layout() measures the
 * label and keeps its paragraph for draw(), so it must run first and again when the label changes.
 * The whole widget, label included, reacts to the mouse; a left press hands the opposite value to
 * toggle().
 */
#include "qirt/gui/toggler.hpp"

#include "qirt/gui/text_widget.hpp"

namespace qirt::gui {

Node TogglerBase::layout(Tree&, TextSystem& text, const Limits& limits) {
  Limits l = limits.width(width_);
  // The track is twice as wide as it is high. With size 16, spacing 8 and a 50 by 20 label, the
  // content becomes 32 + 8 + 50 = 90 wide and 20 high.
  Size content{2 * size_, size_};
  paragraph_.reset();
  if (label_) {
    ParagraphSpec spec = ParagraphSpec::plain(*label_, font_.value_or(text.default_font()), text_size_.value_or(text.default_size()));
    spec.wrapping = Wrapping::None;
    paragraph_ = text.cached(spec);
    content.width += spacing_ + paragraph_->min_width();
    content.height = std::max(content.height, paragraph_->min_height());
  }
  return Node(l.resolve(width_, Length::shrink(), content));
}

// The switch sits at the end of the widget when there is a label, else it is the widget.
Rectangle TogglerBase::track(const Rectangle& b) const {
  float x = label_ ? b.right() - 2 * size_ : b.x;
  return {x, b.y + (b.height - size_) / 2, 2 * size_, size_};
}

void TogglerBase::draw(const Tree&, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                       Cursor cursor, const Rectangle& viewport) const {
  Rectangle b = layout.bounds();
  TogglerStatus status{TogglerStatus::Kind::Active, toggled_};
  // Disabled is tested first, so it wins over hover.
  if (!enabled()) status.kind = TogglerStatus::Kind::Disabled;
  else if (cursor.is_over(b)) status.kind = TogglerStatus::Kind::Hovered;
  TogglerStyle s = style_(theme, status);
  if (paragraph_) {
    Rectangle label{b.x, b.y, std::max(0.f, b.width - 2 * size_ - spacing_), b.height};
    TextStyle ts = style;
    // The rectangle is exactly as high as the text and already centred, so the paragraph's own
    // vertical alignment has no room to shift it.
    draw_paragraph(renderer, *paragraph_, {label.x, label.y + (label.height - paragraph_->min_height()) / 2,
                                           label.width, paragraph_->min_height()},
                   s.text_color.value_or(ts.color), viewport);
  }
  Rectangle t = track(b);
  Radius radius = s.border_radius.value_or(Radius(999));
  renderer.fill_quad(Quad{t, {s.background_border_color, s.background_border_width, radius}, {}}, s.background);
  float pad = size_ * s.padding_ratio;
  // With size 16 and a padding ratio of 0.1, pad is 1.6 and the knob 12.8 across. A ratio of 0.5
  // or more leaves a knob of zero size, not a negative one.
  float d = std::max(0.f, size_ - 2 * pad);
  float x = toggled_ ? t.right() - pad - d : t.x + pad;
  renderer.fill_quad(Quad{{x, t.y + pad, d, d}, {s.foreground_border_color, s.foreground_border_width, radius}, {}},
                     s.foreground);
}

EventStatus TogglerBase::update(Tree&, const Event& event, Layout layout, Cursor cursor, TextSystem&, Clipboard&,
                           Shell& shell, const Rectangle&) {
  if (std::holds_alternative<CursorMoved>(event)) {
    shell.request_redraw();  // hover shows at once
    // Ignored, so that other widgets can follow the cursor too.
    return EventStatus::Ignored;
  }
  const auto* p = std::get_if<ButtonPressed>(&event);
  if (!p || p->button != MouseButton::Left || !enabled() || !cursor.is_over(layout.bounds())) return EventStatus::Ignored;
  toggle(shell, !toggled_);
  return EventStatus::Captured;
}

Interaction TogglerBase::mouse_interaction(const Tree&, Layout layout, Cursor cursor, const Rectangle&) const {
  return enabled() && cursor.is_over(layout.bounds()) ? Interaction::Pointer : Interaction::None;
}

}  // namespace qirt::gui
