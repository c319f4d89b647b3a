#pragma once
// The frame of every floating panel beside the pages: header (back link,
// icon, title, extra), fixed rows, a body that scrolls inside a height
// budget, a footer under a rule, mirrored for right-to-left interfaces.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/state/message.hpp"
#include "app/ui/text_area.hpp"
#include "app/ui/text_field.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The most height the scrolling body may take: what `scroll_height` leaves
// after the padding, the header (when anything stands above the body), the
// fixed rows at 36 each and the footer; never below 120.
float side_panel_body_budget(float scroll_height, float padding, float spacing, bool anything_above,
                             std::size_t fixed_rows, bool has_footer);

struct SidePanel {
  std::vector<gui::Element> fixed_rows;
  std::vector<gui::Element> body;
  std::optional<std::string> title;
  std::optional<std::pair<Message, std::string>> back;
  std::optional<float> scroll_height;
  std::optional<gui::SvgHandle> header_icon;
  std::optional<gui::Element> header_extra_element;
  std::optional<gui::Element> footer_row;
  float width = 380;
  float padding = 18;
  float spacing = 16;
  bool rtl = false;
  bool fill_height = false;

  static SidePanel make(bool rtl);
  SidePanel&& back_link(std::string_view label, Message message) &&;
  SidePanel&& header_extra(gui::Element text) &&;
  SidePanel&& push_element(gui::Element column) &&;
  SidePanel&& push_container(gui::Element container) &&;
  SidePanel&& push_text_area(TextArea area) &&;
  SidePanel&& push_text_field(TextField field) &&;
  SidePanel&& footer(gui::Element row) &&;
  gui::Element view() &&;
};

}  // namespace qirt::view
