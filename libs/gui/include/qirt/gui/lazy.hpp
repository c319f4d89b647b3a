#pragma once
// A part of the view that keeps what it built while the value it was built
// from stays equal: the builder is not called again, the kept widgets and
// their state are reused without a diff, and their layout is reused under the
// same limits. The value must hold everything the builder reads.

#include <functional>
#include <memory>
#include <optional>

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

namespace detail {

// A dependency value behind one face: equal when of one type and ==.
class LazyDependency {
 public:
  virtual ~LazyDependency() = default;
  virtual bool equals(const LazyDependency& other) const = 0;
};

template <class D>
class LazyValue final : public LazyDependency {
 public:
  explicit LazyValue(D v) : value(std::move(v)) {}
  bool equals(const LazyDependency& other) const override {
    const auto* o = dynamic_cast<const LazyValue*>(&other);
    return o && o->value == value;
  }
  D value;
};

}  // namespace detail

class Lazy final : public Widget {
 public:
  // What the state tree keeps for a lazy part: the value, the content built
  // from it, and the content's last layout with the limits it was made for.
  struct Kept {
    std::shared_ptr<const detail::LazyDependency> dependency;
    Element content;
    // A container's size hint walks its whole subtree; the kept one does not change.
    std::optional<Sizing> hint;
    std::optional<Limits> limits;
    const TextSystem* text = nullptr;
    Node layout;
    // For a renderer that keeps the part's drawing from frame to frame: the
    // part's own number, and a revision that moves whenever what it draws may
    // have changed (an event or operation reached its widgets, a new layout,
    // an overlay of its own, other inputs to its drawing).
    uint64_t id = 0;
    uint64_t revision = 0;
    bool overlaid = false;
    struct Drawn {
      Rectangle bounds, viewport;
      Cursor cursor;
      Theme theme;
      Color text;
      bool operator==(const Drawn&) const = default;
    };
    std::optional<Drawn> drawn;
  };

  template <class D, class F>
  Lazy(D dependency, F build) {
    auto value = std::make_shared<detail::LazyValue<D>>(std::move(dependency));
    build_ = [value, build = std::move(build)]() -> Element { return build(std::as_const(value->value)); };
    dependency_ = std::move(value);
  }

  Sizing size() const override;
  Sizing size_hint() const override;
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  Tag tag() const override { return Tag::of<Kept>(); }
  std::any state() const override;
  std::vector<Tree> children() override;
  void diff(Tree& tree) override;
  bool keeps_part() const override { return true; }
  bool kept_in(const Tree& tree) const override;
  EventStatus update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                     Clipboard& clipboard, Shell& shell, const Rectangle& viewport) override;
  std::span<Element> child_elements() override;
  void operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation) override;
  std::unique_ptr<Overlay> overlay(Tree& tree, Layout layout, TextSystem& text, Vector translation) override;

 private:
  std::shared_ptr<Kept> fresh() const;
  // The kept part, built from this value when no state tree handed one over.
  Kept& kept() const;

  std::shared_ptr<const detail::LazyDependency> dependency_;
  std::function<Element()> build_;
  mutable std::shared_ptr<Kept> kept_;
};

// A part built by `build(dependency)`, again only when the dependency changes.
template <class D, class F>
Lazy lazy(D dependency, F build) {
  return Lazy(std::move(dependency), std::move(build));
}

}  // namespace qirt::gui
