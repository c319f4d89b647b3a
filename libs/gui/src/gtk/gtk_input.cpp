// The GTK host's keys, pointer and input method: GDK events become the
// toolkit's events.

#include "gtk_window.hpp"

namespace qirt::gui {
namespace {

// Keypad and left/right variants fold into one named key. std::nullopt tells logical_key to try
// the keyval as a character instead.
std::optional<NamedKey> named_key(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: return NamedKey::Enter;
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: case GDK_KEY_KP_Tab: return NamedKey::Tab;
    case GDK_KEY_Escape: return NamedKey::Escape;
    case GDK_KEY_BackSpace: return NamedKey::Backspace;
    case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return NamedKey::Delete;
    case GDK_KEY_Insert: case GDK_KEY_KP_Insert: return NamedKey::Insert;
    case GDK_KEY_Left: case GDK_KEY_KP_Left: return NamedKey::ArrowLeft;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: return NamedKey::ArrowRight;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: return NamedKey::ArrowUp;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: return NamedKey::ArrowDown;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: return NamedKey::Home;
    case GDK_KEY_End: case GDK_KEY_KP_End: return NamedKey::End;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: return NamedKey::PageUp;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: return NamedKey::PageDown;
    // Space counts as a named key here, yet key_press still gives it text, because the text is
    // taken from the keyval and not from the logical key.
    case GDK_KEY_space: case GDK_KEY_KP_Space: return NamedKey::Space;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return NamedKey::Shift;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return NamedKey::Control;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: return NamedKey::Alt;
    case GDK_KEY_Super_L: case GDK_KEY_Super_R: return NamedKey::Super;
    case GDK_KEY_ISO_Level3_Shift: case GDK_KEY_Mode_switch: return NamedKey::AltGraph;
    case GDK_KEY_Caps_Lock: return NamedKey::CapsLock;
    default: break;
  }
  // The arithmetic needs F1 to F12 to be consecutive in both enums: F5 is 4 past GDK_KEY_F1 and so
  // becomes NamedKey::F1 + 4. F13 and above fall through to std::nullopt.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + static_cast<int>(keyval - GDK_KEY_F1));
  return std::nullopt;
}


}  // namespace

