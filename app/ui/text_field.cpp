/*
 * Lays out and draws a one-line text field, and provides its focus handling, caret timing and hit
 * testing. Layout builds paragraphs for the value, the placeholder and the optional icon and
 * stores them with the alignment in TextFieldState; draw and find_cursor_position read them from
 * there, so layout has to run first. The scroll is not stored but worked out from the caret and
 * the box width wherever it is needed, which keeps painting and hit testing in step.
 */
#include "app/ui/text_field.hpp"

#include <algorithm>
#include <cmath>

#include "qirt/core/text.hpp"

namespace qirt {

namespace {

using namespace std::chrono_literals;
constexpr auto kBlink = 500ms;

// The child layouts: the text box first, then the icon when there is one.
gui::Rectangle text_box(gui::Layout layout) { return layout.child(0).bounds(); }

}  // namespace

// ---- TextFieldState ----

void TextFieldState::focus_now(gui::ClockInstant now) {
  field_focus = FieldFocus{now, now, true};
  // The state does not hold the value, so its length is unknown here. SIZE_MAX lies past any end,
  // and the current value is passed to cursor.end when the place is needed.
  cursor.move_to(SIZE_MAX);
}

void TextFieldState::focus() { focus_now(gui::Clock::now()); }

// Reads the paragraphs as last built. An empty value yields the placeholder, so the caller cannot
// tell the two apart from the result.
std::string TextFieldState::text() const {
  if (value_paragraph.paragraph && !value_paragraph.paragraph->text().empty()) return value_paragraph.paragraph->text();
  if (placeholder_paragraph.paragraph) return placeholder_paragraph.paragraph->text();
  return {};
}

// ---- helpers ----

namespace field {

TextField make(std::string placeholder, std::string_view value) { return TextField(std::move(placeholder), value); }

// The caret shows in even half-second steps: at 300 ms (step 0) and 1200 ms (step 2), but not at
// 700 ms (step 1). A negative time counts as visible; without that test, -600 ms would give step
// -1 and hide the caret.
bool caret_visible(gui::ClockInstant since, gui::ClockInstant now) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - since);
  if (elapsed.count() < 0) return true;
  return (elapsed / kBlink) % 2 == 0;
}

// At 1200 ms the current step is 200 ms old, so the edge is 300 ms away. Exactly on an edge the
// answer is a full 500 ms; the wait is never zero, so redraws cannot follow each other without
// pause.
gui::ClockInstant next_blink_edge(gui::ClockInstant since, gui::ClockInstant now) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - since);
  const auto ms = std::max<int64_t>(0, elapsed.count());
  return now + std::chrono::milliseconds(kBlink.count() - ms % kBlink.count());
}

// Draw shifts the text of a focused field by this scroll, so it must be counted here too, or a
// click would land on a different character from the one under the pointer.
std::optional<std::size_t> find_cursor_position(float box_width, float box_height, const FieldValue& shown,
                                                const TextFieldState& state, float x) {
  float scroll = 0;
  if (state.field_focus)
    scroll = measure_cursor_and_scroll_offset(state.value_paragraph, box_width, state.cursor.end(shown),
                                              state.alignment)
                 .scroll;
  return grapheme_at(state.value_paragraph, box_height, shown.to_text(), scroll, x);
}

// Rebuilds only the value's paragraph, so the caret can be measured against changed text without a
// full layout.
void replace_value_paragraph(TextFieldState& state, float box_height, const FieldValue& shown, const gui::Font& font,
                             float size, gui::LineHeight line_height, gui::TextSystem& text) {
  build_run_paragraph(state.value_paragraph,
                      FieldTextSettings{shown.to_text(), font, size, gui::LineHeight::pixels(line_height.to_absolute(size)),
                                        box_height},
                      text);
}

}  // namespace field

// ---- TextField ----

TextField::TextField(std::string placeholder, std::string_view value)
    : placeholder_(std::move(placeholder)), value_(value) {}

