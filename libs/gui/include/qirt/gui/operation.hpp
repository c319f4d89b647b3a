#pragma once
// Operations walk the widget tree and act on widget states by widget id:
// focus, text-input cursor and selection, and scrolling.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qirt/gui/geometry.hpp"

namespace qirt::gui {

// A name that only addresses operations; state is never keyed by it.
struct WidgetId {
  std::string name;
  WidgetId() = default;
  WidgetId(std::string n) : name(std::move(n)) {}
  WidgetId(const char* n) : name(n) {}
  bool operator==(const WidgetId&) const = default;
  static WidgetId unique();  // a fresh name no other call returns
};

class Focusable {
 public:
  virtual ~Focusable() = default;
  virtual bool is_focused() const = 0;
  virtual void focus() = 0;
  virtual void unfocus() = 0;
};

class TextInputState {
 public:
  virtual ~TextInputState() = default;
  virtual void move_cursor_to_front() = 0;
  virtual void move_cursor_to_end() = 0;
  virtual void move_cursor_to(size_t position) = 0;
  virtual void select_all() = 0;
  virtual void select_range(size_t start, size_t end) = 0;
};

struct AbsoluteOffset {
  std::optional<float> x, y;  // an axis left empty keeps its offset
  bool operator==(const AbsoluteOffset&) const = default;
};
struct RelativeOffset {
  std::optional<float> x, y;  // 0 is the start, 1 the end
  bool operator==(const RelativeOffset&) const = default;
};

class ScrollableState {
 public:
  virtual ~ScrollableState() = default;
  virtual void snap_to(RelativeOffset offset) = 0;
  virtual void scroll_to(AbsoluteOffset offset) = 0;
  virtual void scroll_by(AbsoluteOffset delta, const Rectangle& bounds, const Rectangle& content_bounds) = 0;
};

class Operation {
 public:
  virtual ~Operation() = default;
  // Containers, stacks and responsive content call this and pass on to their children.
  virtual void container(const WidgetId* id, const Rectangle& bounds, const std::function<void(Operation&)>& children) {
    (void)id, (void)bounds;
    children(*this);
  }
  virtual void focusable(Focusable& state, const WidgetId* id) { (void)state, (void)id; }
  virtual void text_input(TextInputState& state, const WidgetId* id) { (void)state, (void)id; }
  virtual void scrollable(ScrollableState& state, const WidgetId* id, const Rectangle& bounds,
                          const Rectangle& content_bounds, Vector translation) {
    (void)state, (void)id, (void)bounds, (void)content_bounds, (void)translation;
  }
  // A further pass over the tree (focus next needs two), or nothing when done.
  virtual std::unique_ptr<Operation> next() { return nullptr; }
  // What the operation found, for tasks that map it to a message.
  virtual std::any output() { return {}; }
};

namespace operation {

std::unique_ptr<Operation> focus(WidgetId id);
std::unique_ptr<Operation> unfocus_all();
std::unique_ptr<Operation> focus_next();
std::unique_ptr<Operation> focus_previous();
// Output: the focused widget's id, when it has one.
std::unique_ptr<Operation> find_focused();
std::unique_ptr<Operation> move_cursor_to_front(WidgetId id);
std::unique_ptr<Operation> move_cursor_to_end(WidgetId id);
std::unique_ptr<Operation> move_cursor_to(WidgetId id, size_t position);
std::unique_ptr<Operation> select_all(WidgetId id);
std::unique_ptr<Operation> select_range(WidgetId id, size_t start, size_t end);
std::unique_ptr<Operation> scroll_to(WidgetId id, AbsoluteOffset offset);
std::unique_ptr<Operation> snap_to(WidgetId id, RelativeOffset offset);
std::unique_ptr<Operation> scroll_by(WidgetId id, AbsoluteOffset delta);

}  // namespace operation

}  // namespace qirt::gui
