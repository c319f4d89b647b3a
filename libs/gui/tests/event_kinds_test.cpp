// Events go only down the subtrees where some widget reads their kind: each
// widget reaches exactly the events it reads, whatever holds it.
#include <functional>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/gui/tooltip.hpp"
#include "qirt/gui/user_interface.hpp"
#include "qirt/gui/wrap.hpp"

namespace qirt::gui {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Log = std::vector<std::pair<std::string, EventKind>>;

// A 50 x 20 leaf that reads the kinds it is given (every kind when given
// none) and logs each event it is offered.
class Probe final : public Widget {
 public:
  // The log is shared with the test, which still reads it after the widgets have been moved into a
  // tree or replaced.
  Probe(std::string name, std::optional<EventKinds> kinds, std::shared_ptr<Log> log)
      : name_(std::move(name)), kinds_(kinds), log_(std::move(log)) {}
  Sizing size() const override { return {Length::fixed(50), Length::fixed(20)}; }
  // Without given kinds the base class answers; the tests expect that default to be every kind.
  EventKinds reads() const override { return kinds_ ? *kinds_ : Widget::reads(); }
  Node layout(Tree&, TextSystem&, const Limits&) override { return Node(Size{50, 20}); }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}
  EventStatus update(Tree&, const Event& event, Layout, Cursor, TextSystem&, Clipboard&, Shell&,
                     const Rectangle&) override {
    // Logging happens before the probe ignores the event, so a probe never claims one and its
    // sibling can still be offered it.
    log_->emplace_back(name_, kind_of(event));
    return EventStatus::Ignored;
  }

 private:
  std::string name_;
  std::optional<EventKinds> kinds_;
  std::shared_ptr<Log> log_;
};

using Leaf = std::function<Element()>;

// Gives a factory rather than an element, because lazy and responsive build their content inside
// callbacks that may run more than once. Each call makes a new probe writing to the same log.
Leaf probe(std::string name, std::optional<EventKinds> kinds, std::shared_ptr<Log> log) {
  return [=] { return Element(Probe(name, kinds, log)); };
}

// One event of each kind, in this order.
const std::vector<Event>& one_of_each() {
  // The first entry must stay the key press: the responsive test sends it by index.
  static const std::vector<Event> events{
      KeyPressed{Key::character("a"), 'a', {}, "a", false},
      CursorMoved{{10, 10}},
      WheelScrolled{WheelScrolled::Unit::Lines, 0, -1, {}},
      ImeCommit{"b"},
      RedrawRequested{},
      WindowFocused{},
  };
  return events;
}

// A bare user interface with no runtime behind it, so a test sees exactly what the tree does with
// an event. The cursor is fixed at (10, 10) for every event, whatever position the event itself
// carries.
struct Window {
  UserInterface ui{*fonts()};
  MemoryClipboard clipboard;

  // Layout follows the build, since responsive content is made only at layout and would otherwise
  // be absent when events arrive.
  explicit Window(Element root) {
    ui.rebuild(std::move(root));
    ui.relayout({400, 300});
  }
  void send(const Event& event) {
    // A new shell for each event, so nothing a widget asks for carries over to the next one.
    Shell shell;
    ui.update(event, Cursor::at({10, 10}), clipboard, shell);
  }
  void send_each() {
    for (const Event& e : one_of_each()) send(e);
  }
};

// What a probe of `name` reading `kinds` logs of one_of_each().
Log expected(const std::string& name, EventKinds kinds) {
  // Walks the events in sending order, so comparing with a log also checks the order of delivery.
  Log out;
  for (const Event& e : one_of_each())
    if (kinds.has(e)) out.emplace_back(name, kind_of(e));
  return out;
}

// Keeps the order of the shared log while picking out one probe's entries.
Log of(const Log& log, const std::string& name) {
  Log out;
  for (const auto& entry : log)
    if (entry.first == name) out.push_back(entry);
  return out;
}

// The value a lazy part depends on; its equality decides whether the built content is kept.
struct Part {
  int variant = 0;
  bool operator==(const Part&) const = default;
};