gui::Node TextField::layout(gui::Tree& tree, gui::TextSystem& text, const gui::Limits& limits) {
  auto& st = tree.state_as<TextFieldState>();
  const gui::Font font = font_or(text);
  const float size = size_or(text);
  const float text_height = line_height_.to_absolute(size);
  const gui::LineHeight absolute = gui::LineHeight::pixels(text_height);

  const gui::Padding pad = padding_.fit(gui::Size{0, text_height}, limits.max());
  const gui::Limits inner = limits.width(width_).shrink(pad);
  const gui::Size box = inner.resolve(width_, gui::Length::shrink(), gui::Size{0, text_height});
  st.alignment = alignment_;

  field::build_run_paragraph(st.placeholder_paragraph, {placeholder_, font, size, absolute, box.height}, text);
  field::build_run_paragraph(st.value_paragraph, {shown().to_text(), font, size, absolute, box.height}, text);

  const gui::Size outer = box.expand(pad.horizontal(), pad.vertical());
  if (!icon_) {
    gui::Node child(box);
    child.move_to({pad.left, pad.top});
    return gui::Node(outer, {std::move(child)});
  }
  const float icon_size = icon_->size.value_or(text.default_size());
  gui::ParagraphSpec spec = gui::ParagraphSpec::plain(text::encode(icon_->code_point), icon_->font, icon_size);
  spec.bounds = {gui::kInfinity, text_height};
  spec.horizontal = gui::Alignment::Center;
  spec.vertical = gui::Alignment::Center;
  st.icon_paragraph.paragraph = text.cached(spec);
  const float icon_width = st.icon_paragraph.paragraph->min_width();
  // The icon takes its room from the text: a box 200 wide, an icon of 16 and spacing of 4 leave
  // 180. On the left the text starts 20 in; on the right the icon starts 184 in. In a box too
  // narrow the text width stops at zero.
  gui::Node text_node(gui::Size{std::max(0.f, box.width - icon_width - icon_->spacing), box.height});
  gui::Node icon_node(gui::Size{icon_width, text_height});
  if (icon_->side == FieldIcon::Side::Left) {
    icon_node.move_to({pad.left, pad.top});
    text_node.move_to({pad.left + icon_width + icon_->spacing, pad.top});
  } else {
    text_node.move_to({pad.left, pad.top});
    icon_node.move_to({pad.left + box.width - icon_width, pad.top});
  }
  return gui::Node(outer, {std::move(text_node), std::move(icon_node)});
}

