#pragma once
// A vertical scrollable: wheel, scroller drag and rail click; reports where it
// is through an on-scroll message; scrolled by operations through its id.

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

class ScrollableBase : public Widget {
 public:
  struct State final : ScrollableState {
    float offset = 0;
    std::optional<float> grab;  // where on the scroller the drag holds it
    bool content_held = false;  // a press in the content is held: it follows the pointer out
    Size size, content;         // from the last layout
    Point origin;               // from the last update or draw
    std::optional<Viewport> last_notified;
    float max_offset() const { return std::max(0.f, content.height - size.height); }
    float clamped() const { return std::clamp(offset, 0.f, max_offset()); }
    // A value that is not a number leaves the offset where it is (clamping would keep the NaN).
    void snap_to(RelativeOffset o) override {
      if (o.y && !std::isnan(*o.y)) offset = std::clamp(*o.y, 0.f, 1.f) * max_offset();
    }
    void scroll_to(AbsoluteOffset o) override { if (o.y && !std::isnan(*o.y)) offset = std::clamp(*o.y, 0.f, max_offset()); }
    void scroll_by(AbsoluteOffset d, const Rectangle&, const Rectangle&) override {
      if (d.y && !std::isnan(*d.y)) offset = std::clamp(clamped() + *d.y, 0.f, max_offset());
    }
    Viewport viewport() const;
  };

  explicit ScrollableBase(Element content) : content_(std::move(content)) {}

  Sizing size() const override { return {width_, height_}; }
  Tag tag() const override { return Tag::of<State>(); }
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

  // The rail and the scroller in window coordinates; none when nothing to scroll.
  std::optional<std::pair<Rectangle, Rectangle>> scrollbar(const State& state, const Rectangle& bounds) const;

 protected:
  virtual void scrolled(Shell& shell, const Viewport& viewport) = 0;
  Element content_;
  std::optional<WidgetId> id_;
  Length width_ = Length::fill(), height_ = Length::fill();
  ScrollbarSettings bar_;
  ScrollableStyleFn style_ = default_scrollable;

 private:
  void notify(State& st, Shell& shell);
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
  Scrollable& style(ScrollableStyleFn s) { style_ = std::move(s); return *this; }
  Scrollable& on_scroll(std::function<Message(Viewport)> f) { on_scroll_ = std::move(f); return *this; }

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