// Puts two probes in each shape and crosses the shapes with the pairs of kinds. For the first
// pair, six events are sent and each probe must log just one: the key press for one, the cursor
// move for the other. A missing entry means a container cut off a subtree that reads the kind, an
// extra one means it passed on something the probe doesn't read.
TEST(EventKinds, EachWidgetIsOfferedExactlyTheKindsItReadsInEveryContainer) {
  using Shape = std::function<Element(Leaf, Leaf)>;
  struct Case {
    const char* name;
    Shape shape;
  } cases[] = {
      {"column", [](Leaf a, Leaf b) -> Element { return column(a(), b()); }},
      {"row", [](Leaf a, Leaf b) -> Element { return row(a(), b()); }},
      {"wrap", [](Leaf a, Leaf b) -> Element { return wrap(elements(a(), b())); }},
      {"clipped container", [](Leaf a, Leaf b) -> Element { return container(column(a(), b())).padding(4).clip(true); }},
      {"stack layers", [](Leaf a, Leaf b) -> Element { return stack(a(), b()); }},
      {"opaque layer",
       [](Leaf a, Leaf b) -> Element { return stack(fixed_space(10, 10), opaque(column(a(), b()))); }},
      {"pinned", [](Leaf a, Leaf b) -> Element { return stack(fixed_space(10, 10), pin(column(a(), b()), {5, 5})); }},
      {"lazy part", [](Leaf a, Leaf b) -> Element { return lazy(Part{}, [a, b](const Part&) { return column(a(), b()); }); }},
      {"scrollable", [](Leaf a, Leaf b) -> Element { return scrollable<Msg>(column(a(), b())); }},
      {"responsive", [](Leaf a, Leaf b) -> Element { return responsive([a, b](Size) { return column(a(), b()); }); }},
      {"tooltip", [](Leaf a, Leaf b) -> Element {
         return tooltip(column(a(), b()), text("tip"), TooltipPosition::Bottom);
       }},
      {"mouse area", [](Leaf a, Leaf b) -> Element { return mouse_area<Msg>(column(a(), b())).on_press("press"); }},
      {"button", [](Leaf a, Leaf b) -> Element { return button<Msg>(column(a(), b())).on_press("press"); }},
      {"nested", [](Leaf a, Leaf b) -> Element {
         // Several holders at once: what the probes read has to travel up through tooltip, row,
         // lazy, stack and scrollable.
         return container(scrollable<Msg>(stack(
             fixed_space(10, 10), lazy(Part{}, [a, b](const Part&) { return row(container(a()), tooltip(b(), text("tip"), TooltipPosition::Top)); }))));
       }},
  };
  // The two probes of a pair never share a kind, so an event that leaks to the sibling shows up as
  // an extra entry.
  const EventKinds keys = EventKinds::of({EventKind::Keyboard}), pointer = EventKinds::of({EventKind::Pointer});
  const EventKinds frames_and_typing = EventKinds::of({EventKind::Frame, EventKind::InputMethod});
  struct Pair {
    const char* a;
    std::optional<EventKinds> a_kinds;
    const char* b;
    std::optional<EventKinds> b_kinds;
  } pairs[] = {
      {"keys", keys, "pointer", pointer},
      {"every", std::nullopt, "nothing", EventKinds::none()},
      {"frames and typing", frames_and_typing, "wheel and window",
       EventKinds::of({EventKind::Wheel, EventKind::Window})},
  };
  for (const Case& c : cases) {
    for (const Pair& p : pairs) {
      // A fresh log for each combination, so entries of an earlier window can't satisfy this one.
      auto log = std::make_shared<Log>();
      Window w(c.shape(probe(p.a, p.a_kinds, log), probe(p.b, p.b_kinds, log)));
      w.send_each();
      // A probe without given kinds must see all six events.
      EXPECT_THAT(of(*log, p.a), ElementsAreArray(expected(p.a, p.a_kinds.value_or(EventKinds::all()))))
          << c.name << ": " << p.a;
      EXPECT_THAT(of(*log, p.b), ElementsAreArray(expected(p.b, p.b_kinds.value_or(EventKinds::all()))))
          << c.name << ": " << p.b;
    }
  }
}

// Looks at the reads value stored in the tree nodes rather than at delivered events. The same
// interface is rebuilt throughout, so a value left over from the previous tree would show.
TEST(EventKinds, ASubtreeReadsTheUnionOfItsWidgetsAndFollowsThemAcrossRebuilds) {
  auto log = std::make_shared<Log>();
  const EventKinds keys = EventKinds::of({EventKind::Keyboard}), pointer = EventKinds::of({EventKind::Pointer});
  UserInterface ui(*fonts());
  ui.rebuild(column(probe("a", keys, log)(), text("label"), fixed_space(5, 5)));
  // The label and the space read nothing, so only the probe's kind reaches the root.
  EXPECT_EQ(ui.tree().reads, keys);
  ui.rebuild(column(probe("a", pointer, log)(), container(probe("b", keys, log)())));
  EXPECT_EQ(ui.tree().reads, pointer | keys);
  // The union belongs to the parent; the first child keeps just its own kind, although its sibling
  // reads keys.
  EXPECT_EQ(ui.tree().children[0].reads, pointer);
  ui.rebuild(container(text("only text")));
  EXPECT_EQ(ui.tree().reads, EventKinds::none());
  // A button reads the pointer, a scrollable every kind.
  ui.rebuild(column(button<Msg>(text("ok")).on_press("ok"), text("x")));
  EXPECT_EQ(ui.tree().reads, pointer);
  ui.rebuild(column(scrollable<Msg>(text("x")), text("x")));
  EXPECT_EQ(ui.tree().reads, EventKinds::all());
  // The scrollable reads everything for itself; the text inside it still reads nothing.
  EXPECT_EQ(ui.tree().children[0].children[0].reads, EventKinds::none());

  // A lazy part kept whole keeps what its content reads; a new value gives the new content's.
  auto part = [&](int variant) {
    return lazy(Part{variant}, [=](const Part& p) { return probe("lazy", p.variant == 0 ? keys : pointer, log)(); });
  };
  ui.rebuild(column(part(0)));
  EXPECT_EQ(ui.tree().reads, keys);
  // An equal Part leaves the content unbuilt, so its kinds have to come from the kept subtree.
  ui.rebuild(column(part(0)));
  EXPECT_EQ(ui.tree().reads, keys);
  ui.rebuild(column(part(1)));
  EXPECT_EQ(ui.tree().reads, pointer);
}

