// How a text field answers the mouse, the keyboard, the window and the input method.
#include <cmath>

#include "app/ui/text_field.hpp"
#include "qirt/core/text.hpp"

namespace qirt {

// Turns mouse, keyboard, window and input method events into caret moves, selections and edits.
// Each call of update bundles its layout, cursor and borrowed toolkit services in a Context, which
// must not outlive that call, and passes it to one handler. The handlers share the TextFieldState
// kept in the tree and the widget's own value_. An edit goes through FieldEditor, reshapes the
// value paragraph and publishes the whole new text. Mouse hits and the input method's position are
// measured on that paragraph, so it has to match the value whenever an edit is finished.
struct TextField::Context {
  gui::Layout layout;
  gui::Cursor cursor;
  gui::TextSystem& text;
  gui::Clipboard& clipboard;
  gui::Shell& shell;

  gui::Rectangle box() const { return layout.child(0).bounds(); }
};

namespace field {

// Letters are folded to lower case, so Shift or Caps Lock does not hide a shortcut: 'V' gives 0x56
// - 0x41 + 0x61 = 0x76, 'v'. On an Urdu layout the key's own character lies in the Arabic block,
// above the 0x370 limit, so the physical key's letter decides and Ctrl+C still works.
std::optional<char32_t> shortcut_letter(const gui::KeyPressed& key) {
  if (const std::string* c = key.key.as_character(); c && !c->empty()) {
    std::size_t at = 0;
    const char32_t ch = text::decode(*c, at);
    if (ch < 0x370) return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch;
  }
  if (key.latin) {
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a huge
    // code point where char is signed.
    const auto ch = static_cast<char32_t>(static_cast<unsigned char>(*key.latin));
    return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch;
  }
  return std::nullopt;
}

}  // namespace field

namespace {

// Restarts the blink phase, so the caret is shown for the next 500 ms after a move or an edit
// instead of vanishing in mid-action. Without focus there is no phase and nothing happens.
void touch(TextFieldState& st, gui::ClockInstant now) {
  if (st.field_focus) st.field_focus->updated_at = now;
}

}  // namespace

gui::EventStatus TextField::update(gui::Tree& tree, const gui::Event& event, gui::Layout layout, gui::Cursor cursor,
                              gui::TextSystem& text, gui::Clipboard& clipboard, gui::Shell& shell,
                              const gui::Rectangle&) {
  auto& st = tree.state_as<TextFieldState>();
  Context cx{layout, cursor, text, clipboard, shell};
  gui::EventStatus result = gui::EventStatus::Ignored;
  if (gui::is_mouse(event)) {
    result = on_mouse(st, event, cx);
  } else if (const auto* key = std::get_if<gui::KeyPressed>(&event)) {
    // Modifiers are recorded even without focus, because a later Shift+click reads them from the
    // state and not from the mouse event.
    st.keyboard_modifiers = key->modifiers;
    if (st.field_focus) result = on_key(st, *key, cx);
  } else if (const auto* released = std::get_if<gui::KeyReleased>(&event)) {
    const std::string* c = released->key.as_character();
    // A focused field also captures the release of V, the second half of a paste. The release of
    // any key drops the held clipboard content, so the next Ctrl+V reads the clipboard afresh.
    if (st.field_focus && c && (*c == "v" || *c == "V")) result = gui::EventStatus::Captured;
    st.is_pasting.reset();
  } else if (const auto* m = std::get_if<gui::ModifiersChanged>(&event)) {
    st.keyboard_modifiers = m->modifiers;
  } else if (std::holds_alternative<gui::WindowFocused>(event)) {
    if (st.field_focus) {
      st.field_focus->is_window_focused = true;
      touch(st, shell.now());
      shell.request_redraw();
    }
  } else if (std::holds_alternative<gui::WindowUnfocused>(event)) {
    // The field keeps its focus while the window is inactive. The flag alone makes on_redraw
    // switch the input method off, and typing can resume when the window returns.
    if (st.field_focus) st.field_focus->is_window_focused = false;
  } else if (const auto* r = std::get_if<gui::RedrawRequested>(&event)) {
    on_redraw(st, r->now, cx);
  } else if (gui::is_input_method(event)) {
    result = on_input_method(st, event, cx);
  }

  // last_status_ holds the status at the latest redraw, not at the latest event. Comparing against
  // it requests a new frame when hover or focus differs from that redraw, and handlers need not do
  // so themselves for a status change.
  const FieldStatus now_status = status(st, layout, cursor);
  if (std::holds_alternative<gui::RedrawRequested>(event)) last_status_ = now_status;
  else if (last_status_ && *last_status_ != now_status) shell.request_redraw();
  return result;
}

// Works on shown(), so in secure mode positions are found on the bullets that were shaped, not on
// the hidden text. Redraws are requested here for cursor changes; a change of focus is picked up
// by the status check in update.
gui::EventStatus TextField::on_mouse(TextFieldState& st, const gui::Event& event, Context& cx) {
  const gui::Rectangle box = cx.box();
  const FieldValue value = shown();
  auto position_at = [&](gui::Point p) {
    // Uses the same alignment offset as on_redraw, so clicks and the caret agree. With box.x 20
    // and an offset of 100, a click at x 150 gives target 30; one at x 110 gives -10 and so
    // grapheme 0. Without a shaped paragraph the text width counts as 0.
    const float m = st.value_paragraph.paragraph ? st.value_paragraph.paragraph->min_width() : 0;
    const float target = p.x - box.x - field::alignment_offset(box.width, m, st.alignment);
    if (target <= 0) return std::size_t{0};
    return field::find_cursor_position(box.width, box.height, value, st, target).value_or(0);
  };

  if (const auto* press = std::get_if<gui::ButtonPressed>(&event)) {
    if (press->button != gui::MouseButton::Left) return gui::EventStatus::Ignored;
    // The test covers the whole widget, not just the text box, so a press on the padding or the
    // icon focuses the field too. A press elsewhere drops the focus and is reported as ignored.
    const auto over = cx.cursor.position_over(cx.layout.bounds());
    if (!over) {
      st.field_focus.reset();
      return gui::EventStatus::Ignored;
    }
    st.field_focus = FieldFocus{cx.shell.now(), cx.shell.now(), true};
    const FieldCursor before = st.cursor;
    switch (st.last_click.press(gui::MouseButton::Left, *over, cx.shell.now(), cx.shell.click_settings())) {
      case gui::ClickKind::Single: {
        const std::size_t p = position_at(*over);
        // Shift+click keeps the cursor's start and moves the other end to the click; a plain click
        // collapses both to p. Either way a drag begins, and later moves extend from that start.
        if (st.keyboard_modifiers.shift) st.cursor.select_range(st.cursor.start(value), p);
        else st.cursor.move_to(p);
        st.is_dragging = FieldDrag{FieldDrag::Kind::Select, 0};
        break;
      }
      case gui::ClickKind::Double:
        // In secure mode a double click takes the entire value, so the selection does not reveal
        // where a word begins or ends. No drag follows, since it would shrink the selection again.
        if (is_secure_) {
          st.cursor.select_all(value);
          st.is_dragging.reset();
        } else {
          const std::size_t p = position_at(*over);
          st.cursor.select_range(value.previous_start_of_word(p), value.next_end_of_word(p));
          st.is_dragging = FieldDrag{FieldDrag::Kind::SelectWords, p};
        }
        break;
      case gui::ClickKind::Triple:
        st.cursor.select_all(value);
        st.is_dragging.reset();
        break;
    }
    if (st.cursor != before) cx.shell.request_redraw();
    return gui::EventStatus::Captured;
  }
  if (std::holds_alternative<gui::CursorMoved>(event)) {
    // Reads the plain position, without a bounds test, so a drag goes on when the pointer leaves
    // the field.
    const auto at = cx.cursor.position();
    if (!st.is_dragging || !at) return gui::EventStatus::Ignored;
    const std::size_t p = position_at(*at);
    const FieldCursor before = st.cursor;
    if (st.is_dragging->kind == FieldDrag::Kind::Select) {
      st.cursor.select_range(st.cursor.start(value), p);
    } else {
      const std::size_t a = st.is_dragging->anchor;
      // The double-clicked word stays selected in both directions because the range runs from the
      // word at the smaller index to the word at the larger. With anchor 5, dragging to 1 selects
      // previous_start_of_word(1) to next_end_of_word(5); dragging to 9 selects
      // previous_start_of_word(5) to next_end_of_word(9).
      if (p < a) st.cursor.select_range(value.previous_start_of_word(p), value.next_end_of_word(a));
      else st.cursor.select_range(value.previous_start_of_word(a), value.next_end_of_word(p));
    }
    touch(st, cx.shell.now());
    if (st.cursor != before) cx.shell.request_redraw();
    return gui::EventStatus::Captured;
  }
  if (const auto* release = std::get_if<gui::ButtonReleased>(&event)) {
    if (release->button == gui::MouseButton::Left) st.is_dragging.reset();
  }
  return gui::EventStatus::Ignored;
}

// Tries shortcuts, then text, then named keys, and the first match ends the search. update calls
// this with focus held and the modifiers already stored.
gui::EventStatus TextField::on_key(TextFieldState& st, const gui::KeyPressed& key, Context& cx) {
  const gui::Modifiers mods = st.keyboard_modifiers;
  const gui::ClockInstant now = cx.shell.now();
  // Callers must have checked on_input_ first, since calling an empty std::function throws. The
  // paragraph is rebuilt at once, so an event that arrives before the next layout is measured on
  // the new text. A paste handler receives the whole value too, not just the pasted piece.
  auto edited = [&](bool pasted) {
    field::replace_value_paragraph(st, cx.box().height, shown(), font_or(cx.text), size_or(cx.text), line_height_,
                                   cx.text);
    touch(st, now);
    if (pasted && on_paste_) cx.shell.publish_any(on_paste_(value_.to_text()));
    else cx.shell.publish_any(on_input_(value_.to_text()));
    return gui::EventStatus::Captured;
  };
  // Reports whether there was a selection; without one the clipboard keeps its content.
  auto copy_selection = [&] {
    if (auto sel = st.cursor.selection(value_)) {
      cx.clipboard.write(value_.select(sel->first, sel->second).to_text());
      return true;
    }
    return false;
  };

  // 1. Shortcuts by letter.
  if (mods.control) {
    const auto letter = field::shortcut_letter(key);
    if (letter == U'a') {
      const FieldCursor before = st.cursor;
      st.cursor.select_all(value_);
      if (st.cursor != before) {
        touch(st, now);
        cx.shell.request_redraw();
      }
      return gui::EventStatus::Captured;
    }
    // In secure mode copy and cut are not handled here, so the hidden text does not reach the
    // clipboard.
    if (letter == U'c' && !is_secure_) {
      copy_selection();
      return gui::EventStatus::Captured;
    }
    if (letter == U'x' && !is_secure_) {
      if (!on_input_) return gui::EventStatus::Ignored;
      // Without a selection nothing is cut: the grapheme after the caret stays.
      if (!copy_selection()) return gui::EventStatus::Captured;
      FieldEditor(value_, st.cursor).erase();
      return edited(false);
    }
    // Ctrl+Alt+V is left to the text step, because Windows reports AltGr as Ctrl+Alt and the
    // combination may type a character.
    if (letter == U'v' && !mods.alt) {
      if (!on_input_) return gui::EventStatus::Ignored;
      FieldValue content;
      // While the key is held, repeats paste the content kept from the first press instead of
      // reading the clipboard again.
      if (st.is_pasting) content = *st.is_pasting;
      else content = FieldValue(text::strip_control_chars(cx.clipboard.read().value_or("")));
      // A clipboard without text changes nothing (the selection stays).
      if (content.is_empty()) return gui::EventStatus::Captured;
      FieldEditor(value_, st.cursor).paste(content);
      st.is_pasting = content;
      return edited(true);
    }
  }

  // 2. Text: every character that is not a control character, in order.
  if (key.text && !key.text->empty()) {
    if (!on_input_) return gui::EventStatus::Ignored;
    st.is_pasting.reset();
    bool inserted = false;
    for (std::size_t at = 0; at < key.text->size();) {
      const char32_t c = text::decode(*key.text, at);
      // Keys such as Enter or Backspace may carry a control character as their text. Skipping it
      // leaves inserted false, and the key goes on to on_named_key.
      if (text::is_control_char(c)) continue;
      FieldEditor(value_, st.cursor).insert(c);
      inserted = true;
    }
    if (inserted) return edited(false);
  }

  // 3. Named keys.
  return on_named_key(st, key, cx);
}

gui::EventStatus TextField::on_named_key(TextFieldState& st, const gui::KeyPressed& key, Context& cx) {
  const gui::Modifiers mods = st.keyboard_modifiers;
  const gui::ClockInstant now = cx.shell.now();
  const std::size_t n = value_.length();
  gui::Key k = key.key;
  // Swapping the key once, before the branches, makes the plain, Shift and Ctrl forms below all
  // follow the right-aligned direction.
  if (alignment_ == FieldAlignment::Right) {
    if (k.is(gui::NamedKey::ArrowLeft)) k = gui::Key::named(gui::NamedKey::ArrowRight);
    else if (k.is(gui::NamedKey::ArrowRight)) k = gui::Key::named(gui::NamedKey::ArrowLeft);
  }
  // A key that cannot move the caret, such as Home at the start, is still captured but causes no
  // redraw and leaves the blink alone.
  auto moved = [&](const FieldCursor& before) {
    if (st.cursor != before) {
      touch(st, now);
      cx.shell.request_redraw();
    }
    return gui::EventStatus::Captured;
  };
  auto edited = [&] {
    field::replace_value_paragraph(st, cx.box().height, shown(), font_or(cx.text), size_or(cx.text), line_height_,
                                   cx.text);
    touch(st, now);
    cx.shell.publish_any(on_input_(value_.to_text()));
    return gui::EventStatus::Captured;
  };
  const FieldCursor before = st.cursor;

  if (k.is(gui::NamedKey::Enter)) {
    if (!on_submit_) return gui::EventStatus::Ignored;
    cx.shell.publish_any(*on_submit_);
    return gui::EventStatus::Captured;
  }
  if (k.is(gui::NamedKey::ArrowLeft)) {
    // Ctrl steps by words, except in secure mode, where it jumps to the very start so that the
    // caret does not betray word boundaries. ArrowRight mirrors this with n, the value's length in
    // graphemes.
    if (!mods.control) mods.shift ? st.cursor.select_left(value_) : st.cursor.move_left(value_);
    else if (!is_secure_) mods.shift ? st.cursor.select_left_by_words(value_) : st.cursor.move_left_by_words(value_);
    else if (mods.shift) st.cursor.select_range(st.cursor.start(value_), 0);
    else st.cursor.move_to(0);
    return moved(before);
  }
  if (k.is(gui::NamedKey::ArrowRight)) {
    if (!mods.control) mods.shift ? st.cursor.select_right(value_) : st.cursor.move_right(value_);
    else if (!is_secure_) mods.shift ? st.cursor.select_right_by_words(value_) : st.cursor.move_right_by_words(value_);
    else if (mods.shift) st.cursor.select_range(st.cursor.start(value_), n);
    else st.cursor.move_to(n);
    return moved(before);
  }
  if (k.is(gui::NamedKey::Home)) {
    if (mods.shift) st.cursor.select_range(st.cursor.start(value_), 0);
    else st.cursor.move_to(0);
    return moved(before);
  }
  if (k.is(gui::NamedKey::End)) {
    if (mods.shift) st.cursor.select_range(st.cursor.start(value_), n);
    else st.cursor.move_to(n);
    return moved(before);
  }
  if (k.is(gui::NamedKey::Backspace)) {
    if (!on_input_) return gui::EventStatus::Ignored;
    // Ctrl first widens an empty selection, to the word on the left or in secure mode to
    // everything before the caret, and backspace then removes it. An existing selection is removed
    // as it stands, with or without Ctrl. Delete does the same towards the end.
    if (!st.cursor.selection(value_) && mods.control) {
      if (is_secure_) st.cursor.select_range(st.cursor.start(value_), 0);
      else st.cursor.select_left_by_words(value_);
    }
    FieldEditor(value_, st.cursor).backspace();
    return edited();
  }
  if (k.is(gui::NamedKey::Delete)) {
    if (!on_input_) return gui::EventStatus::Ignored;
    if (!st.cursor.selection(value_) && mods.control) {
      if (is_secure_) st.cursor.select_range(st.cursor.start(value_), n);
      else st.cursor.select_right_by_words(value_);
    }
    FieldEditor(value_, st.cursor).erase();
    return edited();
  }
  // Gives up the focus and the unfinished drag and paste, but leaves the value and the cursor as
  // they are.
  if (k.is(gui::NamedKey::Escape)) {
    st.field_focus.reset();
    st.is_dragging.reset();
    st.is_pasting.reset();
    st.keyboard_modifiers = {};
    return gui::EventStatus::Captured;
  }
  return gui::EventStatus::Ignored;
}

void TextField::on_redraw(TextFieldState& st, gui::ClockInstant now, Context& cx) {
  const FieldValue value = shown();
  if (!st.field_focus || !st.field_focus->is_window_focused) {
    cx.shell.request_input_method(gui::InputMethodRequest::disabled());
    return;
  }
  // The blink needs timed redraws just while there is a bare caret. With a phase begun at 0 ms and
  // now at 1200 ms, the next edge is at 1500 ms. With a selection no timer is set.
  if (!st.cursor.selection(value)) {
    st.field_focus->now = now;
    cx.shell.request_redraw_at(field::next_blink_edge(st.field_focus->updated_at, now));
  }
  // The input method opens beside the caret, or the smaller end of a selection.
  const gui::Rectangle box = cx.box();
  const auto sel = st.cursor.selection(value);
  const std::size_t index = sel ? sel->first : st.cursor.end(value);
  const auto caret = field::measure_cursor_and_scroll_offset(st.value_paragraph, box.width, index, st.alignment);
  const float m = st.value_paragraph.paragraph ? st.value_paragraph.paragraph->min_width() : 0;
  // Converts the caret from paragraph to window coordinates. With box.x 10, caret.x 42.6, scroll 8
  // and no alignment offset, x is floor(52.6) - 8 = 44. Secure fields announce their purpose to
  // the input method.
  gui::InputMethodRequest request = gui::InputMethodRequest::enabled_at(
      {std::floor(box.x + caret.x) - caret.scroll + field::alignment_offset(box.width, m, st.alignment), box.y, 1.0f,
       box.height},
      is_secure_ ? gui::InputMethodRequest::Purpose::Secure : gui::InputMethodRequest::Purpose::Normal);
  if (st.preedit) request.preedit = gui::Preedit{st.preedit->content, st.preedit->selection, st.preedit->size};
  cx.shell.request_input_method(request);
}

gui::EventStatus TextField::on_input_method(TextFieldState& st, const gui::Event& event, Context& cx) {
  if (std::holds_alternative<gui::ImeOpened>(event)) {
    st.preedit = FieldPreedit{};
    cx.shell.request_redraw();
  } else if (std::holds_alternative<gui::ImeClosed>(event)) {
    st.preedit.reset();
    cx.shell.request_redraw();
  } else if (const auto* p = std::get_if<gui::ImePreedit>(&event)) {
    if (st.field_focus) {
      // Composition text stays apart from value_ until a commit, so on_input_ does not see
      // unfinished input. on_redraw hands it back to the toolkit with the request.
      st.preedit = FieldPreedit{p->content, p->selection, size_};
      cx.shell.request_redraw();
    }
  } else if (const auto* c = std::get_if<gui::ImeCommit>(&event)) {
    if (!st.field_focus || !on_input_) return gui::EventStatus::Ignored;
    // A commit may carry line breaks or tabs; a one-line value takes none.
    FieldEditor(value_, st.cursor).paste(FieldValue(text::strip_control_chars(c->text)));
    touch(st, cx.shell.now());
    // Typed input ends a held paste, as in on_key, so a further Ctrl+V reads the clipboard again.
    st.is_pasting.reset();
    cx.shell.publish_any(on_input_(value_.to_text()));
    field::replace_value_paragraph(st, cx.box().height, shown(), font_or(cx.text), size_or(cx.text), line_height_,
                                   cx.text);
    return gui::EventStatus::Captured;
  }
  return gui::EventStatus::Ignored;
}

}  // namespace qirt
