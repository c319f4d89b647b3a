/*
 * Plays both the event loop and the owner: an event goes into the widget's update, the messages
 * that come out change the value, and the widget is rebuilt from it. The tree outlives each
 * rebuild, so focus and cursor carry over from one event to the next. Time moves only when the
 * test changes now.
 */
#pragma once
// Drives one widget directly, the way the runtime does: layout, then events
// through a fresh shell each, with the owner's value fed back after every
// message "input:<text>" / "paste:<text>".

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "widget_fixture.hpp"

namespace qirt::testing {

template <class W>
struct Harness {
  std::function<W(const std::string& value)> make;
  std::string value;
  gui::Size limits{300, 100};
  // Members initialise in declaration order, so make and value must stay above widget, and widget
  // above tree.
  W widget = make(value);
  gui::Tree tree = gui::Tree::of(widget);
  gui::Node node;
  gui::MemoryClipboard clipboard;
  gui::ClockInstant now = gui::Clock::now();
  gui::Point pointer{-1, -1};
  std::vector<std::string> messages;
  std::optional<gui::InputMethodRequest> ime;
  gui::RedrawRequest redraw;

  Harness(std::function<W(const std::string&)> m, std::string v) : make(std::move(m)), value(std::move(v)) { lay_out(); }

  void lay_out() { node = widget.layout(tree, *shipped_fonts(), gui::Limits({0, 0}, limits)); }
  gui::Rectangle text_box() const { return gui::Layout(node).child(0).bounds(); }

  gui::EventStatus send(const gui::Event& e) {
    if (const auto* m = std::get_if<gui::CursorMoved>(&e)) pointer = m->position;
    gui::Shell shell;
    shell.set_now(now);
    const gui::EventStatus status = widget.update(tree, e, gui::Layout(node), gui::Cursor::at(pointer), *shipped_fonts(),
                                             clipboard, shell, gui::Rectangle{0, 0, 1000, 1000});
    // Both hold only what the latest event asked for; the next event overwrites them.
    ime = shell.input_method();
    redraw = shell.redraw_request();
    bool changed = false;
    for (auto& any : shell.messages()) {
      auto m = std::any_cast<std::string>(any);
      for (std::string prefix : {"input:", "paste:"})
        if (m.rfind(prefix, 0) == 0) value = m.substr(prefix.size()), changed = true;
      messages.push_back(std::move(m));
    }
    // One rebuild serves all messages of an event; if several set the value, the last one wins.
    if (changed) {  // the view passes the new value back in
      widget = make(value);
      tree.diff(widget);
      lay_out();
    }
    return status;
  }
  gui::EventStatus send_all(const std::vector<gui::Event>& events) {
    gui::EventStatus last = gui::EventStatus::Ignored;
    for (const auto& e : events) last = send(e);
    return last;
  }
  void click(float x) {
    // The move comes first because a press carries no position of its own.
    send(move(x, text_box().center().y));
    send(press());
    send(release());
  }
  template <class S>
  S& state() { return tree.state_as<S>(); }
};

}  // namespace qirt::testing