void TextField::draw(const gui::Tree& tree, gui::WidgetRenderer& renderer, const gui::Theme& theme, const gui::TextStyle&,
                     gui::Layout layout, gui::Cursor, const gui::Rectangle&) const {
  const auto& st = tree.state_as<TextFieldState>();
  const FieldValue value = shown();
  const FieldStatus status = last_status_.value_or(FieldStatus{FieldStatus::Kind::Disabled, false});
  const gui::TextInputStyle style = class_ ? class_(theme, status) : gui::default_text_input(theme, status);
  const gui::Rectangle bounds = layout.bounds();
  renderer.fill_quad(gui::Quad{bounds, style.border, {}}, style.background);

  if (icon_ && layout.child_count() > 1 && st.icon_paragraph.paragraph) {
    const gui::Rectangle icon_box = layout.child(1).bounds();
    const auto& p = *st.icon_paragraph.paragraph;
    renderer.fill_paragraph(p, {icon_box.x + p.box_offset_x(icon_box.width), icon_box.y}, style.icon, icon_box);
  }

  const gui::Rectangle box = text_box(layout);
  const float text_height = box.height;
  const float value_offset =
      st.value_paragraph.paragraph
          ? field::alignment_offset(box.width, st.value_paragraph.paragraph->min_width(), st.alignment)
          : 0;
  std::optional<gui::Quad> mark;  // the caret or the selection
  gui::Color mark_color = style.value;
  float scroll = 0;
  // Without window focus there is neither mark nor scroll, so long text is drawn from its aligned
  // start.
  if (st.field_focus && st.field_focus->is_window_focused) {
    if (auto sel = st.cursor.selection(value)) {
      const auto left = field::measure_cursor_and_scroll_offset(st.value_paragraph, box.width, sel->first, st.alignment);
      const auto right =
          field::measure_cursor_and_scroll_offset(st.value_paragraph, box.width, sel->second, st.alignment);
      const bool moving_forward = st.cursor.end(value) >= st.cursor.start(value);
      // The scroll follows the moving end of the selection, the same end find_cursor_position
      // uses: selecting from 2 to 8 keeps 8 in view, from 8 back to 2 keeps 2.
      scroll = moving_forward ? right.scroll : left.scroll;
      mark = gui::Quad{{box.x + left.x, box.y, right.x - left.x, text_height}, {}, {}};
      mark_color = style.selection;
    } else {
      const auto caret =
          field::measure_cursor_and_scroll_offset(st.value_paragraph, box.width, st.cursor.end(value), st.alignment);
      // Set even in the hidden half of the blink; otherwise scrolled text would jump each time the
      // caret vanished.
      scroll = caret.scroll;
      if (on_input_ && field::caret_visible(st.field_focus->updated_at, st.field_focus->now))
        mark = gui::Quad{{std::floor(box.x + caret.x), box.y, 1.0f, text_height}, {}, {}};
    }
  }

  // Text being composed hides the placeholder though the value is still empty.
  const bool show_value = !value.is_empty() || (st.preedit && !st.preedit->content.empty());
  const FieldParagraph& shown_paragraph = show_value ? st.value_paragraph : st.placeholder_paragraph;
  renderer.push_clip(box);
  if (mark) {
    // The mark was measured along the value's paragraph, so it needs the same shift as the text
    // below: right by the alignment offset, back by the scroll.
    mark->bounds = mark->bounds.translate({value_offset - scroll, 0});
    // A caret at the box's right edge (the end of a right-aligned text, an empty
    // right-aligned field) would fall just outside the clip: keep its pixel inside.
    if (mark_color == style.value && mark->bounds.width == 1.0f)
      mark->bounds.x = std::max(box.x, std::min(mark->bounds.x, std::floor(box.right()) - 1));
    renderer.fill_quad(*mark, mark_color);
  }
  if (shown_paragraph.paragraph) {
    const auto& p = *shown_paragraph.paragraph;
    const float offset = field::alignment_offset(box.width, p.min_width(), st.alignment);
    renderer.fill_paragraph(p, {box.x + offset - scroll, box.y + (text_height - p.min_height()) / 2},
                            value.is_empty() ? style.placeholder : style.value, box);
  }
  renderer.pop_clip();
}

// Losing the input callback also drops a paste in progress, which would otherwise remain in the
// state kept by the tree.
void TextField::diff(gui::Tree& tree) {
  if (!on_input_) tree.state_as<TextFieldState>().is_pasting.reset();
}

void TextField::operate(gui::Tree& tree, gui::Layout, gui::TextSystem&, gui::Operation& operation) {
  auto& st = tree.state_as<TextFieldState>();
  operation.focusable(st, id_ ? &*id_ : nullptr);
  operation.text_input(st, id_ ? &*id_ : nullptr);
}

gui::Interaction TextField::mouse_interaction(const gui::Tree&, gui::Layout layout, gui::Cursor cursor,
                                              const gui::Rectangle&) const {
  if (!cursor.is_over(layout.bounds())) return gui::Interaction::None;
  return on_input_ ? gui::Interaction::Text : gui::Interaction::Idle;
}

// The callback test comes first, so a field without one reports Disabled even while it holds the
// focus.
FieldStatus TextField::status(const TextFieldState& st, gui::Layout layout, gui::Cursor cursor) const {
  const bool hovered = cursor.is_over(layout.bounds());
  if (!on_input_) return {FieldStatus::Kind::Disabled, false};
  if (st.field_focus) return {FieldStatus::Kind::Focused, hovered};
  if (hovered) return {FieldStatus::Kind::Hovered, false};
  return {FieldStatus::Kind::Active, false};
}

}  // namespace qirt
