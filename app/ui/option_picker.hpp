#pragma once
// The segmented control of the settings: one button per option in a tray,
// the option equal to the current value selected; a press sends the message
// made from that option's value (again when it is already selected). Reversed
// for a right-to-left interface, so the first option stands at the right.

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/theme.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::ui {

template <class T>
struct OptionItem {
  T value;
  std::string label;
  bool operator==(const OptionItem&) const = default;
};

// One segment as shown.
template <class T>
struct PickerSegment {
  T value;
  std::string label;
  bool selected = false;
  bool operator==(const PickerSegment&) const = default;
};

// The segments in reading order; the row that shows them mirrors them.
template <class T>
std::vector<PickerSegment<T>> picker_segments(const std::vector<OptionItem<T>>& options, const T& current) {
  std::vector<PickerSegment<T>> segments;
  for (const OptionItem<T>& o : options) segments.push_back({o.value, o.label, o.value == current});
  return segments;
}

// The button of one segment: a stable label at 12, 26 high, 10 each side.
template <class M>
gui::Element picker_button(const std::string& label, bool selected, M message) {
  const Palette& p = theme::current_palette();
  gui::Element shown = nudge_element(label, stable_label(label, 12.0f, selected, selected ? p.text : p.text_secondary));
  // The label's own width, centred in the button's height.
  gui::Container inner(std::move(shown));
  inner.height(gui::Length::fixed(26.0f)).center_y();
  gui::Button<M> b = gui::button<M>(std::move(inner));
  b.height(gui::Length::fixed(26.0f)).padding(gui::Padding{0, 10, 0, 10}).style(style::segment(selected));
  b.on_press(std::move(message));
  return b;
}

// `make_message(value)` gives the message a press of that option sends.
template <class T, class MakeMessage>
gui::Element option_picker(bool rtl, const std::vector<OptionItem<T>>& options, const T& current,
                           MakeMessage make_message) {
  std::vector<gui::Element> buttons;
  for (const PickerSegment<T>& s : picker_segments(options, current))
    buttons.push_back(picker_button(s.label, s.selected, make_message(s.value)));
  gui::Container tray(mirrored_row(rtl, 2.0f, std::move(buttons)));
  tray.padding(2.0f).style(style::option_tray);
  return tray;
}

}  // namespace qirt::ui
