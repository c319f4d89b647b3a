/*
 * Wraps one content element and turns pointer activity over it into messages. The base holds what
 * does not depend on the message type and reaches the messages through the virtual hooks fire and
 * fire_move. The template stores the optional messages and publishes the matching one to the
 * shell, returning false when none was set. Hover, last position and click tracking sit in a
 * separate State, made by state() and identified by tag().
 */
#pragma once
// Reports presses, releases, double clicks, right presses, entering, leaving
// and moves over its content; can set the cursor's interaction.

#include <functional>

#include "qirt/gui/click.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::gui {

class MouseAreaBase : public Widget {
 public:
  // Declared in the non-template base, so the tag is the same for every Message type.
  struct State {
    bool is_hovered = false;
    std::optional<Point> last_position;
    ClickTracker clicks;
  };
  explicit MouseAreaBase(Element content) : content_(std::move(content)) {}

  Sizing size() const override { return content_->size(); }
  EventKinds reads() const override { return EventKinds::of({EventKind::Pointer}); }
  Sizing size_hint() const override { return content_->size_hint(); }
  Tag tag() const override { return Tag::of<State>(); }
  std::any state() const override { return State{}; }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  EventStatus update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text, Clipboard& clipboard,
                Shell& shell, const Rectangle& viewport) override;
  Interaction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const override;
  // The span points at the member itself, so it is valid only while this widget stays alive and in
  // place.
  std::span<Element> child_elements() override { return {&content_, 1}; }
  // Whether a left press or release over it sends a message.
  virtual bool takes_press() const = 0;

 protected:
  enum class Kind { Press, Release, DoubleClick, RightPress, Enter, Exit };
  // Publishes the message for `kind`; false when there is none.
  virtual bool fire(Shell& shell, Kind kind) = 0;
  // Like fire, returns false when nothing was published.
  virtual bool fire_move(Shell& shell, Point local) = 0;
  Element content_;
  std::optional<Interaction> interaction_;
};

template <class Message>
class MouseArea : public MouseAreaBase {
 public:
  explicit MouseArea(Element content) : MouseAreaBase(std::move(content)) {}
  MouseArea& on_press(Message m) { press_ = std::move(m); return *this; }
  MouseArea& on_release(Message m) { release_ = std::move(m); return *this; }
  MouseArea& on_double_click(Message m) { double_ = std::move(m); return *this; }
  MouseArea& on_right_press(Message m) { right_ = std::move(m); return *this; }
  MouseArea& on_enter(Message m) { enter_ = std::move(m); return *this; }
  MouseArea& on_exit(Message m) { exit_ = std::move(m); return *this; }
  MouseArea& on_move(std::function<Message(Point)> f) { move_ = std::move(f); return *this; }
  MouseArea& interaction(Interaction i) { interaction_ = i; return *this; }
  // Double clicks, right presses, hover messages and moves do not count: an area with only
  // on_double_click set returns false.
  bool takes_press() const override { return press_.has_value() || release_.has_value(); }

 protected:
  bool fire(Shell& shell, Kind kind) override {
    // Points at the chosen member so that selecting a message copies nothing; it stays null if
    // kind matches no case.
    const std::optional<Message>* m = nullptr;
    switch (kind) {
      case Kind::Press: m = &press_; break;
      case Kind::Release: m = &release_; break;
      case Kind::DoubleClick: m = &double_; break;
      case Kind::RightPress: m = &right_; break;
      case Kind::Enter: m = &enter_; break;
      case Kind::Exit: m = &exit_; break;
    }
    if (!m || !m->has_value()) return false;
    // The first star reaches the optional, the second its message. It is passed as an lvalue, not
    // moved, so the stored message remains for later events: two presses publish the press message
    // twice.
    shell.publish(**m);
    return true;
  }
  bool fire_move(Shell& shell, Point local) override {
    if (!move_) return false;
    // The message is built anew for each move from the given point, whereas the other kinds reuse
    // a stored value.
    shell.publish(move_(local));
    return true;
  }

 private:
  std::optional<Message> press_, release_, double_, right_, enter_, exit_;
  std::function<Message(Point)> move_;
};

// Message cannot be deduced from an Element, so callers name it, as in
// mouse_area<Message>(content).
template <class Message>
MouseArea<Message> mouse_area(Element content) { return MouseArea<Message>(std::move(content)); }

}  // namespace qirt::gui