// Covers the gap between rebuild and relayout: the outer tree is known first, the content's kinds
// only after layout, and the parents must learn of them before the next event.
TEST(EventKinds, ResponsiveContentChangedAtLayoutGetsTheFirstEventItReads) {
  auto log = std::make_shared<Log>();
  auto view = [&](EventKinds kinds) {
    return column(responsive([=](Size) { return probe("content", kinds, log)(); }), text("x"));
  };
  Window w(view(EventKinds::of({EventKind::Pointer})));
  // The content is built again at layout: what it reads shows only then.
  w.ui.rebuild(view(EventKinds::of({EventKind::Keyboard})));
  // Same size as before, yet the new content must still be built here.
  w.ui.relayout({400, 300});
  // The key press. The content read only the pointer before, so stale kinds in a parent would keep
  // this event from it.
  w.send(one_of_each()[0]);
  EXPECT_THAT(*log, ElementsAre(std::pair{std::string("content"), EventKind::Keyboard}));
}

// The scrollable tells where it is after any event that follows a change of
// its content, also a frame's: the shortened list moved its offset.
TEST(EventKinds, ScrollableReportsItsPlaceOnAFrameAfterItsContentShrank) {
  // Rows are 50 high, so 40 of them make 2000 and 8 make 400. In a view 200 high, the largest
  // offsets are 1800 and 200.
  auto tall = [](int rows) {
    std::vector<Element> items;
    for (int i = 0; i < rows; ++i) items.push_back(fixed_space(100, 50));
    return column(std::move(items));
  };
  AppSpec spec{[&](const AppState& s) -> Element {
    return scrollable<Msg>(tall(s.variant == 0 ? 40 : 8)).height(Length::fixed(200)).on_scroll([](Viewport v) {
      return "at " + std::to_string(static_cast<int>(v.absolute.y));
    });
  }};
  // The first report shortens the list.
  spec.react = [](AppState& s, const Msg&) {
    // Runs on every message, but only the first one changes anything.
    s.variant = 1;
    return Task<Msg>::none();
  };
  auto h = launch(spec);
  // The move puts the cursor over the list so that the wheel reaches it. Twenty lines bring it to
  // 1200, within the limit of 1800, and that report shortens the list.
  h->send({move(50, 50), WheelScrolled{WheelScrolled::Unit::Lines, 0, -20, {}}});
  EXPECT_THAT(log_of(*h), ElementsAre("at 1200"));
  // A frame is no scrolling input, yet it must bring the report: 1200 is past the shortened list's
  // end, so the offset is now 200.
  h->send(RedrawRequested{});
  EXPECT_THAT(log_of(*h), ElementsAre("at 1200", "at 200"));
}

// Failure messages of these tests depend on the printed names. The kinds checked below belong to
// events that one_of_each() leaves out.
TEST(EventKinds, PrintByName) {
  std::ostringstream out;
  out << EventKinds::of({EventKind::Pointer, EventKind::Frame}) << " " << EventKinds::none() << " "
      << EventKind::InputMethod;
  EXPECT_EQ(out.str(), "{pointer, frame} {} input method");
  EXPECT_EQ(kind_of(Event(ModifiersChanged{})), EventKind::Keyboard);
  EXPECT_EQ(kind_of(Event(CursorLeft{})), EventKind::Pointer);
  EXPECT_EQ(kind_of(Event(AppearanceChanged{})), EventKind::Window);
  EXPECT_EQ(kind_of(Event(ImeClosed{})), EventKind::InputMethod);
}

}  // namespace
}  // namespace qirt::gui
