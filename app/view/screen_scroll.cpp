/*
 * Wraps content in a scroll area with the shared thin bar; the full-screen form reuses it, adding
 * an id and a filling height, so changes to the bar belong in thin_scroll.
 */
#include "app/view/screen_scroll.hpp"

#include "app/ui/style.hpp"

namespace qirt::view {

gui::Scrollable<Message> thin_scroll(gui::Element content) {
  gui::Scrollable<Message> scroll = gui::scrollable<Message>(std::move(content));
  scroll.scrollbar_width(6).scrollbar_margin(3).scroller_width(6).style(style::scrollable).width(gui::Length::fill());
  return scroll;
}

gui::Scrollable<Message> screen_scroll(gui::Element content, const std::string& id) {
  gui::Scrollable<Message> scroll = thin_scroll(std::move(content));
  scroll.id(gui::WidgetId(id)).height(gui::Length::fill());
  return scroll;
}

}  // namespace qirt::view