namespace gtk_window {

// A button with no counterpart gives std::nullopt; handle_pointer then still reports the pointer's
// position but no press, and does not count the button as held.
std::optional<MouseButton> mouse_button(guint b) {
  switch (b) {
    case 1: return MouseButton::Left;
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    case 8: return MouseButton::Back;
    case 9: return MouseButton::Forward;
    default: return std::nullopt;
  }
}

Modifiers Host::modifiers(GdkModifierType state) const { return gtk_keys::modifiers(state, altgr_); }

// The order matters: modifiers are brought up to date first, then the program's
// before_input_method hook may claim a press, then the input method filters the event, and what is
// left goes out as a key event. Each path returns true, so on_event lets no key go on to GTK's own
// handling.
bool Host::handle_key(GdkEvent* event, bool pressed) {
  guint keyval = gdk_key_event_get_keyval(event);
  guint keycode = gdk_key_event_get_keycode(event);
  GdkModifierType state = gdk_event_get_modifier_state(event);
  // AltGr has no bit of its own among the state bits read here, so it is tracked from its key.
  // This must come before modifiers(state) below, which reads altgr_.
  if (keyval == GDK_KEY_ISO_Level3_Shift || keyval == GDK_KEY_Mode_switch) altgr_ = pressed;
  // The event's state is from before the key; a modifier key changes it.
  GdkModifierType mask = keyval == GDK_KEY_Shift_L || keyval == GDK_KEY_Shift_R       ? GDK_SHIFT_MASK
                         : keyval == GDK_KEY_Control_L || keyval == GDK_KEY_Control_R ? GDK_CONTROL_MASK
                         : keyval == GDK_KEY_Alt_L || keyval == GDK_KEY_Alt_R         ? GDK_ALT_MASK
                         : keyval == GDK_KEY_Super_L || keyval == GDK_KEY_Super_R     ? GDK_SUPER_MASK
                                                                                      : GdkModifierType(0);
  // Pressing Shift alone arrives with no shift bit, which is added here; releasing it arrives with
  // the bit still set, which is removed. Other keys have mask 0 and leave the state as it came.
  if (mask) state = pressed ? GdkModifierType(state | mask) : GdkModifierType(state & ~mask);
  // Sent only on a difference, and ahead of the key event, so the program knows the new modifiers
  // by the time it sees the key.
  if (Modifiers now = modifiers(state); now != last_modifiers_) {
    last_modifiers_ = now;
    dispatch(ModifiersChanged{now});
  }

  if (pressed && window_settings_.before_input_method) {
    // The repeat flag is looked up with count and not by inserting: if the hook declines the key,
    // the insert further down must still find it absent, or a first press would be reported as a
    // repeat.
    KeyPressed k = gtk_keys::key_press(keyval, keycode, state, altgr_, keys_down_.count(keycode) != 0, std::nullopt);
    if (window_settings_.before_input_method(k)) {
      keys_down_.insert(keycode);
      ahead_of_im_.insert(keycode);
      dispatch(k);
      return true;
    }
  }
  // erase returns 1 only when the hook took this key's press. For other keys it returns 0 and the
  // release goes on to the input method.
  if (!pressed && ahead_of_im_.erase(keycode)) {
    // The input method never saw the press; its release is the program's too.
    keys_down_.erase(keycode);
    dispatch(KeyReleased{gtk_keys::logical_key(keyval), us_latin_for_keycode(keycode), modifiers(state)});
    return true;
  }

  bool taken_by_im = false;
  // Emptied before filtering, so that text found here afterwards belongs to this event and not to
  // an earlier key.
  key_commit_.reset();
  if (ime_enabled_ && im_) {
    // Only a press has text of its own: a commit while a release is filtered is the input method's.
    filtering_ = pressed;
    taken_by_im = gtk_im_context_filter_keypress(im_, event);
    filtering_ = false;
  }
  if (!pressed) {
    // Forgotten even when the input method keeps the release to itself; otherwise the key's next
    // press would count as a repeat.
    keys_down_.erase(keycode);
    if (taken_by_im && !key_commit_) return true;
    dispatch(KeyReleased{gtk_keys::logical_key(keyval), us_latin_for_keycode(keycode), modifiers(state)});
    return true;
  }
  // insert reports false when the keycode is already held, which is how auto-repeat shows: several
  // presses with no release between them. It runs before the composing return below, so keys the
  // input method swallows are tracked as held too.
  bool repeat = !keys_down_.insert(keycode).second;
  if (taken_by_im && !key_commit_) return true;  // the input method is composing
  // A key the input method turned straight into text carries that text; with no commit, key_press
  // derives the text from the keyval.
  KeyPressed k = gtk_keys::key_press(keyval, keycode, state, altgr_, repeat, key_commit_);
  key_commit_.reset();
  frame_log_.key();
  dispatch(k);
  return true;
}

// Event positions count from the surface's corner, which can lie outside the window widget, for
// instance around its shadow. With an event at (30, 80) and a transform of (14, 12), the point in
// the window is (16, 68), which is then translated into the canvas. If that translation fails, the
// window's coordinates are used.
Point Host::area_point(GdkEvent* event) {
  double x = 0, y = 0;
  // Some events (wheel steps under X11) carry no position: the pointer is where it was.
  if (!gdk_event_get_position(event, &x, &y) || std::isnan(x) || std::isnan(y)) return last_point_;
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window_), &sx, &sy);
  double ax = 0, ay = 0;
  if (!gtk_widget_translate_coordinates(window_, area_, x - sx, y - sy, &ax, &ay)) ax = x - sx, ay = y - sy;
  return {static_cast<float>(ax), static_cast<float>(ay)};
}

