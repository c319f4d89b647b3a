/*
 * Splits a button into a base that knows nothing of messages and a thin template that holds one.
 * The base declares layout, drawing and event handling, and reaches the message through two hooks:
 * enabled() tells whether there is one, and press() sends it. Whether the button is pressed or
 * hovered is kept as state in the widget tree, while the content, sizes and style sit in the
 * button itself.
 */
#pragma once
// A button around any content. It fires on a left release over the button
// after a left press on it; without an on-press message it is disabled.

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

class ButtonBase : public Widget {
 public:
  struct State {
    bool is_pressed = false;
    bool is_hovered = false;
  };
  explicit ButtonBase(Element content) : content_(std::move(content)) {}

  Sizing size() const override { return {width_, height_}; }
  // Presses, releases and hover; a key never presses a button.
  EventKinds reads() const override { return EventKinds::of({EventKind::Pointer}); }
  Sizing size_hint() const override;
  Tag tag() const override { return Tag::of<State>(); }
  std::any state() const override { return State{}; }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  EventStatus update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text, Clipboard& clipboard,
                Shell& shell, const Rectangle& viewport) override;
  Interaction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const override;
  // The span points at the member itself, so it is valid only while this button stays alive and in
  // place.
  std::span<Element> child_elements() override { return {&content_, 1}; }

  ButtonStatus status(const Tree& tree, Layout layout, Cursor cursor) const;

  // Whether a press acts (it has a message to send).
  bool takes_press() const { return enabled(); }

 protected:
  virtual bool enabled() const = 0;
  // Call it only while enabled() is true: Button reads its optional message here without checking
  // it.
  virtual void press(Shell& shell) = 0;
  Element content_;
  Length width_ = Length::shrink(), height_ = Length::shrink();
  Padding padding_ = Padding::axes(5, 10);
  bool clip_ = false;
  ButtonStyleFn style_ = primary_button;
};

template <class Message>
class Button : public ButtonBase {
 public:
  explicit Button(Element content) : ButtonBase(std::move(content)) {}
  Button& on_press(Message m) { on_press_ = std::move(m); return *this; }
  // An empty optional takes the message away again and so disables the button.
  Button& on_press_maybe(std::optional<Message> m) { on_press_ = std::move(m); return *this; }
  Button& width(Length w) { width_ = w; return *this; }
  Button& height(Length h) { height_ = h; return *this; }
  Button& padding(Padding p) { padding_ = p; return *this; }
  Button& padding(float p) { padding_ = Padding::all(p); return *this; }
  Button& clip(bool c) { clip_ = c; return *this; }
  Button& style(ButtonStyleFn s) { style_ = std::move(s); return *this; }

 protected:
  bool enabled() const override { return on_press_.has_value(); }
  // The message is passed on without a move, so the button keeps it and can fire again.
  void press(Shell& shell) override { shell.publish(*on_press_); }

 private:
  std::optional<Message> on_press_;
};

// Message cannot be deduced from the content, so the caller has to name it.
template <class Message>
Button<Message> button(Element content) { return Button<Message>(std::move(content)); }

}  // namespace qirt::gui
