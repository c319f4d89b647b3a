/*
 * Lays out, draws and handles events for a multi-line text area over a shared editor content.
 * Layout measures the content and stores the font and size that draw reuses. Update turns input
 * into editor actions for the edit callback; a key press first becomes an AreaBinding, which
 * perform_binding carries out. Focus, click, scroll and input method state live in the widget tree
 * as TextAreaState. Draw relies on update having seen the redraw event, which records the status
 * and the time that decide the look and the caret's blink phase.
 */
#include "app/ui/text_area.hpp"

#include <cmath>

#include "app/ui/text_field.hpp"
#include "qirt/core/text.hpp"

namespace qirt {

namespace {

// Laid-out heights at or beyond this mean the content has no bounded height.
constexpr float kUnboundedHeight = 2147483648.0f;

bool caret_shows(const AreaFocus& f, gui::ClockInstant now) {
  return f.is_window_focused && field::caret_visible(f.updated_at, now);
}

}  // namespace

// Holds references to the arguments of one update call, so it must not outlive that call.
struct TextArea::Context {
  gui::Layout layout;
  gui::Cursor cursor;
  gui::TextSystem& text;
  gui::Clipboard& clipboard;
  gui::Shell& shell;
};

namespace area {

// Positive wheel.y gives negative lines. In line units one notch counts four lines and any
// movement at least one: y = 1 gives -4, y = 0.1 gives -1 rather than -0.4. Otherwise y is divided
// by four and the fraction waits in partial: two events of y = -10 add 2.5 each, so the first
// returns 2 and keeps 0.5, the second returns 3 and keeps 0.
int wheel_lines(const gui::WheelScrolled& wheel, float& partial) {
  float amount = 0;
  if (wheel.unit == gui::WheelScrolled::Unit::Lines) {
    if (wheel.y != 0) amount = -std::max(std::abs(wheel.y) * 4, 1.f) * (wheel.y > 0 ? 1.f : -1.f);
  } else {
    amount = -wheel.y / 4;
  }
  // Leaves before partial is touched: an infinity or NaN added to it would spoil every later
  // event.
  if (!std::isfinite(amount)) return 0;
  partial += amount;
  const float whole = std::trunc(partial);
  partial -= whole;
  // Clamped while still a float, because converting a float outside int's range is undefined.
  // Lines cut off by the clamp are dropped, as partial holds only the fraction.
  return static_cast<int>(std::clamp(whole, -1e6f, 1e6f));
}

}  // namespace area

gui::Node TextArea::layout(gui::Tree& tree, gui::TextSystem& text, const gui::Limits& limits) {
  auto& st = tree.state_as<TextAreaState>();
  used_font_ = font_.value_or(text.default_font());
  used_size_ = size_.value_or(text.default_size());

  const gui::Limits l = limits.width(width_);
  const float width = l.resolve(width_, gui::Length::shrink(), {}).width;
  // The minimum wins over both the maximum and the space on offer: minimum 100 with maximum 80
  // gives 100.
  const float bound = std::max(min_height_, std::min(max_height_, l.max().height));
  const gui::Size box{std::max(0.f, width - padding_.horizontal()), std::max(0.f, bound - padding_.vertical())};

  if (st.highlighter->format() != format_) st.highlighter = std::make_shared<area::RunHighlighter>(format_);
  content_->highlight(*st.highlighter, st.highlighter.get());

  const gui::EditorLayoutSettings settings{box, used_font_, used_size_, line_height_, wrapping_};
  // The text system's version is part of the key, so a change there forces a new layout even when
  // the settings are the same. On the first pass laid_out_with is empty, which compares unequal,
  // so the content is laid out then too.
  const auto inputs = std::pair{settings, text.version()};
  if (st.laid_out_with != inputs) {
    content_->layout(text, settings);
    st.laid_out_with = inputs;
    ++st.relayouts;
  }

  float height = 0;
  if (height_.kind == gui::Length::Kind::Shrink) {
    // Reads the laid-out height, so the layout above has to come first. The limits apply to the
    // text and the padding is added after: text 18 high with a minimum of 40 and padding of 5 on
    // each side makes 50.
    const float text_height = std::clamp(content_->height(), min_height_, std::max(min_height_, bound));
    height = text_height + padding_.vertical();
  } else {
    height = limits.height(height_).resolve(width_, height_, {}).height;
  }
  return gui::Node(gui::Size{width, height});
}

void TextArea::draw(const gui::Tree& tree, gui::WidgetRenderer& renderer, const gui::Theme& theme,
                    const gui::TextStyle&, gui::Layout layout, gui::Cursor, const gui::Rectangle&) const {
  const auto& st = tree.state_as<TextAreaState>();
  // Empty until update has seen a redraw event, and for good in a read-only area, where update
  // returns at once; the default status serves then.
  const TextAreaStatus status = last_status_.value_or(TextAreaStatus{});
  const gui::TextEditorStyle style = style_ ? style_(theme, status) : gui::default_text_editor(theme, status);
  const gui::Rectangle bounds = layout.bounds();
  renderer.fill_quad(gui::Quad{bounds, style.border, {}}, style.background);

  const gui::Rectangle box = text_box(layout);
  if (content_->is_empty() && placeholder_) {
    if (auto text = gui::TextSystem::current()) {
      gui::ParagraphSpec spec = gui::ParagraphSpec::plain(*placeholder_, used_font_, used_size_);
      spec.line_height = line_height_;
      spec.wrapping = wrapping_;
      spec.bounds = {box.width, gui::kInfinity};
      auto p = text->cached(spec);
      // Its block of lines at the right in a right-to-left area, from the left when wider than the box.
      const float x = right_to_left_ ? box.x + std::max(box.width - p->min_width(), 0.f) : box.x;
      renderer.fill_paragraph(*p, {x + p->box_offset_x(p->min_width()), box.y}, style.placeholder, box);
    }
  } else {
    content_->draw(renderer, box.position(), style.value, box);
  }

  if (!st.area_focus) return;
  // The geometry is relative to the text box: a point is the caret, a list of rectangles the
  // selection. The selection is drawn even while the window lacks focus; the caret is not.
  const auto geometry = area::selection_geometry(*content_, right_to_left_);
  if (const auto* caret = std::get_if<gui::Point>(&geometry)) {
    if (!caret_shows(*st.area_focus, st.area_focus->last_redraw)) return;
    const gui::Rectangle bar{box.x + caret->x, box.y + caret->y, 1.0f, line_height_px(used_size_)};
    if (auto cut = bar.intersection(box)) renderer.fill_quad(gui::Quad{*cut, {}, {}}, style.value);
  } else {
    for (const auto& r : std::get<std::vector<gui::Rectangle>>(geometry))
      if (auto cut = r.translate({box.x, box.y}).intersection(box))
        renderer.fill_quad(gui::Quad{*cut, {}, {}}, style.selection);
  }
}

void TextArea::operate(gui::Tree& tree, gui::Layout, gui::TextSystem&, gui::Operation& operation) {
  operation.focusable(tree.state_as<TextAreaState>(), id_ ? &*id_ : nullptr);
}

gui::Interaction TextArea::mouse_interaction(const gui::Tree&, gui::Layout layout, gui::Cursor cursor,
                                             const gui::Rectangle&) const {
  if (!cursor.is_over(layout.bounds())) return gui::Interaction::None;
  return on_edit_ ? gui::Interaction::Text : gui::Interaction::NotAllowed;
}

TextAreaStatus TextArea::status(const TextAreaState& st, gui::Layout layout, gui::Cursor cursor) const {
  const bool hovered = cursor.is_over(layout.bounds());
  if (st.area_focus) return {TextAreaStatus::Kind::Focused, hovered};
  if (hovered) return {TextAreaStatus::Kind::Hovered, false};
  return {TextAreaStatus::Kind::Active, false};
}

// The order of the tests decides what a key means. Control shortcuts come first, and an unmatched
// one falls through, so Ctrl+Enter is still Enter. Named keys come before text because their text
// may be a control character, which the text branch would drop. A null result leaves the key
// unhandled.
std::optional<AreaBinding> TextArea::default_binding(const gui::KeyPressed& key) const {
  using K = AreaBinding::Kind;
  const gui::Modifiers m = key.modifiers;
  if (m.control) {
    const auto letter = field::shortcut_letter(key);
    if (letter == U'a') return AreaBinding::of(K::SelectAll);
    if (letter == U'c') return AreaBinding::of(K::Copy);
    if (letter == U'x') return AreaBinding::of(K::Cut);
    if (letter == U'v' && !m.alt) return AreaBinding::of(K::Paste);
  }
  if (key.key.is(gui::NamedKey::Enter)) return AreaBinding::of(K::Enter);
  if (key.key.is(gui::NamedKey::Backspace)) return AreaBinding::of(K::Backspace);
  // A Delete key that carries printable text, such as a keypad key giving a full stop, fails this
  // test and types its text below. In the same way a navigation key with text types it and does
  // not reach the table of motions.
  if (key.key.is(gui::NamedKey::Delete) && (!key.text || key.text->empty() || *key.text == "\x7f"))
    return AreaBinding::of(K::Delete);
  if (key.key.is(gui::NamedKey::Escape)) return AreaBinding::of(K::Unfocus);
  if (key.text && !key.text->empty()) {
    // Every character that is not a control character, in order.
    std::vector<AreaBinding> inserts;
    for (std::size_t at = 0; at < key.text->size();) {
      const char32_t c = text::decode(*key.text, at);
      if (!text::is_control_char(c)) inserts.push_back(AreaBinding::insert(c));
    }
    if (inserts.empty()) return std::nullopt;
    if (inserts.size() == 1) return inserts.front();
    return AreaBinding::in_sequence(std::move(inserts));
  }
  struct Nav {
    gui::NamedKey key;
    gui::Motion plain, with_ctrl;
  };
  static const Nav navs[] = {
      {gui::NamedKey::ArrowLeft, gui::Motion::Left, gui::Motion::WordLeft},
      {gui::NamedKey::ArrowRight, gui::Motion::Right, gui::Motion::WordRight},
      {gui::NamedKey::ArrowUp, gui::Motion::Up, gui::Motion::Up},
      {gui::NamedKey::ArrowDown, gui::Motion::Down, gui::Motion::Down},
      {gui::NamedKey::Home, gui::Motion::Home, gui::Motion::DocumentStart},
      {gui::NamedKey::End, gui::Motion::End, gui::Motion::DocumentEnd},
      {gui::NamedKey::PageUp, gui::Motion::PageUp, gui::Motion::PageUp},
      {gui::NamedKey::PageDown, gui::Motion::PageDown, gui::Motion::PageDown},
  };
  for (const Nav& n : navs)
    if (key.key.is(n.key)) {
      const gui::Motion motion = m.control ? n.with_ctrl : n.plain;
      return m.shift ? AreaBinding::select(motion) : AreaBinding::move(motion);
    }
  return std::nullopt;
}

// Requires on_edit_ to be set, since publish calls it; update ensures this by returning early
// without it. The content is only read here, and changes go out as actions. A plain Unfocus
// reports Ignored; the other kinds report Captured even with nothing to do, such as Copy without a
// selection.
gui::EventStatus TextArea::perform_binding(TextAreaState& st, const AreaBinding& b, Context& cx) {
  using K = AreaBinding::Kind;
  auto publish = [&](gui::EditorAction a) { cx.shell.publish_any(on_edit_(std::move(a))); };
  switch (b.kind) {
    case K::Unfocus:
      st.area_focus.reset();
      st.drag_click.reset();
      return gui::EventStatus::Ignored;
    case K::Copy:
      if (auto t = content_->selected_text()) cx.clipboard.write(*t);
      break;
    case K::Cut:
      // Without a selection nothing is cut: the character after the caret stays.
      if (auto t = content_->selected_text()) {
        cx.clipboard.write(*t);
        publish(gui::TextEdit{gui::edit::Delete{}});
      }
      break;
    case K::Paste:
      if (auto t = cx.clipboard.read(); t && !t->empty()) publish(gui::TextEdit{gui::edit::Paste{*t}});
      break;
    case K::Move: publish(gui::action::Move{b.motion}); break;
    case K::Select: publish(gui::action::Select{b.motion}); break;
    case K::SelectWord: publish(gui::action::SelectWord{}); break;
    case K::SelectLine: publish(gui::action::SelectLine{}); break;
    case K::SelectAll: publish(gui::action::SelectAll{}); break;
    case K::Insert: publish(gui::TextEdit{gui::edit::Insert{b.character}}); break;
    case K::Enter: publish(gui::TextEdit{gui::edit::Enter{}}); break;
    case K::Backspace: publish(gui::TextEdit{gui::edit::Backspace{}}); break;
    case K::Delete: publish(gui::TextEdit{gui::edit::Delete{}}); break;
    case K::Sequence:
      for (const auto& item : b.sequence) perform_binding(st, item, cx);
      break;
    case K::Custom: cx.shell.publish_any(b.custom); break;
  }
  // An Unfocus inside a sequence may have cleared the focus, hence the test. The new time restarts
  // the blink, so the caret is solid right after a key.
  if (st.area_focus) st.area_focus->updated_at = cx.shell.now();
  return gui::EventStatus::Captured;
}

gui::EventStatus TextArea::update(gui::Tree& tree, const gui::Event& event, gui::Layout layout, gui::Cursor cursor,
                                  gui::TextSystem& text, gui::Clipboard& clipboard, gui::Shell& shell,
                                  const gui::Rectangle&) {
  if (!on_edit_) return gui::EventStatus::Ignored;
  auto& st = tree.state_as<TextAreaState>();
  Context cx{layout, cursor, text, clipboard, shell};
  const gui::Rectangle bounds = layout.bounds();
  const gui::Rectangle box = text_box(layout);
  const gui::ClockInstant now = shell.now();
  auto relative = [&](gui::Point p) { return gui::Point{p.x - box.x, p.y - box.y}; };
  gui::EventStatus result = gui::EventStatus::Ignored;

  if (const auto* r = std::get_if<gui::RedrawRequested>(&event)) {
    if (st.area_focus && st.area_focus->is_window_focused) {
      st.area_focus->last_redraw = r->now;
      // Each redraw asks for the next one at the coming blink edge; without this the caret would
      // stop blinking.
      shell.request_redraw_at(field::next_blink_edge(st.area_focus->updated_at, r->now));
    } else {
      shell.request_input_method(gui::InputMethodRequest::disabled());  // loses to any enabled request
    }
  } else if (std::holds_alternative<gui::WindowFocused>(event)) {
    // The comma keeps both assignments under the if; splitting them without braces would write
    // through an empty optional when the area has no focus.
    if (st.area_focus) st.area_focus->is_window_focused = true, st.area_focus->updated_at = now;
  } else if (std::holds_alternative<gui::WindowUnfocused>(event)) {
    if (st.area_focus) st.area_focus->is_window_focused = false;
  } else if (const auto* press = std::get_if<gui::ButtonPressed>(&event)) {
    if (press->button == gui::MouseButton::Left) {
      if (const auto over = cursor.position_over(bounds)) {
        const gui::ClickKind kind = st.last_click.press(gui::MouseButton::Left, *over, now, shell.click_settings());
        st.focus_now(now);
        // Remembers the kind so that only a drag begun by a single click extends the selection;
        // moving after a double click leaves the selected word alone.
        st.drag_click = kind;
        if (kind == gui::ClickKind::Single) shell.publish_any(on_edit_(gui::action::Click{relative(*over)}));
        else if (kind == gui::ClickKind::Double) shell.publish_any(on_edit_(gui::action::SelectWord{}));
        else shell.publish_any(on_edit_(gui::action::SelectLine{}));
        result = gui::EventStatus::Captured;
      } else if (st.area_focus) {
        st.area_focus.reset();
        st.drag_click.reset();
      }
    }
  } else if (std::holds_alternative<gui::CursorMoved>(event)) {
    if (st.drag_click == gui::ClickKind::Single)
      if (const auto over = cursor.position_over(bounds)) {
        shell.publish_any(on_edit_(gui::action::Drag{relative(*over)}));
        result = gui::EventStatus::Captured;
      }
  } else if (const auto* release = std::get_if<gui::ButtonReleased>(&event)) {
    if (release->button == gui::MouseButton::Left) st.drag_click.reset();
  } else if (const auto* wheel = std::get_if<gui::WheelScrolled>(&event)) {
    // Content of unbounded height leaves the wheel event unclaimed. Otherwise the event is
    // captured even when it adds up to less than a line, as its fraction is already kept in
    // partial_scroll.
    if (cursor.is_over(bounds) && content_->height() < kUnboundedHeight) {
      if (const int lines = area::wheel_lines(*wheel, st.partial_scroll); lines != 0)
        shell.publish_any(on_edit_(gui::action::Scroll{lines}));
      result = gui::EventStatus::Captured;
    }
  } else if (const auto* key = std::get_if<gui::KeyPressed>(&event)) {
    if (st.area_focus) {
      // A custom key_binding_ replaces the defaults entirely: when it returns nothing,
      // default_binding is not tried.
      std::optional<AreaBinding> binding = key_binding_ ? key_binding_(*key) : default_binding(*key);
      if (binding) result = perform_binding(st, *binding, cx);
    }
  } else if (std::holds_alternative<gui::ImeOpened>(event)) {
    st.preedit = gui::Preedit{};
  } else if (const auto* p = std::get_if<gui::ImePreedit>(&event)) {
    st.preedit = gui::Preedit{p->content, p->selection, std::nullopt};
  } else if (const auto* c = std::get_if<gui::ImeCommit>(&event)) {
    if (st.area_focus) {
      shell.publish_any(on_edit_(gui::TextEdit{gui::edit::Paste{c->text}}));
      result = gui::EventStatus::Captured;
    }
  } else if (std::holds_alternative<gui::ImeClosed>(event)) {
    st.preedit.reset();
  }

  const TextAreaStatus now_status = status(st, layout, cursor);
  // A redraw records the status that draw will use. After other events a differing status, such as
  // hover gained, asks for a redraw; before the first redraw there is nothing to compare.
  if (std::holds_alternative<gui::RedrawRequested>(event)) last_status_ = now_status;
  else if (last_status_ && *last_status_ != now_status) shell.request_redraw();
  if (st.area_focus && st.area_focus->is_window_focused) {
    const auto geometry = area::selection_geometry(*content_, right_to_left_);
    gui::Point at{0, 0};
    if (const auto* caret = std::get_if<gui::Point>(&geometry)) at = *caret;
    else if (const auto& rects = std::get<std::vector<gui::Rectangle>>(geometry); !rects.empty())
      at = rects.front().position();
    auto request = gui::InputMethodRequest::enabled_at(
        {bounds.x + padding_.left + at.x, bounds.y + padding_.top + at.y, 1.0f, line_height_px(used_size_)});
    request.preedit = st.preedit;
    shell.request_input_method(request);
  }
  return result;
}

}  // namespace qirt
