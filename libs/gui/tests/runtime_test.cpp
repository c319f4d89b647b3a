/*
 * Drives the GUI runtime without a real window: most tests launch a small app from a view, an
 * optional update and an optional subscription function, feed it events or messages, and compare
 * the message log, the widget tree's state or drawn pixels. A delivered message is logged first
 * and the messages its task produces follow, so the log shows order as well as content. Field is
 * the probe for kept state, focus and text selection; its counters live in the tree, not in the
 * widget, which the view builds anew. Timer tests move the clock by hand, while jobs and channels
 * that answer from elsewhere are awaited with wait_until before the log is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "app.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::gui {
namespace {

using namespace testing;
using ::testing::ElementsAre;

// A field with focus and a selection, as text inputs built on the toolkit have.
struct FieldState final : Focusable, TextInputState {
  bool focused = false;
  // Both ends of the selection stay within 0..length. They are equal when there is a bare cursor
  // and no selection.
  size_t anchor = 0, caret = 0, length = 0;
  int presses = 0;
  bool is_focused() const override { return focused; }
  void focus() override { focused = true; }
  void unfocus() override { focused = false; }
  void move_cursor_to_front() override { anchor = caret = 0; }
  void move_cursor_to_end() override { anchor = caret = length; }
  // Moving the cursor also drops the selection, since both ends land on the same clamped place.
  void move_cursor_to(size_t p) override { anchor = caret = std::min(p, length); }
  void select_all() override { anchor = 0, caret = length; }
  // Each end is clamped by itself and the two are not put in order: with length 5, (1, 99) becomes
  // anchor 1, caret 5.
  void select_range(size_t a, size_t b) override { anchor = std::min(a, length), caret = std::min(b, length); }
};

// A fixed 100 by 20 box that draws nothing. Its size lets the tests aim the pointer by simple
// sums, and its press count shows whether its state survived a rebuild.
class Field : public Widget {
 public:
  Field(WidgetId id, std::string value) : id_(std::move(id)), value_(std::move(value)) {}
  Sizing size() const override { return {Length::fixed(100), Length::fixed(20)}; }
  // The tag must name the same type that state() puts in the any and that state_as reads back. A
  // change of tag at a place in the tree makes the old state give way to a new one.
  Tag tag() const override { return Tag::of<FieldState>(); }
  // Gives the starting state for a new place in the tree. The length is counted in bytes and taken
  // once, so a later Field with another value at that place leaves it as it was.
  std::any state() const override {
    FieldState s;
    s.length = value_.size();
    return s;
  }
  Node layout(Tree&, TextSystem&, const Limits& l) override { return Node(l.resolve(size().width, size().height, {})); }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}
  void operate(Tree& tree, Layout, TextSystem&, Operation& op) override {
    // One state object is offered twice, once as something to focus and once as a text input, so
    // focus and selection operations both reach it under the same id.
    auto& s = tree.state_as<FieldState>();
    op.focusable(s, &id_);
    op.text_input(s, &id_);
  }
  EventStatus update(Tree& tree, const Event& e, Layout layout, Cursor cursor, TextSystem&, Clipboard&, Shell& shell,
                const Rectangle&) override {
    // A press counts when the pointer is inside the bounds. Moves, releases and presses elsewhere
    // are passed on as Ignored and leave the count alone.
    if (std::holds_alternative<ButtonPressed>(e) && cursor.is_over(layout.bounds())) {
      tree.state_as<FieldState>().presses++;
      shell.capture_event();
      return EventStatus::Captured;
    }
    return EventStatus::Ignored;
  }

 private:
  WidgetId id_;
  std::string value_;
};

// Reads the state of the root's child at place i, so the view's root must hold a Field there. The
// tests call it again after each message instead of keeping the reference, because a rebuild may
// replace that state.
const FieldState& field_state(Headless& h, size_t i) { return h.runtime().ui().tree().children.at(i).state_as<FieldState>(); }

TEST(WidgetTree, StateKeptAtTheSamePlaceAndResetWhenTheTagChanges) {
  // variant 0 and 1: two fields; variant 2: a button takes the first place.
  auto h = launch({[](const AppState& s) -> Element {
    // The button has the same size as the Field it replaces, so the second place stays where it
    // was. The differing widget type is what the test is about.
    Element first = s.variant == 2 ? Element(button<Msg>(text("b")).width(Length::fixed(100)).height(Length::fixed(20)))
                                   : Element(Field(WidgetId{"a"}, "alpha"));
    return column(std::move(first), Field(WidgetId{"b"}, s.variant == 1 ? "other text" : "beta"));
  }, [](AppState& s, const Msg& m) {
    // Messages in this test must be numbers, as std::stoi throws on other text.
    s.variant = std::stoi(m);
    return Task<Msg>::none();
  }});
  // The fields are 20 high and stacked, so y 10 falls in the first and y 30 in the second: one
  // press each.
  h->send({move(10, 10), press(), release(), move(10, 30), press()});
  EXPECT_EQ(field_state(*h, 0).presses, 1);
  EXPECT_EQ(field_state(*h, 1).presses, 1);
  h->runtime().deliver(Msg("1"));  // a rebuild with new values: states stay
  EXPECT_EQ(field_state(*h, 0).presses, 1);
  EXPECT_EQ(field_state(*h, 1).presses, 1);
  EXPECT_EQ(field_state(*h, 1).length, 4u);  // the state is not rebuilt from the new value
  h->runtime().deliver(Msg("2"));  // another widget type at place 0
  EXPECT_TRUE(h->runtime().ui().tree().children[0].tag == Tag::of<ButtonBase::State>());
  EXPECT_EQ(field_state(*h, 1).presses, 1);
  h->runtime().deliver(Msg("0"));  // back: a fresh field
  EXPECT_EQ(field_state(*h, 0).presses, 0);
}

TEST(WidgetTree, ChildrenMatchByPosition) {
  Element three = column(Field(WidgetId{"a"}, "1"), Field(WidgetId{"b"}, "22"), Field(WidgetId{"c"}, "333"));
  // Built straight from the widget, with no runtime, so that diff can be tested alone.
  Tree tree = Tree::of(three.widget());
  // A mark on the third child. If shrinking merely hid that child, the 7 would turn up again when
  // the column grows.
  tree.children[2].state_as<FieldState>().presses = 7;
  Element two = column(Field(WidgetId{"a"}, "1"), Field(WidgetId{"b"}, "22"));
  tree.diff(two.widget());
  EXPECT_EQ(tree.children.size(), 2u);  // surplus dropped
  Element four = column(Field(WidgetId{"a"}, "1"), Field(WidgetId{"b"}, "22"), Field(WidgetId{"c"}, "333"),
                        Field(WidgetId{"d"}, "4444"));
  tree.diff(four.widget());
  ASSERT_EQ(tree.children.size(), 4u);  // new ones appended fresh
  EXPECT_EQ(tree.children[2].state_as<FieldState>().presses, 0);
  EXPECT_EQ(tree.children[3].state_as<FieldState>().length, 4u);
}

// The values are 5, 4 and 5 bytes long, which gives the cursor limits the selection tests expect.
Element three_fields(const AppState&) {
  return column(Field(WidgetId{"a"}, "alpha"), Field(WidgetId{"b"}, "beta"), Field(WidgetId{"c"}, "gamma"));
}

// The focus commands chain a report, which must run after the move so that it names the new
// holder. The selection commands produce no message, so their effect is read from the field
// states.
Task<Msg> focus_tasks(AppState&, const Msg& m) {
  // The any_cast must name exactly the type find_focused yields, an optional id; another type
  // would throw. An empty optional is reported as "none".
  auto report = task::operate_with<Msg>([] { return operation::find_focused(); }, [](std::any out) {
    auto id = std::any_cast<std::optional<WidgetId>>(out);
    return "focused " + (id ? id->name : std::string("none"));
  });
  if (m == "focus b") return task::focus<Msg>("b").chain(report);
  if (m == "next") return task::focus_next<Msg>().chain(report);
  if (m == "previous") return task::focus_previous<Msg>().chain(report);
  if (m == "unfocus") return task::unfocus_all<Msg>().chain(report);
  if (m == "select c") return task::select_all<Msg>(WidgetId{"c"});
  // The end, 99, lies past the five bytes of "gamma" on purpose, to exercise the clamping.
  if (m == "range c") return task::select_range<Msg>(WidgetId{"c"}, 1, 99);
  if (m == "end b") return task::move_cursor_to_end<Msg>(WidgetId{"b"});
  if (m == "at b") return task::move_cursor_to<Msg>(WidgetId{"b"}, 2);
  return Task<Msg>::none();
}

TEST(Operations, FocusMovesAndUnfocusesTheOthers) {
  auto h = launch({three_fields, focus_tasks});
  // Covers the edges of the order: "next" with no focus picks a, "next" from c wraps to a,
  // "previous" from a wraps to c, and "previous" with no focus picks c, the last.
  for (const char* m : {"next", "focus b", "next", "next", "previous", "unfocus", "previous"})
    h->runtime().deliver(Msg(m));
  EXPECT_THAT(log_of(*h), ElementsAre("next", "focused a", "focus b", "focused b", "next", "focused c", "next",
                                      "focused a", "previous", "focused c", "unfocus", "focused none", "previous",
                                      "focused c"));
  // The report names a single field, so it would not show a second one left focused. Adding up the
  // flags does.
  int focused = 0;
  for (size_t i = 0; i < 3; ++i) focused += field_state(*h, i).focused;
  EXPECT_EQ(focused, 1);
}

TEST(Operations, SelectAllAndCursorByWidgetId) {
  auto h = launch({three_fields, focus_tasks});
  h->runtime().deliver(Msg("select c"));
  EXPECT_EQ(field_state(*h, 2).anchor, 0u);
  EXPECT_EQ(field_state(*h, 2).caret, 5u);
  EXPECT_EQ(field_state(*h, 0).caret, 0u);  // only the named field
  h->runtime().deliver(Msg("range c"));
  EXPECT_EQ(field_state(*h, 2).anchor, 1u);
  EXPECT_EQ(field_state(*h, 2).caret, 5u);  // kept inside the text
  h->runtime().deliver(Msg("end b"));
  EXPECT_EQ(field_state(*h, 1).caret, 4u);
  // Moving to 2 after the jump to the end checks that anchor follows caret, leaving no selection
  // from 2 to 4.
  h->runtime().deliver(Msg("at b"));
  EXPECT_EQ(field_state(*h, 1).caret, 2u);
  EXPECT_EQ(field_state(*h, 1).anchor, 2u);
}

TEST(Subscriptions, TimersKeepTheirRhythmWhileListed) {
  auto h = launch({[](const AppState&) -> Element { return text("t"); },
                   [](AppState& s, const Msg& m) {
                     if (m == "start") s.ticking = true;
                     if (m == "stop") s.ticking = false;
                     return Task<Msg>::none();
                   },
                   [](const AppState& s) {
                     // Leaving the timer out of the returned subscriptions is what ends it;
                     // listing it again after each message keeps it running.
                     if (!s.ticking) return Subscription<Msg>::none();
                     return subscription::every<Msg>(std::chrono::milliseconds(100), "tick");
                   }});
  using std::chrono::milliseconds;
  // Counts over the whole log, so the numbers below are running totals. Both calls of log_of must
  // refer to the same log for the two iterators to form a range.
  auto ticks = [&] { return std::count(log_of(*h).begin(), log_of(*h).end(), "tick"); };
  h->runtime().deliver(Msg("start"));
  // 350 ms hold the ticks of 100, 200 and 300.
  h->advance(milliseconds(350));
  EXPECT_EQ(ticks(), 3);
  h->runtime().deliver(Msg("other"));  // a rebuild in between keeps the timer
  // Now at 390, just short of the tick of 400. A timer restarted by the rebuild at 350 would next
  // tick at 450, and the check at 405 would fail.
  h->advance(milliseconds(40));
  EXPECT_EQ(ticks(), 3);
  h->advance(milliseconds(15));  // 405: the tick of 400 came
  EXPECT_EQ(ticks(), 4);
  EXPECT_EQ(h->runtime().timer_count(), 1u);
  h->runtime().deliver(Msg("stop"));
  h->advance(milliseconds(300));
  EXPECT_EQ(ticks(), 4);
  EXPECT_EQ(h->runtime().timer_count(), 0u);
  h->runtime().deliver(Msg("start"));  // at 705: a fresh timer
  // Now at 800, when the old rhythm would have ticked. The new timer, started at 705, is due at
  // 805, so the count must still be 4.
  h->advance(milliseconds(95));
  EXPECT_EQ(ticks(), 4);
  // 810 is past 805, so the first tick of the new timer has come.
  h->advance(milliseconds(10));
  EXPECT_EQ(ticks(), 5);
}

// A period of zero (or less) would tick forever within one instant; it ticks once a millisecond.
TEST(Subscriptions, ATimerWithoutAPeriodTicksOnceAMillisecond) {
  for (auto period : {std::chrono::milliseconds(0), std::chrono::milliseconds(-5)}) {
    // No update function is given; messages reach the log all the same.
    auto h = launch({[](const AppState&) -> Element { return text("t"); }, nullptr,
                     [period](const AppState&) { return subscription::every<Msg>(period, "tick"); }});
    h->advance(std::chrono::milliseconds(10));
    EXPECT_EQ(std::count(log_of(*h).begin(), log_of(*h).end(), "tick"), 10);
  }
}

TEST(Subscriptions, EveryFrameAndChannels) {
  auto h = launch({[](const AppState&) -> Element { return text("t"); }, nullptr, [](const AppState& s) {
                     std::vector<Subscription<Msg>> all;
                     // The worker's message and two frames make three log entries. The frame
                     // subscription is then no longer listed, so the remaining frames add nothing.
                     if (s.log.size() < 3) all.push_back(subscription::frames<Msg>([](ClockInstant) { return Msg("frame"); }));
                     all.push_back(subscription::channel<Msg>("worker", [](ChannelSender<Msg> out) {
                       out.send("from worker");
                     }));
                     return Subscription<Msg>::batch(std::move(all));
                   }});
  // The worker's message must be in before frames are asked for. It takes the first of the three
  // entries and makes the count of two frames certain.
  EXPECT_TRUE(h->wait_until([&] { return !log_of(*h).empty(); }));
  EXPECT_EQ(log_of(*h).front(), "from worker");
  for (int i = 0; i < 5; ++i) h->frame();
  EXPECT_EQ(std::count(log_of(*h).begin(), log_of(*h).end(), "frame"), 2);  // listed while fewer than three
}

TEST(Tasks, ThreadJobGivesItsReplyOrItsFallback) {
  auto h = launch({[](const AppState&) -> Element { return text("t"); }, [](AppState&, const Msg& m) {
                     auto map = [](int v) { return "got " + std::to_string(v); };
                     // The reply 6 + 1 goes through map and comes out as "got 7"; the fallback is
                     // not used.
                     if (m == "reply")
                       return task::thread_job<Msg, int>([input = 6](Sender<int> s) { s.send(input + 1); }, map, Msg("fallback"));
                     // The job ends without sending, so the fallback message takes the place of
                     // the reply.
                     if (m == "silent")
                       return task::thread_job<Msg, int>([](Sender<int>) {}, map, Msg("fallback"));
                     // An exception in the job ends the same way as silence: the fallback arrives
                     // and the app goes on.
                     if (m == "throws")
                       return task::thread_job<Msg, int>([](Sender<int>) { throw std::runtime_error("x"); }, map, Msg("fallback"));
                     if (m == "perform")
                       return task::perform<Msg>([] { return 40 + 2; }, map);
                     return Task<Msg>::none();
                   }});
  for (const char* m : {"reply", "silent", "throws", "perform"}) {
    // Each round adds two entries, the message and its answer. Waiting for both before the next
    // message keeps the final order fixed although the jobs run elsewhere.
    size_t before = log_of(*h).size();
    h->runtime().deliver(Msg(m));
    ASSERT_TRUE(h->wait_until([&] { return log_of(*h).size() == before + 2; })) << m;
  }
  EXPECT_THAT(log_of(*h), ElementsAre("reply", "got 7", "silent", "fallback", "throws", "fallback", "perform", "got 42"));
}

// The pool's two workers both held (say, by reads that do not end): a job
// kept apart still runs, and its answer comes back.
TEST(Tasks, WorkApartRunsWhileThePoolIsHeld) {
  // Setting this promise lets the held jobs go. A shared future is needed because two jobs wait on
  // the same result.
  auto held = std::make_shared<std::promise<void>>();
  std::shared_future<void> release = held->get_future().share();
  auto h = launch({[](const AppState&) -> Element { return text("t"); }, [release](AppState&, const Msg& m) {
                     auto hold = [release] {
                       release.wait();
                       return 0;
                     };
                     auto map = [](int v) { return "got " + std::to_string(v); };
                     if (m == "hold") return task::perform<Msg>(hold, map);
                     // The handler for a failed job is there to reach the lane argument after it;
                     // this job returns 7 and does not fail.
                     if (m == "apart")
                       return task::perform<Msg>([] { return 7; }, map, [](std::string) { return Msg("failed"); },
                                                 task::Lane::Apart);
                     return Task<Msg>::none();
                   }});
  // Two holds, one for each worker, go in before the job apart, so that job cannot get its answer
  // from a free worker of the pool.
  h->runtime().deliver(Msg("hold"));
  h->runtime().deliver(Msg("hold"));
  h->runtime().deliver(Msg("apart"));
  // EXPECT and not ASSERT: if the wait fails, the test must still go on to set the promise, or the
  // two held jobs would stay blocked.
  EXPECT_TRUE(h->wait_until([&] {
    const auto& log = log_of(*h);
    return std::find(log.begin(), log.end(), "got 7") != log.end();
  })) << "the job apart waited for the pool";
  // Once released, both held jobs return 0, and their two "got 0" messages show that the pool's
  // work was delayed and not lost.
  held->set_value();
  EXPECT_TRUE(h->wait_until([&] { return std::count(log_of(*h).begin(), log_of(*h).end(), "got 0") == 2; }));
}

TEST(Tasks, BatchChainThenAndWindowTasks) {
  auto h = launch({[](const AppState&) -> Element { return text("t"); }, [](AppState&, const Msg& m) {
                     // The chained task waits for the whole batch, so "three" comes after both
                     // "one" and "two".
                     if (m == "batch")
                       return Task<Msg>::batch({Task<Msg>::done("one"), Task<Msg>::done("two")}).chain(Task<Msg>::done("three"));
                     // The id is dereferenced without a check, so this command needs an open
                     // window.
                     if (m == "shot")
                       return window::latest().then([](std::optional<uint64_t> id) {
                         return window::screenshot(*id).map([](Screenshot s) {
                           return "shot " + std::to_string(s.width) + "x" + std::to_string(s.height) + " " +
                                  std::to_string(s.rgba.size());
                         });
                       });
                     if (m == "maximize") return window::toggle_maximize<Msg>(1);
                     if (m == "copy") return clipboard::write<Msg>("copied text");
                     if (m == "paste")
                       return clipboard::read().map([](std::optional<std::string> t) { return "pasted " + t.value_or("-"); });
                     if (m == "open")
                       return dialog::open_file({"Open", {{"Scripts", {"*.qirt"}}}, std::nullopt}).map([](std::optional<std::filesystem::path> p) {
                         return "opened " + (p ? p->string() : std::string("nothing"));
                       });
                     return Task<Msg>::none();
                   },
                   nullptr, Size{64, 32}});
  // One answer for two "open" commands: the first takes the path, and the second finds none left
  // and reports "nothing".
  h->path_answers().push_back(std::filesystem::path("/tmp/a.qirt"));
  for (const char* m : {"batch", "shot", "maximize", "copy", "paste", "open", "open"}) h->runtime().deliver(Msg(m));
  // 64 x 32 pixels at 4 bytes each give the 8192. "maximize" and "copy" have no message after
  // them, as their tasks produce none.
  EXPECT_THAT(log_of(*h), ElementsAre("batch", "one", "two", "three", "shot", "shot 64x32 8192", "maximize", "copy",
                                      "paste", "pasted copied text", "open", "opened /tmp/a.qirt", "open",
                                      "opened nothing"));
  EXPECT_THAT(h->window_actions(), ElementsAre("toggle_maximize"));
  // The title counts the log: the seven messages delivered and the seven their tasks produced.
  EXPECT_EQ(h->window_title(), "messages: 14");
}

TEST(Runtime, ListenersSeeEveryEventAndCloseRequestsAreIntercepted) {
  auto h = launch({[](const AppState&) -> Element { return text("t"); }, nullptr, [](const AppState&) {
                     return Subscription<Msg>::batch(
                         {subscription::listen<Msg>([](const Event& e, EventStatus) -> std::optional<Msg> {
                            // The shortcut letter is taken from latin and only when control is
                            // held; otherwise it reads "?". The typed text is reported separately,
                            // so the two can differ.
                            if (const auto* k = std::get_if<KeyPressed>(&e)) {
                              // Shortcuts follow the key's place on a US keyboard, whatever the layout.
                              std::string key = k->latin && k->modifiers.control ? std::string(1, *k->latin) : "?";
                              return "key " + key + " text " + k->text.value_or("");
                            }
                            if (const auto* r = std::get_if<WindowResized>(&e))
                              return "resized " + std::to_string(static_cast<int>(r->size.width));
                            // An empty result means no message, so events such as pointer moves
                            // would leave no trace in the log.
                            return std::nullopt;
                          }),
                          subscription::close_requests<Msg>([](uint64_t id) { return "close " + std::to_string(id); }),
                          subscription::appearance_changes<Msg>([](bool light) { return Msg(light ? "light" : "dark"); })});
                   }});
  // A key that types an Arabic letter but sits where a US keyboard has s: the shortcut must read
  // "s" while the text stays as typed.
  KeyPressed k;
  k.key = Key::character("س");
  k.latin = 's';
  k.modifiers.control = true;
  k.text = "س";
  h->send({k, WindowResized{{500, 300}}, CloseRequested{1}, AppearanceChanged{false}});
  EXPECT_THAT(log_of(*h), ElementsAre("resized 400", "key s text س", "resized 500", "close 1", "dark"));  // one at opening
  // The close request arrived as a message and nothing in the app acted on it, so the window must
  // still be open.
  EXPECT_FALSE(h->closed());
}

TEST(Runtime, InterfaceScaleScalesLayoutAndPointer) {
  // The program is filled in by hand to set a scale factor. Its update therefore writes the log
  // itself, and the log is read back from the app state.
  Program<AppState, Msg> p;
  p.boot = [] { return std::pair{AppState{}, Task<Msg>::none()}; };
  p.update = [](AppState& s, Msg m) {
    s.log.push_back(m);
    return Task<Msg>::none();
  };
  p.view = [](const AppState&) -> Element {
    // With padding 50 and a 50 by 50 button, the button covers 50..100 in layout units, which a
    // scale of 2 turns into pixels 100..200.
    return container(button<Msg>(text("x")).on_press("hit").width(Length::fixed(50)).height(Length::fixed(50))).padding(50);
  };
  p.scale_factor = [](const AppState&) { return 2.f; };
  Settings settings;
  settings.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
  auto started = Headless::start(p, settings, {{400, 300}, 1});
  ASSERT_TRUE(started);
  auto& h = started.value();
  // Pixel 120 must be turned into layout unit 60 to hit the button. Taken unscaled, 120 would lie
  // beyond its edge at 100 and no "hit" would come.
  h->send({move(120, 120), press(), release()});  // window pixels: the button is at 100..200
  EXPECT_THAT(h->state<AppState>().log, ElementsAre("hit"));
  Screenshot s = h->frame();
  Color active = primary_button(Theme::light(), ButtonStatus::Active).background.color;
  Color hovered = primary_button(Theme::light(), ButtonStatus::Hovered).background.color;
  // Pixel 190 is inside the button near its corner, away from the label. The pointer still rests
  // on the button, so either background is accepted; pixel 90 lies in the padding and must not
  // have the button's colour.
  EXPECT_TRUE(near(Headless::pixel(s, 190, 190), hovered) || near(Headless::pixel(s, 190, 190), active));
  EXPECT_FALSE(near(Headless::pixel(s, 90, 90), active));
}

}  // namespace
}  // namespace qirt::gui

#include "qirt/gui/click.hpp"

namespace qirt::gui {
namespace {

using namespace testing;

// Asks for the input method at a fixed caret with a composition, on every event.
class ImeProbe : public Widget {
 public:
  explicit ImeProbe(std::string preedit) : preedit_(std::move(preedit)) {}
  Sizing size() const override { return {Length::fill(), Length::fill()}; }
  Node layout(Tree&, TextSystem&, const Limits& l) override { return Node(l.max()); }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}
  EventStatus update(Tree&, const Event&, Layout, Cursor, TextSystem&, Clipboard&, Shell& shell, const Rectangle&) override {
    auto request = InputMethodRequest::enabled_at({100, 100, 1, 26});
    // With no composition the field is left unset, so the request carries a caret and nothing to
    // draw beside it.
    if (!preedit_.empty()) request.preedit = Preedit{preedit_, std::nullopt, std::nullopt};
    shell.request_input_method(request);
    shell.request_input_method(InputMethodRequest::disabled());  // the first enabled request stands
    return EventStatus::Ignored;
  }

 private:
  std::string preedit_;
};

TEST(Runtime, InputMethodRequestAndPreeditBesideTheCaret) {
  auto h = launch({[](const AppState& s) -> Element { return ImeProbe(s.variant ? "کیا" : ""); },
                   [](AppState& s, const Msg&) {
                     // Whatever the message says, it switches the composition on.
                     s.variant = 1;
                     return Task<Msg>::none();
                   }});
  h->send(move(5, 5));
  ASSERT_TRUE(h->input_method());
  EXPECT_TRUE(h->input_method()->enabled);
  EXPECT_EQ(h->input_method()->caret, (Rectangle{100, 100, 1, 26}));
  // Taken before the composition starts, this is the blank picture to compare with.
  Screenshot plain = h->frame();
  h->runtime().deliver(Msg("compose"));
  // The request is made while handling an event, so after the rebuild another event is needed
  // before the new composition reaches the runtime and can be drawn.
  h->send(move(6, 6));
  Screenshot composed = h->frame();
  // Counts dark pixels in a box just right of the caret. It starts at x 101 because the caret
  // fills 100..101 and must not be counted itself.
  auto dark = [](const Screenshot& s) {
    int n = 0;
    for (int y = 95; y < 130; ++y)
      for (int x = 101; x < 160; ++x) n += Headless::pixel(s, static_cast<float>(x), static_cast<float>(y)).r < 0.5f;
    return n;
  };
  EXPECT_EQ(dark(plain), 0);
  EXPECT_GT(dark(composed), 20);
}

TEST(ClickTracker, ClassesPressesByTimeDistanceAndButton) {
  using std::chrono::milliseconds;
  // One base time for all rows, with offsets added to it, so the test depends on no real waiting.
  ClockInstant t0 = Clock::now();
  // ms is measured from t0, not from the row before: the press at 1100 comes 500 after the one at
  // 600, and that gap is what makes it too late.
  struct Press { MouseButton b; Point p; int ms; ClickKind expected; };
  std::vector<Press> presses = {
      {MouseButton::Left, {10, 10}, 0, ClickKind::Single},
      {MouseButton::Left, {12, 11}, 200, ClickKind::Double},
      {MouseButton::Left, {12, 11}, 400, ClickKind::Triple},
      {MouseButton::Left, {12, 11}, 500, ClickKind::Single},  // after a triple: single again
      {MouseButton::Left, {30, 11}, 600, ClickKind::Single},  // too far
      {MouseButton::Left, {30, 11}, 1100, ClickKind::Single}, // too late
      {MouseButton::Right, {30, 11}, 1200, ClickKind::Single},  // another button
      {MouseButton::Right, {30, 11}, 1300, ClickKind::Double},
  };
  // One tracker goes through all the rows, so each expected kind depends on the presses before it.
  // Reordering or removing a row changes the meaning of those after it.
  ClickTracker tracker;
  for (const Press& p : presses)
    EXPECT_EQ(tracker.press(p.b, p.p, t0 + milliseconds(p.ms)), p.expected) << p.ms;
}

}  // namespace
}  // namespace qirt::gui

namespace qirt::gui {
namespace {

using namespace testing;

TEST(Runtime, EmptyElementsTakeNoSpaceAndDrawNothing) {
  auto h = launch({[](const AppState& s) -> Element {
    // The whole view is empty at first, so the press below has nothing to hit and the pixel under
    // it must stay white.
    if (s.variant == 0) return Element();
    return row(Element(), button<Msg>(Element()).on_press("hit").width(Length::fixed(40)).height(Length::fixed(40)));
  }, [](AppState& s, const Msg&) {
    s.variant = 1;
    return Task<Msg>::none();
  }});
  h->send({move(10, 10), press(), release()});
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 10, 10), Color::white));
  h->runtime().deliver(Msg("show"));
  h->send({move(10, 10), press(), release()});
  EXPECT_EQ(log_of(*h).back(), "hit");  // the empty element before the button is zero wide
}

TEST(Subscriptions, ADroppedChannelTellsItsWorkerToStop) {
  // Shared ownership keeps the flag alive for the worker as well as the test, whichever ends last.
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  auto h = launch({[](const AppState&) -> Element { return text("t"); },
                   [](AppState& s, const Msg& m) {
                     if (m == "stop") s.ticking = true;
                     return Task<Msg>::none();
                   },
                   [stopped](const AppState& s) {
                     if (s.ticking) return Subscription<Msg>::none();
                     // A false result from send is the worker's sign to leave its loop; the flag
                     // set after the loop proves that it did. The short sleep keeps it from
                     // flooding the log.
                     return subscription::channel<Msg>("beat", [stopped](ChannelSender<Msg> out) {
                       while (out.send("beat")) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                       *stopped = true;
                     });
                   }});
  // Several beats first, so the drop below hits a channel known to be working.
  ASSERT_TRUE(h->wait_until([&] { return log_of(*h).size() >= 3; }));
  h->runtime().deliver(Msg("stop"));
  // Taken after the message was handled, so it already includes "stop" itself and any beat logged
  // before it.
  size_t at_stop = log_of(*h).size();
  EXPECT_TRUE(h->wait_until([&] { return stopped->load(); }));
  // The worker has left its loop by now. Pumping before the size check gives a beat sent late the
  // chance to show up wrongly.
  h->pump();
  EXPECT_EQ(log_of(*h).size(), at_stop);  // nothing sent after the drop reaches update
}

}  // namespace
}  // namespace qirt::gui

namespace qirt::gui {
namespace {

using namespace testing;

TEST(Runtime, MessagesRebuildTheViewAndRedrawRequestsDoNot) {
  // Shared, so that copies of the view function all add to the same count.
  auto views = std::make_shared<int>(0);
  auto h = launch({[views](const AppState&) -> Element {
    ++*views;
    return button<Msg>(text("b")).on_press("pressed").width(Length::fixed(50)).height(Length::fixed(30));
  }});
  // The count is compared with this value, so the test does not depend on how many views the start
  // itself builds.
  int after_start = *views;
  h->send(move(10, 10));  // hover: a redraw, no message
  EXPECT_EQ(h->pending_redraw().kind, RedrawRequest::Kind::NextFrame);
  // Drawing the requested frame must reuse the existing view, so the count stays as it was.
  h->frame();
  EXPECT_EQ(*views, after_start);
  h->send({press(), release()});  // one message: one new view
  EXPECT_EQ(*views, after_start + 1);
  // A message from outside rebuilds the view as well, even though this app has no update function
  // to change its state.
  h->runtime().deliver(Msg("a"));
  EXPECT_EQ(*views, after_start + 2);
}

}  // namespace
}  // namespace qirt::gui
