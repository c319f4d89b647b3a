/*
 * Maps an event to its broad kind and prints kinds and sets of kinds. The kind is found by the
 * variant's index in a table, so the table must keep the order of the event types.
 */
#include "qirt/gui/event.hpp"

#include <array>
#include <ostream>

namespace qirt::gui {

namespace {

using K = EventKind;
// By the event's place in the variant.
constexpr std::array<EventKind, 19> kKinds{
    K::Keyboard, K::Keyboard, K::Keyboard,                                // key pressed, released, modifiers
    K::Pointer,  K::Pointer,  K::Pointer,   K::Pointer, K::Pointer,       // moved, entered, left, pressed, released
    K::Wheel,                                                             // wheel
    K::Window,   K::Window,   K::Window,                                  // focused, unfocused, resized
    K::Frame,                                                             // redraw requested
    K::Window,   K::Window,                                               // close requested, appearance
    K::InputMethod, K::InputMethod, K::InputMethod, K::InputMethod,       // opened, preedit, commit, closed
};
static_assert(kKinds.size() == std::variant_size_v<Event>, "every event has its kind");
// The length check alone would miss a reordering, so three places are pinned too: the wheel, the
// redraw and the first input method event. A swap inside a group of one kind does no harm.
static_assert(std::is_same_v<std::variant_alternative_t<8, Event>, WheelScrolled>);
static_assert(std::is_same_v<std::variant_alternative_t<12, Event>, RedrawRequested>);
static_assert(std::is_same_v<std::variant_alternative_t<15, Event>, ImeOpened>);

// Indexed by the enumerator's value, so the order here must follow EventKind.
constexpr const char* kNames[] = {"pointer", "wheel", "keyboard", "input method", "frame", "window"};

}  // namespace

EventKind kind_of(const Event& event) { return kKinds[event.index()]; }

std::ostream& operator<<(std::ostream& out, EventKind kind) { return out << kNames[static_cast<unsigned>(kind)]; }

std::ostream& operator<<(std::ostream& out, EventKinds kinds) {
  out << "{";
  // Empty before the first name only, giving "{pointer, wheel}", and "{}" for an empty set.
  const char* gap = "";
  for (unsigned i = 0; i < std::size(kNames); ++i) {
    if (!kinds.has(static_cast<EventKind>(i))) continue;
    out << gap << kNames[i];
    gap = ", ";
  }
  return out << "}";
}

}  // namespace qirt::gui
