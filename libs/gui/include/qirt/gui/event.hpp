#pragma once
// Events the runtime feeds to widgets, and the status an update returns.

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "qirt/gui/geometry.hpp"

namespace qirt::gui {

enum class EventStatus : uint8_t { Ignored, Captured };
inline EventStatus merge(EventStatus a, EventStatus b) { return a == EventStatus::Captured || b == EventStatus::Captured ? EventStatus::Captured : EventStatus::Ignored; }

struct Modifiers {
  bool shift = false, control = false, alt = false, logo = false;
  bool altgr = false;  // its own modifier: AltGr is never Ctrl+Alt
  bool operator==(const Modifiers&) const = default;
  bool any() const { return shift || control || alt || logo || altgr; }
  // As flags: shift 4, control 32, alt 256, logo 2048, AltGr 65536.
  static constexpr uint32_t kShift = 4, kControl = 32, kAlt = 256, kLogo = 2048, kAltGr = 65536;
  uint32_t bits() const {
    return (shift ? kShift : 0u) | (control ? kControl : 0u) | (alt ? kAlt : 0u) | (logo ? kLogo : 0u) |
           (altgr ? kAltGr : 0u);
  }
  static Modifiers from_bits(uint32_t b) {
    return {(b & kShift) != 0, (b & kControl) != 0, (b & kAlt) != 0, (b & kLogo) != 0, (b & kAltGr) != 0};
  }
};

enum class NamedKey : uint8_t {
  Enter, Tab, Escape, Backspace, Delete, Insert,
  ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Home, End, PageUp, PageDown, Space,
  Shift, Control, Alt, Super, AltGraph, CapsLock,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// A logical key: unidentified, a named key, or the character text it stands for.
struct Key {
  std::variant<std::monostate, NamedKey, std::string> value;
  bool operator==(const Key&) const = default;
  static Key named(NamedKey k) { return {k}; }
  static Key character(std::string c) { return {std::move(c)}; }
  static Key unidentified() { return {}; }
  bool is(NamedKey k) const { return std::holds_alternative<NamedKey>(value) && std::get<NamedKey>(value) == k; }
  const std::string* as_character() const { return std::get_if<std::string>(&value); }
};

struct KeyPressed {
  Key key;
  std::optional<char> latin;  // the US-layout character at the key's physical position
  Modifiers modifiers;
  std::optional<std::string> text;
  bool repeat = false;
  bool operator==(const KeyPressed&) const = default;
};
struct KeyReleased {
  Key key;
  std::optional<char> latin;
  Modifiers modifiers;
  bool operator==(const KeyReleased&) const = default;
};
struct ModifiersChanged {
  Modifiers modifiers;
  bool operator==(const ModifiersChanged&) const = default;
};

enum class MouseButton : uint8_t { Left, Right, Middle, Back, Forward };

struct CursorMoved { Point position; bool operator==(const CursorMoved&) const = default; };
struct CursorEntered { bool operator==(const CursorEntered&) const = default; };
struct CursorLeft { bool operator==(const CursorLeft&) const = default; };
struct ButtonPressed { MouseButton button = MouseButton::Left; bool operator==(const ButtonPressed&) const = default; };
struct ButtonReleased { MouseButton button = MouseButton::Left; bool operator==(const ButtonReleased&) const = default; };
// Lines for discrete wheel steps, pixels for smooth scrolling; y > 0 away from
// the user, x > 0 to the left; the modifiers held (Shift turns a wheel sideways).
struct WheelScrolled {
  enum class Unit : uint8_t { Lines, Pixels } unit = Unit::Lines;
  float x = 0, y = 0;
  Modifiers modifiers{};
  bool operator==(const WheelScrolled&) const = default;
};

struct WindowFocused { bool operator==(const WindowFocused&) const = default; };
struct WindowUnfocused { bool operator==(const WindowUnfocused&) const = default; };
struct WindowResized { Size size; bool operator==(const WindowResized&) const = default; };
struct RedrawRequested { ClockInstant now; bool operator==(const RedrawRequested&) const = default; };
struct CloseRequested { uint64_t window = 0; bool operator==(const CloseRequested&) const = default; };
struct AppearanceChanged { bool light = true; bool operator==(const AppearanceChanged&) const = default; };

struct ImeOpened { bool operator==(const ImeOpened&) const = default; };
struct ImePreedit {
  std::string content;
  std::optional<std::pair<size_t, size_t>> selection;  // byte range in content
  bool operator==(const ImePreedit&) const = default;
};
struct ImeCommit { std::string text; bool operator==(const ImeCommit&) const = default; };
struct ImeClosed { bool operator==(const ImeClosed&) const = default; };

using Event = std::variant<KeyPressed, KeyReleased, ModifiersChanged,
                           CursorMoved, CursorEntered, CursorLeft, ButtonPressed, ButtonReleased, WheelScrolled,
                           WindowFocused, WindowUnfocused, WindowResized, RedrawRequested, CloseRequested,
                           AppearanceChanged, ImeOpened, ImePreedit, ImeCommit, ImeClosed>;

// What an event is about, so that a widget can say which events it reads and
// an event goes down only the subtrees where some widget reads its kind.
enum class EventKind : uint8_t { Pointer, Wheel, Keyboard, InputMethod, Frame, Window };
EventKind kind_of(const Event& event);

// A set of event kinds: those a widget, or some widget of a subtree, reads.
struct EventKinds {
  uint8_t bits = 0;
  bool operator==(const EventKinds&) const = default;

  static constexpr EventKinds none() { return {}; }
  static constexpr EventKinds all() { return {0x3f}; }
  static constexpr EventKinds of(std::initializer_list<EventKind> kinds) {
    EventKinds k;
    for (EventKind e : kinds) k.bits = static_cast<uint8_t>(k.bits | (1u << static_cast<unsigned>(e)));
    return k;
  }
  constexpr bool has(EventKind e) const { return (bits >> static_cast<unsigned>(e)) & 1u; }
  bool has(const Event& event) const { return has(kind_of(event)); }
  constexpr EventKinds operator|(EventKinds o) const { return {static_cast<uint8_t>(bits | o.bits)}; }
  EventKinds& operator|=(EventKinds o) { return *this = *this | o; }
};
std::ostream& operator<<(std::ostream& out, EventKind kind);
std::ostream& operator<<(std::ostream& out, EventKinds kinds);

inline bool is_keyboard(const Event& e) { return e.index() <= 2; }
inline bool is_mouse(const Event& e) { return e.index() >= 3 && e.index() <= 8; }
inline bool is_window(const Event& e) { return e.index() >= 9 && e.index() <= 14; }
inline bool is_input_method(const Event& e) { return e.index() >= 15; }

}  // namespace qirt::gui
