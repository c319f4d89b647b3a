#pragma once
// A scrollable on one axis or both: wheel (Shift + wheel goes sideways),
// scroller drag and rail click on each rail; reports where it is through an
// on-scroll message; scrolled by operations through its id.

#include <cmath>
#include <functional>

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

struct Viewport {
  Vector absolute;  // scroll offset in pixels
  Vector relative;  // 0 at the start, 1 at the end
  Rectangle bounds;
  Rectangle content_bounds;
  bool operator==(const Viewport&) const = default;
};

struct ScrollbarSettings {
  float width = 10, margin = 0, scroller_width = 10;
  bool operator==(const ScrollbarSettings&) const = default;
};

enum class ScrollDirection : uint8_t { Vertical, Horizontal, Both };

// Which edge the horizontal offset is kept from: the right one shows a wide
// content's right side first and keeps it in view as the width changes.
enum class HorizontalAnchor : uint8_t { Left, Right };

class ScrollableBase : public Widget {
 public:
  // Offsets given to and reported by the scrollable (the viewport, the
  // operations) are where the visible part starts in the content, from its
  // top left, whatever the anchor; relative 0 is the left or top end.
  struct State final : ScrollableState {
    Vector offset;                // from the anchored edge on each axis
    std::optional<float> grab;    // where on the vertical scroller the drag holds it
    std::optional<float> grab_x;  // the same on the horizontal scroller
    bool content_held = false;    // a press in the content is held: it follows the pointer out
    Size size, content;           // from the last layout
    Point origin;                 // from the last update or draw
    ScrollDirection direction = ScrollDirection::Vertical;  // from the last layout
    HorizontalAnchor anchor = HorizontalAnchor::Left;
    std::optional<Viewport> last_notified;
    // How far each axis can scroll; 0 on an axis that does not scroll.
    Vector max_offset() const;
    // The content point at the visible part's top left.
    Vector translation() const;
    // Moves an axis so that the visible part starts at `value` in the content;
    // a value that is not a number leaves it where it is.
    void set_x(float value);
    void set_y(float value);
    void snap_to(RelativeOffset o) override;
    void scroll_to(AbsoluteOffset o) override;
    void scroll_by(AbsoluteOffset d, const Rectangle&, const Rectangle&) override;
    Viewport viewport() const;
  };

  struct Bar {
    Rectangle rail, scroller;
    bool operator==(const Bar&) const = default;
  };
  struct Bars {
    std::optional<Bar> vertical, horizontal;
    bool contains(Point p) const {
      return (vertical && vertical->rail.contains(p)) || (horizontal && horizontal->rail.contains(p));
    }
  };

  explicit ScrollableBase(Element content) : content_(std::move(content)) {}

  Sizing size() const override { return {width_, height_}; }
  Tag tag() const override { return Tag::of<State>(); }
  // Besides the wheel and its bars, it reports where it is after any event
  // that follows a change of its content.
  EventKinds reads() const override { return EventKinds::all(); }
  std::any state() const override { return State{}; }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  void operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation) override;
  EventStatus update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text, Clipboard& clipboard,
                Shell& shell, const Rectangle& viewport) override;
  Interaction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const override;
  std::unique_ptr<Overlay> overlay(Tree& tree, Layout layout, TextSystem& text, Vector translation) override;
  std::span<Element> child_elements() override { return {&content_, 1}; }

  // The rails and scrollers in window coordinates; none on an axis with nothing to scroll.
  Bars scrollbars(const State& state, const Rectangle& bounds) const;

 protected:
  virtual void scrolled(Shell& shell, const Viewport& viewport) = 0;
  Element content_;
  std::optional<WidgetId> id_;
  Length width_ = Length::fill(), height_ = Length::fill();
  ScrollDirection direction_ = ScrollDirection::Vertical;
  HorizontalAnchor anchor_ = HorizontalAnchor::Left;
  ScrollbarSettings bar_, horizontal_bar_;
  // Set: the vertical bar has its own band beside the content, this far from it.
  std::optional<float> embedded_gap_;
  ScrollableStyleFn style_ = default_scrollable;
  bool report_at_rest_ = false;

 private:
  void notify(State& st, Shell& shell);
  bool wheel(State& st, const WheelScrolled& w, Shell& shell);
  bool press_on_bars(State& st, const Bars& bars, Point at, Shell& shell);
  bool drag(State& st, const Bars& bars, Point at, Shell& shell);
};

template <class Message>
class Scrollable : public ScrollableBase {
 public:
  explicit Scrollable(Element content) : ScrollableBase(std::move(content)) {}
  Scrollable& id(WidgetId id) { id_ = std::move(id); return *this; }
  Scrollable& width(Length w) { width_ = w; return *this; }
  Scrollable& height(Length h) { height_ = h; return *this; }
  Scrollable& scrollbar_width(float w) { bar_.width = w; return *this; }
  Scrollable& scrollbar_margin(float m) { bar_.margin = m; return *this; }
  Scrollable& scroller_width(float w) { bar_.scroller_width = w; return *this; }
  // The vertical bar beside the content rather than over it, `gap` apart:
  // the content is laid out that much narrower.
  Scrollable& embedded(float gap) { embedded_gap_ = gap; return *this; }
  Scrollable& direction(ScrollDirection d) { direction_ = d; return *this; }
  Scrollable& horizontal_scrollbar(ScrollbarSettings s) { horizontal_bar_ = s; return *this; }
  Scrollable& anchor(HorizontalAnchor a) { anchor_ = a; return *this; }
  Scrollable& style(ScrollableStyleFn s) { style_ = std::move(s); return *this; }
  Scrollable& on_scroll(std::function<Message(Viewport)> f) { on_scroll_ = std::move(f); return *this; }
  // Its viewport is reported after the first event even while it rests where
  // it started: for a view that must know its visible size before any scroll.
  Scrollable& report_at_rest() { report_at_rest_ = true; return *this; }

 protected:
  void scrolled(Shell& shell, const Viewport& v) override {
    if (on_scroll_) shell.publish(on_scroll_(v));
  }

 private:
  std::function<Message(Viewport)> on_scroll_;
};

template <class Message>
Scrollable<Message> scrollable(Element content) { return Scrollable<Message>(std::move(content)); }

}  // namespace qirt::gui