// buttons_down_ and outside_ together decide when CursorLeft is sent: leaving with a button held
// is only noted, and reported once the last button is up.
void Host::handle_pointer(GdkEvent* event) {
  GdkEventType type = gdk_event_get_event_type(event);
  last_time_ = gdk_event_get_time(event);
  last_device_ = gdk_event_get_device(event);
  switch (type) {
    case GDK_MOTION_NOTIFY: {
      last_point_ = area_point(event);
      dispatch(CursorMoved{last_point_});
      break;
    }
    case GDK_BUTTON_PRESS: {
      guint b = gdk_button_event_get_button(event);
      last_button_ = b;
      last_point_ = area_point(event);
      // The position goes out before the press, so the program handles the button at the place
      // where it was pressed.
      dispatch(CursorMoved{last_point_});
      if (auto mb = mouse_button(b)) {
        buttons_down_.insert(b);
        dispatch(ButtonPressed{*mb});
      }
      break;
    }
    case GDK_BUTTON_RELEASE: {
      guint b = gdk_button_event_get_button(event);
      // A release whose press was not recorded erases nothing and is not reported.
      if (auto mb = mouse_button(b); mb && buttons_down_.erase(b)) dispatch(ButtonReleased{*mb});
      // This is the CursorLeft held back while the button was down.
      if (buttons_down_.empty() && outside_) dispatch(CursorLeft{});
      break;
    }
    case GDK_ENTER_NOTIFY:
      outside_ = false;
      dispatch(CursorEntered{});
      last_point_ = area_point(event);
      dispatch(CursorMoved{last_point_});
      break;
    case GDK_LEAVE_NOTIFY:
      outside_ = true;
      // While a button is held the pointer stays ours (an implicit grab).
      if (buttons_down_.empty()) dispatch(CursorLeft{});
      break;
    case GDK_SCROLL: {
      GdkScrollDirection dir = gdk_scroll_event_get_direction(event);
      WheelScrolled w;
      if (dir == GDK_SCROLL_SMOOTH) {
        double dx = 0, dy = 0;
        gdk_scroll_event_get_deltas(event, &dx, &dy);
        w.unit = gdk_scroll_event_get_unit(event) == GDK_SCROLL_UNIT_WHEEL ? WheelScrolled::Unit::Lines
                                                                           : WheelScrolled::Unit::Pixels;
        // GDK counts down and right as positive, the toolkit up and left. One wheel notch down, dy
        // = 1, becomes y = -1, the same as GDK_SCROLL_DOWN gives below.
        w.x = static_cast<float>(-dx), w.y = static_cast<float>(-dy);
      } else {
        w.unit = WheelScrolled::Unit::Lines;
        w.y = dir == GDK_SCROLL_UP ? 1.f : dir == GDK_SCROLL_DOWN ? -1.f : 0.f;
        w.x = dir == GDK_SCROLL_LEFT ? 1.f : dir == GDK_SCROLL_RIGHT ? -1.f : 0.f;
      }
      w.modifiers = modifiers(gdk_event_get_modifier_state(event));
      // A step with no movement on either axis is dropped.
      if (w.x != 0 || w.y != 0) dispatch(w);
      break;
    }
    case GDK_GRAB_BROKEN:
      // A lost grab releases what was held.
      for (guint b : std::set<guint>(buttons_down_))
        if (auto mb = mouse_button(b)) dispatch(ButtonReleased{*mb});
      // Once emptied, a late release of one of these buttons finds nothing to erase and is not
      // reported twice.
      buttons_down_.clear();
      break;
    default: break;
  }
}

// TRUE ends the event here; FALSE lets GTK go on with it. Enter, leave and broken-grab events are
// handled and still passed on.
gboolean Host::on_event(GtkEventControllerLegacy*, GdkEvent* event, gpointer self) {
  auto* h = static_cast<Host*>(self);
  if (!h->window_ || !h->runtime_) return FALSE;
  switch (gdk_event_get_event_type(event)) {
    case GDK_KEY_PRESS: return h->handle_key(event, true);
    case GDK_KEY_RELEASE: return h->handle_key(event, false);
    case GDK_MOTION_NOTIFY: case GDK_BUTTON_PRESS: case GDK_BUTTON_RELEASE: case GDK_SCROLL: {
      // Pointer events over the window's own decorations (title bar, resize edges) stay GTK's,
      // unless a button pressed on our area holds the pointer.
      if (h->buttons_down_.empty() && !h->over_area(h->area_point(event))) {
        // Moving from the canvas to the title bar stays within one surface, so the leave is made
        // up here, once per crossing; the block below makes up the matching enter.
        if (!h->outside_) {
          h->outside_ = true;
          h->dispatch(CursorLeft{});
        }
        return FALSE;
      }
      if (h->outside_ && h->buttons_down_.empty()) {
        h->outside_ = false;
        h->dispatch(CursorEntered{});
      }
      h->handle_pointer(event);
      return TRUE;
    }
    case GDK_ENTER_NOTIFY: case GDK_LEAVE_NOTIFY: case GDK_GRAB_BROKEN:
      h->handle_pointer(event);
      return FALSE;
    default: return FALSE;
  }
}

