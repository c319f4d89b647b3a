#pragma once
// The labelled button of every panel and menu: one record, one builder.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/state/message.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The colour scheme and label weight; `Link` is the accent text button.
enum class ButtonTone : std::uint8_t { Primary = 0, Secondary = 1, Quiet = 2, Link = 3 };

struct ButtonContent {
  std::string label;
  std::optional<std::string> shortcut;
  std::optional<Message> on_press;  // none: drawn disabled
  std::optional<gui::SvgHandle> icon;
  bool rtl = false;
  bool large = true;        // 13 px label, 16 px icon, 32 high, 12 side padding; else 12, 14, 28, 10
  bool full_width = false;  // 13, 16, 36 high, 16 side padding, fills the width; wins over `large`
  ButtonTone tone = ButtonTone::Primary;
  bool operator==(const ButtonContent&) const = default;

  static ButtonContent make(bool rtl, ButtonTone tone, std::string_view label);
  ButtonContent& press(Message message) { on_press = std::move(message); return *this; }
};
std::ostream& operator<<(std::ostream&, const ButtonContent&);

// The sizes a content is drawn at.
struct ButtonMetrics {
  float label = 0, icon = 0, height = 0, side = 0;
  bool operator==(const ButtonMetrics&) const = default;
};
ButtonMetrics button_metrics(const ButtonContent& content);

gui::Element button_content(const ButtonContent& content);

// "Back to the pages" with the hint "Esc", a secondary button.
gui::Element back_to_pages_button(bool urdu, Message message);

}  // namespace qirt::view
