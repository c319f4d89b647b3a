#pragma once
// The widget interface, elements that own widgets, and the widget-state tree
// that keeps focus, carets, scroll offsets and hover across rebuilds.

#include <any>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "qirt/gui/event.hpp"
#include "qirt/gui/layout.hpp"
#include "qirt/gui/operation.hpp"
#include "qirt/gui/renderer.hpp"
#include "qirt/gui/shell.hpp"
#include "qirt/gui/text.hpp"
#include "qirt/gui/theme.hpp"

namespace qirt::gui {

class Widget;
class Element;
class Overlay;

// The identity of a widget's state type; empty for stateless widgets.
struct Tag {
  const std::type_info* type = nullptr;
  template <class S>
  static Tag of() { return {&typeid(S)}; }
  static Tag stateless() { return {}; }
  bool operator==(const Tag& o) const { return type == o.type || (type && o.type && *type == *o.type); }
};

struct Tree {
  Tag tag;
  std::any state;
  std::vector<Tree> children;
  // Whether a widget of this subtree may give an overlay; known when the tree
  // is made or diffed, so that the overlay's search skips subtrees without one.
  bool may_overlay = true;
  // The event kinds some widget of this subtree reads, known likewise: an
  // event of another kind is not offered to the subtree at all.
  EventKinds reads = EventKinds::all();

  static Tree empty() { return {}; }
  static Tree of(Widget& widget);
  // Same tag keeps the state and reconciles the children; another tag starts afresh.
  void diff(Widget& widget);
  // Children by position: matched ones diffed, surplus dropped, new ones
  // appended; a kept part that moved among them is taken from where it stood.
  void diff_children(std::span<Element> elements);

  template <class S>
  S& state_as() { return *std::any_cast<S>(&state); }
  template <class S>
  const S& state_as() const { return *std::any_cast<S>(&state); }
};

class Widget {
 public:
  virtual ~Widget() = default;
  virtual Sizing size() const = 0;
  // What the widget will ask for, as far as it can tell before layout (Fill propagates).
  virtual Sizing size_hint() const { return size(); }
  virtual Node layout(Tree& tree, TextSystem& text, const Limits& limits) = 0;
  virtual void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style,
                    Layout layout, Cursor cursor, const Rectangle& viewport) const = 0;
  virtual Tag tag() const { return Tag::stateless(); }
  virtual std::any state() const { return {}; }
  virtual std::vector<Tree> children();
  virtual void diff(Tree& tree);
  virtual void operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation);
  virtual EventStatus update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                        Clipboard& clipboard, Shell& shell, const Rectangle& viewport);
  virtual Interaction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                        const Rectangle& viewport) const;
  // An overlay drawn above everything (tooltips, popups), or none.
  virtual std::unique_ptr<Overlay> overlay(Tree& tree, Layout layout, TextSystem& text, Vector translation);
  // Whether overlay() may give one of the widget's own, not only its children's:
  // a widget that shows an overlay says so, else the search never reaches it.
  virtual bool gives_overlay() const { return false; }
  // The event kinds update() reads for the widget itself, not for its children:
  // no event of another kind reaches it unless a child reads that kind. A
  // widget that does not say reads every kind.
  virtual EventKinds reads() const { return EventKinds::all(); }
  // A part kept whole while its value is equal says whether `tree` holds it as
  // it stands: its parent's diff may then take that tree from another
  // position, as when a list scrolls by a row. Other widgets hold no such part.
  virtual bool keeps_part() const { return false; }
  virtual bool kept_in(const Tree& tree) const { (void)tree; return false; }

  // The child elements a container holds, in order; empty for leaves.
  virtual std::span<Element> child_elements() { return {}; }
};

// A widget that takes no space and draws nothing: what an empty element holds.
std::unique_ptr<Widget> empty_widget();

class Element {
 public:
  Element() : widget_(empty_widget()) {}
  explicit Element(std::unique_ptr<Widget> widget) : widget_(widget ? std::move(widget) : empty_widget()) {}
  // Takes the widget over, also from an lvalue: builder chains such as
  // `container(x).padding(4)` give a reference to a temporary.
  template <class W, class = std::enable_if_t<std::is_base_of_v<Widget, std::decay_t<W>> &&
                                              !std::is_const_v<std::remove_reference_t<W>>>>
  Element(W&& widget) : widget_(std::make_unique<std::decay_t<W>>(std::move(widget))) {}

  Widget& widget() { return *widget_; }
  const Widget& widget() const { return *widget_; }
  Widget* operator->() { return widget_.get(); }
  const Widget* operator->() const { return widget_.get(); }

 private:
  std::unique_ptr<Widget> widget_;
};

// Laid out against the whole window, drawn last and offered events first.
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual Node layout(TextSystem& text, Size window) = 0;
  virtual void draw(WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout, Cursor cursor) = 0;
  virtual EventStatus update(const Event& event, Layout layout, Cursor cursor, TextSystem& text, Clipboard& clipboard,
                        Shell& shell) {
    (void)event, (void)layout, (void)cursor, (void)text, (void)clipboard, (void)shell;
    return EventStatus::Ignored;
  }
  virtual Interaction mouse_interaction(Layout layout, Cursor cursor) const { (void)layout, (void)cursor; return Interaction::None; }
  virtual void operate(Layout layout, TextSystem& text, Operation& operation) { (void)layout, (void)text, (void)operation; }
  // Whether the cursor is over something of the overlay that takes the mouse.
  virtual bool is_over(Layout layout, Cursor cursor) const { (void)layout, (void)cursor; return false; }
};

// Several overlays of one view, in drawing order.
std::unique_ptr<Overlay> group_overlays(std::vector<std::unique_ptr<Overlay>> overlays);

// Helpers for widgets that hold children.
void draw_children(std::span<const Element> children, const Tree& tree, WidgetRenderer& renderer, const Theme& theme,
                   const TextStyle& style, Layout layout, Cursor cursor, const Rectangle& viewport);
// Offers an event to one child, unless no widget of its subtree reads the event's kind.
EventStatus offer(Element& child, Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                  Clipboard& clipboard, Shell& shell, const Rectangle& viewport);
EventStatus update_children(std::span<Element> children, Tree& tree, const Event& event, Layout layout, Cursor cursor,
                       TextSystem& text, Clipboard& clipboard, Shell& shell, const Rectangle& viewport);
Interaction children_interaction(std::span<const Element> children, const Tree& tree, Layout layout, Cursor cursor,
                                 const Rectangle& viewport);

}  // namespace qirt::gui