// Opening and closing act only on a change of ime_enabled_, so repeated requests just refresh the
// purpose and the caret. The flag changes at once, and handle_key follows it from the next key,
// while the program's event waits for a later turn of the main loop.
void Host::set_input_method(const InputMethodRequest& r) {
  if (!im_ || !area_) return;
  if (!r.enabled) {
    if (ime_enabled_) {
      gtk_im_context_focus_out(im_);
      gtk_im_context_reset(im_);
      gtk_im_context_set_client_widget(im_, nullptr);
      ime_enabled_ = false;
      after(Duration::zero(), [this] { dispatch(ImeClosed{}); });  // not inside the pass that asked
    }
    return;
  }
  if (!ime_enabled_) {
    gtk_im_context_set_client_widget(im_, area_);
    gtk_im_context_focus_in(im_);
    ime_enabled_ = true;
    after(Duration::zero(), [this] { dispatch(ImeOpened{}); });
  }
  g_object_set(im_, "input-purpose", r.purpose == InputMethodRequest::Purpose::Secure ? GTK_INPUT_PURPOSE_PASSWORD
                                                                                    : GTK_INPUT_PURPOSE_FREE_FORM,
               nullptr);
  // The rectangle is relative to area_, the client widget. Fractions are cut off, so a caret 0.5
  // wide would become 0 and is raised to 1.
  GdkRectangle caret{static_cast<int>(r.caret.x), static_cast<int>(r.caret.y), std::max(1, static_cast<int>(r.caret.width)),
                     std::max(1, static_cast<int>(r.caret.height))};
  gtk_im_context_set_cursor_location(im_, &caret);
}

}  // namespace gtk_window

namespace gtk_keys {

// Named keys win over characters. A keyval with no Unicode value gives 0, which fails the range
// test like the control characters do, and ends as unidentified; F13 is one such key.
Key logical_key(unsigned keyval) {
  if (auto named = named_key(keyval)) return Key::named(*named);
  if (gunichar c = gdk_keyval_to_unicode(keyval); c >= 0x20 && c != 0x7f) return Key::character(text::encode(c));
  return Key::unidentified();
}

Modifiers modifiers(unsigned state, bool altgr) {
  Modifiers m;
  m.shift = state & GDK_SHIFT_MASK;
  m.control = state & GDK_CONTROL_MASK;
  m.alt = state & GDK_ALT_MASK;
  m.logo = state & GDK_SUPER_MASK;
  m.altgr = altgr;
  // Without this, a character typed with AltGr would look like a Ctrl+Alt shortcut and key_press
  // would give it no text. Ctrl+Alt without AltGr stays as it is.
  if (altgr && m.control && m.alt) m.control = m.alt = false;  // AltGr reported as Ctrl+Alt
  return m;
}

KeyPressed key_press(unsigned keyval, unsigned keycode, unsigned state, bool altgr, bool repeat,
                     const std::optional<std::string>& committed) {
  KeyPressed k{logical_key(keyval), us_latin_for_keycode(keycode), modifiers(state, altgr), std::nullopt, repeat};
  // Committed text is used whatever modifiers are held. Otherwise Shift+A yields "A" from its
  // keyval, while Ctrl+A yields no text.
  if (committed) {
    k.text = committed;
  } else if (!k.modifiers.control && !k.modifiers.alt && !k.modifiers.logo) {
    // Shortcuts type nothing; control characters are no text.
    gunichar c = gdk_keyval_to_unicode(keyval);
    if (c >= 0x20 && c != 0x7f) k.text = text::encode(c);
  }
  return k;
}

}  // namespace gtk_keys

}  // namespace qirt::gui
