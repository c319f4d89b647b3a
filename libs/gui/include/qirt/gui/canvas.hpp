#pragma once
// A canvas runs a program with its own state: draw gives frames of filled
// rectangles and filled or stroked paths; update gives a status and maybe a message.
//
// A program P for messages M provides:
//   using State = ...;                       (default-constructible, copyable)
//   void draw(const State&, canvas::Frame&, const Theme&, Rectangle bounds, Cursor) const;
//   std::pair<EventStatus, std::optional<M>> update(State&, const Event&, Rectangle bounds, Cursor) const;
//     or, for a program that needs the time or counts clicks,
//   std::pair<EventStatus, std::optional<M>> update(State&, const Event&, Rectangle bounds, Cursor,
//                                                   const CanvasInput&) const;
//   Interaction mouse_interaction(const State&, Rectangle bounds, Cursor) const;
// and, to be offered only some events, `static constexpr EventKinds reads = ...;`
// (without it the canvas reads every kind).

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

// What a canvas program learns besides the event: the event's instant on the
// host's clock (the headless host's in tests) and the desktop's click settings.
struct CanvasInput {
  ClockInstant now;
  ClickSettings clicks;
  bool operator==(const CanvasInput&) const = default;
};

template <class Message, class P>
class Canvas : public Widget {
 public:
  using State = typename P::State;
  explicit Canvas(P program) : program_(std::move(program)) {}
  Canvas& width(Length w) { width_ = w; return *this; }
  Canvas& height(Length h) { height_ = h; return *this; }

  Sizing size() const override { return {width_, height_}; }
  Tag tag() const override { return Tag::of<State>(); }
  EventKinds reads() const override {
    if constexpr (requires { P::reads; }) return P::reads;
    else return EventKinds::all();
  }
  std::any state() const override { return State{}; }
  Node layout(Tree&, TextSystem&, const Limits& limits) override {
    return Node(limits.width(width_).height(height_).resolve(width_, height_, {}));
  }
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle&, Layout layout, Cursor cursor,
            const Rectangle&) const override {
    Rectangle b = layout.bounds();
    canvas::Frame frame(b.size());
    program_.draw(tree.state_as<State>(), frame, theme, b, cursor);
    renderer.push_clip(b);
    renderer.draw_frame(frame, b.position());
    renderer.pop_clip();
  }
  EventStatus update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem&, Clipboard&, Shell& shell,
                const Rectangle&) override {
    State& state = tree.state_as<State>();
    auto [status, message] = [&] {
      if constexpr (requires { program_.update(state, event, layout.bounds(), cursor, CanvasInput{}); })
        return program_.update(state, event, layout.bounds(), cursor, CanvasInput{shell.now(), shell.click_settings()});
      else
        return program_.update(state, event, layout.bounds(), cursor);
    }();
    if (message) shell.publish(std::move(*message));
    if (status == EventStatus::Captured) shell.request_redraw();
    return status;
  }
  Interaction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle&) const override {
    return program_.mouse_interaction(tree.state_as<State>(), layout.bounds(), cursor);
  }

 private:
  P program_;
  Length width_ = Length::fill(), height_ = Length::fill();
};

template <class Message, class P>
Canvas<Message, P> canvas_of(P program) { return Canvas<Message, P>(std::move(program)); }

}  // namespace qirt::gui
