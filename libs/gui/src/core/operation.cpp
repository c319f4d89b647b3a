/*
 * Builds the operations that are run over the widgets to move focus, edit text inputs and scroll.
 * Most act in one pass, as each matching widget is reported. Stepping the focus takes two: the
 * first pass counts the focusable widgets, and its next() yields a second that focuses one by
 * index. The counts live in the operation itself, so an object that has run cannot be used for
 * another run.
 */
#include "qirt/gui/operation.hpp"

#include <atomic>

namespace qirt::gui {

WidgetId WidgetId::unique() {
  // The counter is atomic, so threads may ask for ids at the same time without getting the same
  // one. In the prefix, the hex escape ends at the u; a first letter from a to f would be read as
  // part of it.
  static std::atomic<uint64_t> next{1};
  return {"\x01unique-" + std::to_string(next++)};
}

namespace operation {

namespace {

// A widget without an id matches no target.
bool matches(const WidgetId* id, const WidgetId& target) { return id && *id == target; }

class Focus final : public Operation {
 public:
  explicit Focus(std::optional<WidgetId> target) : target_(std::move(target)) {}
  void focusable(Focusable& s, const WidgetId* id) override {
    // Every widget that does not match loses focus, so a target that is not found leaves nothing
    // focused. With no target at all, this is how unfocus_all works.
    if (target_ && matches(id, *target_)) s.focus();
    else s.unfocus();
  }

 private:
  std::optional<WidgetId> target_;
};

class CountFocusable final : public Operation {
 public:
  explicit CountFocusable(int step) : step_(step) {}
  void focusable(Focusable& s, const WidgetId*) override {
    // The index is taken before the count goes up, so it starts at zero. If several widgets claim
    // focus, the first one counts.
    if (s.is_focused() && !focused_) focused_ = count_;
    ++count_;
  }
  std::unique_ptr<Operation> next() override;

 private:
  int step_;
  int count_ = 0;
  std::optional<int> focused_;
};

class FocusIndex final : public Operation {
 public:
  explicit FocusIndex(int index) : index_(index) {}
  void focusable(Focusable& s, const WidgetId*) override {
    // The index means something only if this pass meets the same widgets in the same order as the
    // counting pass did.
    if (current_++ == index_) s.focus();
    else s.unfocus();
  }

 private:
  int index_;
  int current_ = 0;
};

std::unique_ptr<Operation> CountFocusable::next() {
  // With nothing to focus there is no second pass.
  if (count_ == 0) return nullptr;
  int index;
  // With no focus yet, stepping forward starts at the first widget and stepping back at the last.
  if (!focused_) index = step_ > 0 ? 0 : count_ - 1;
  else index = ((*focused_ + step_) % count_ + count_) % count_;
  return std::make_unique<FocusIndex>(index);
}

class FindFocused final : public Operation {
 public:
  void focusable(Focusable& s, const WidgetId* id) override {
    // A focused widget without an id is passed over, so the result can be empty although something
    // has focus.
    if (s.is_focused() && id && !found_) found_ = *id;
  }
  // The any holds an optional<WidgetId> even when nothing was found; the reader must cast to the
  // optional, not to the id.
  std::any output() override { return found_; }

 private:
  std::optional<WidgetId> found_;
};

class TextOp final : public Operation {
 public:
  TextOp(WidgetId target, std::function<void(TextInputState&)> act) : target_(std::move(target)), act_(std::move(act)) {}
  void text_input(TextInputState& s, const WidgetId* id) override {
    // The pass does not stop at a match: inputs that share the id are all acted on.
    if (matches(id, target_)) act_(s);
  }

 private:
  WidgetId target_;
  std::function<void(TextInputState&)> act_;
};

class ScrollOp final : public Operation {
 public:
  using Act = std::function<void(ScrollableState&, const Rectangle&, const Rectangle&)>;
  ScrollOp(WidgetId target, Act act) : target_(std::move(target)), act_(std::move(act)) {}
  void scrollable(ScrollableState& s, const WidgetId* id, const Rectangle& bounds, const Rectangle& content,
                  Vector) override {
    if (matches(id, target_)) act_(s, bounds, content);
  }

 private:
  WidgetId target_;
  Act act_;
};

}  // namespace

std::unique_ptr<Operation> focus(WidgetId id) { return std::make_unique<Focus>(std::move(id)); }
std::unique_ptr<Operation> unfocus_all() { return std::make_unique<Focus>(std::nullopt); }
std::unique_ptr<Operation> focus_next() { return std::make_unique<CountFocusable>(1); }
std::unique_ptr<Operation> focus_previous() { return std::make_unique<CountFocusable>(-1); }
std::unique_ptr<Operation> find_focused() { return std::make_unique<FindFocused>(); }

std::unique_ptr<Operation> move_cursor_to_front(WidgetId id) {
  return std::make_unique<TextOp>(std::move(id), [](TextInputState& s) { s.move_cursor_to_front(); });
}
std::unique_ptr<Operation> move_cursor_to_end(WidgetId id) {
  return std::make_unique<TextOp>(std::move(id), [](TextInputState& s) { s.move_cursor_to_end(); });
}
std::unique_ptr<Operation> move_cursor_to(WidgetId id, size_t position) {
  return std::make_unique<TextOp>(std::move(id), [position](TextInputState& s) { s.move_cursor_to(position); });
}
std::unique_ptr<Operation> select_all(WidgetId id) {
  return std::make_unique<TextOp>(std::move(id), [](TextInputState& s) { s.select_all(); });
}
std::unique_ptr<Operation> select_range(WidgetId id, size_t start, size_t end) {
  return std::make_unique<TextOp>(std::move(id), [start, end](TextInputState& s) { s.select_range(start, end); });
}
std::unique_ptr<Operation> scroll_to(WidgetId id, AbsoluteOffset offset) {
  return std::make_unique<ScrollOp>(std::move(id),
                                    [offset](ScrollableState& s, const Rectangle&, const Rectangle&) { s.scroll_to(offset); });
}
std::unique_ptr<Operation> snap_to(WidgetId id, RelativeOffset offset) {
  return std::make_unique<ScrollOp>(std::move(id),
                                    [offset](ScrollableState& s, const Rectangle&, const Rectangle&) { s.snap_to(offset); });
}
std::unique_ptr<Operation> scroll_by(WidgetId id, AbsoluteOffset delta) {
  // A relative scroll is handed the bounds and the content rectangle as well, which scroll_to and
  // snap_to leave unused.
  return std::make_unique<ScrollOp>(std::move(id), [delta](ScrollableState& s, const Rectangle& b, const Rectangle& c) {
    s.scroll_by(delta, b, c);
  });
}

}  // namespace operation

}  // namespace qirt::gui
