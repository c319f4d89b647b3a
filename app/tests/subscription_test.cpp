/*
 * Checks which event sources the program listens to in a given state, and which message, if any,
 * an incoming event becomes. The subscription tests build an App on a hand-moved clock, change a
 * field or two, then ask main::subscription for its recipes and look at their kind and identity,
 * so they need not wait for a timer to fire. The mapping tests need no App: they hand events
 * straight to the mapping functions and compare what comes back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/shell/qa.hpp"
#include "app/shell/subscription.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/toast.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

using namespace std::chrono_literals;
using Kind = gui::detail::Recipe::Kind;

// The timers listed, as "identity", and the count of other sources by kind.
std::vector<std::string> timers(const App& app) {
  std::vector<std::string> out;
  // Held in a local so that it outlives the loop: before C++23 a temporary made inside the range
  // expression would be gone before the first pass if recipes() returns a reference.
  const auto sub = main::subscription(app);
  for (const auto& r : sub.recipes())
    if (r.kind == Kind::Timer) out.push_back(r.identity);
  // Sorted so the order of recipes does not matter. Duplicates stay, so a timer listed twice shows
  // up in the size checks.
  std::sort(out.begin(), out.end());
  return out;
}
std::size_t count(const App& app, Kind kind) {
  std::size_t n = 0;
  const auto sub = main::subscription(app);
  for (const auto& r : sub.recipes()) n += r.kind == kind ? 1 : 0;
  return n;
}
bool has(const App& app, const std::string& identity) {
  // Kept in one vector, since begin and end from two separate calls would belong to different
  // vectors.
  auto t = timers(app);
  return std::find(t.begin(), t.end(), identity) != t.end();
}

// These must match the listed identities exactly, number included. A stale string would let the
// "not listed" checks pass for nothing, so each test also expects its timer to be present
// somewhere.
const std::string autosave = "timer/2000000000/autosave", blink = "timer/530000000/blink", qa = "timer/220000000/qa",
                  hourly = "timer/3600000000000/daily-update", sprint = "timer/1000000000/sprint",
                  read = "timer/80000000/read-through", toast = "timer/250000000/toast";

TEST(Subscription, AlwaysTheWindowSources) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // A fresh app blinks its caret, so the window is unfocused to leave no timer at all.
  app.window_focused = false;
  EXPECT_EQ(count(app, Kind::Listener), 1u);
  EXPECT_EQ(count(app, Kind::CloseRequests), 1u);
  EXPECT_EQ(count(app, Kind::Appearance), 1u);
  EXPECT_TRUE(timers(app).empty()) << "an idle window wakes for nothing";
}

TEST(Subscription, EachSourceOnlyUnderItsCondition) {
  testing::ManualClock clock;
  struct Case {
    const char* what;
    std::function<void(App&)> make;
    std::string timer;
  };
  // Two cases name the same read timer: a voice sample or a playing session is enough alone.
  const Case cases[] = {
      {"unsaved changes", [](App& a) { a.editor.revision = a.editor.saved_revision + 1; }, autosave},
      {"daily check with a prefs path", [](App& a) { a.prefs_path = "/tmp/p"; }, hourly},
      {"sprint", [](App& a) { a.sprint = Sprint{0, a.clock() + std::chrono::minutes(10), std::chrono::minutes(10)}; }, sprint},
      {"voice sample", [](App& a) { a.readthrough.sample_voice = "v"; }, read},
      {"playing", [](App& a) { a.readthrough.session = ReadingSession{.status = ReadingStatus::playing(std::nullopt)}; }, read},
      {"expiring toast", [](App& a) { main::show_toast(a, "x", ToastKind::Success); }, toast},
  };
  for (const Case& c : cases) {
    // A new app for each case, or earlier conditions would add their timers and break the count of
    // one below.
    App app = testing::plain_app(clock);
    app.window_focused = false;
    EXPECT_FALSE(has(app, c.timer)) << c.what;
    c.make(app);
    EXPECT_TRUE(has(app, c.timer)) << c.what;
    // With the blink timer out of the way, a size of one shows that the change started its own
    // timer and no other.
    EXPECT_EQ(timers(app).size(), 1u) << c.what;
  }
  App app = testing::plain_app(clock);
  app.window_focused = false;
  // The path alone would list the hourly timer, as the table shows, so its absence here is due to
  // this flag.
  app.check_updates = false;
  app.prefs_path = "/tmp/p";
  EXPECT_FALSE(has(app, hourly)) << "the daily check off";
  main::show_toast_with_action(app, "stays", toast_action::RestartToUpdate{}, true);
  EXPECT_FALSE(has(app, toast)) << "a toast that stays needs no tick";
  app.pending_text = "note";
  EXPECT_EQ(count(app, Kind::Frames), 1u);
  // One listener is there at rest, so the drag adds the second.
  app.rail_dragging = true;
  EXPECT_EQ(count(app, Kind::Listener), 2u);
}

TEST(Subscription, CaretBlinkConditions) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // The baseline for the table: without it, the missing timer in each case would prove nothing.
  EXPECT_TRUE(has(app, blink));
  struct Case {
    const char* what;
    std::function<void(App&)> make;
  };
  // Some fields are set to 0, which must count as a value and not as absent.
  const Case cases[] = {
      {"unfocused", [](App& a) { a.window_focused = false; }},
      {"command bar", [](App& a) { a.command_query = ""; }},
      {"versions panel", [](App& a) { a.versions_panel.emplace(); }},
      {"keywords", [](App& a) { a.keywords_open = true; }},
      {"scene note", [](App& a) { a.scene_note_block = 0; }},
      {"profile", [](App& a) { a.profile_character = "ZARA"; }},
      {"export", [](App& a) { a.export_open = true; }},
      {"shortcuts", [](App& a) { a.shortcuts_open = true; }},
      {"guide", [](App& a) { a.guide_open = true; }},
      {"starting points", [](App& a) { a.starting_points_open = true; }},
      {"rename", [](App& a) { a.rename_box = std::pair<std::string, std::string>{"A", "B"}; }},
      {"focused find bar", [](App& a) { a.find_mode = 0; a.find_focused = true; }},
      {"selection", [](App& a) { a.editor.anchor = TextPos{0, 0}; a.editor.caret = TextPos{0, 1}; }},
      {"60 s idle", [&clock](App&) { clock.advance(60s); }},
      {"QA run", [](App& a) { a.qa = std::make_unique<QaRun>(); }},
  };
  for (const Case& c : cases) {
    // plain_app stamps last_input from the clock, so the app must exist before the idle case moves
    // that shared clock 60 s on. The next case stamps afresh and starts with no idle time.
    App each = testing::plain_app(clock);
    c.make(each);
    EXPECT_FALSE(has(each, blink)) << c.what;
  }
  App find_open = testing::plain_app(clock);
  find_open.find_mode = 0;
  EXPECT_TRUE(has(find_open, blink)) << "an unfocused find bar lets it blink";
  App idle = testing::plain_app(clock);
  // 59.9 s after the stamp is still under the limit. Rounding to the nearest second would give 60
  // and stop the blink.
  clock.advance(59s + 900ms);
  EXPECT_TRUE(has(idle, blink)) << "59 whole seconds";
  App in_qa = testing::plain_app(clock);
  in_qa.qa = std::make_unique<QaRun>();
  EXPECT_TRUE(has(in_qa, qa));
}

TEST(EventMapping, WindowAndMouse) {
  using gui::Event;
  struct Case {
    Event event;
    std::optional<Message> message;
  };
  // CloseRequested maps to nothing here, while the subscription lists a separate CloseRequests
  // source. In the last row the first of five flags comes out as 4, so the number does not simply
  // count fields from bit 0.
  const Case cases[] = {
      {gui::ButtonReleased{gui::MouseButton::Left}, Message(MessageTag::MouseReleased)},
      {gui::ButtonReleased{gui::MouseButton::Right}, std::nullopt},
      {gui::ButtonPressed{gui::MouseButton::Left}, std::nullopt},
      {gui::WindowResized{{1360, 880}}, Message(msg::WindowResized{1360, 880})},
      {gui::WindowFocused{}, Message(msg::WindowFocused{1})},
      {gui::WindowUnfocused{}, Message(msg::WindowFocused{0})},
      {gui::CloseRequested{1}, std::nullopt},
      {gui::ImeCommit{"x"}, std::nullopt},
      {gui::ModifiersChanged{{true, false, false, false, false}}, Message(msg::ModifiersChanged{4})},
  };
  // Captured is passed throughout, so a widget having used the event must not hold these messages
  // back.
  for (const Case& c : cases) EXPECT_EQ(main::map_window_event(c.event, gui::EventStatus::Captured), c.message) << c.event.index();
  // Enter reaches the keyboard handler unless a field submitted with it.
  const gui::KeyPressed enter{gui::Key::named(gui::NamedKey::Enter), std::nullopt, {}, std::nullopt, false};
  const gui::KeyPressed letter{gui::Key::character("a"), 'a', {}, "a", false};
  EXPECT_TRUE(main::map_window_event(enter, gui::EventStatus::Ignored).has_value());
  EXPECT_FALSE(main::map_window_event(enter, gui::EventStatus::Captured).has_value());
  EXPECT_TRUE(main::map_window_event(letter, gui::EventStatus::Captured).has_value()) << "other keys still reach it";
  EXPECT_EQ(main::map_rail_drag_event(gui::CursorMoved{{300, 20}}, gui::EventStatus::Ignored),
            Message(msg::RailDragMoved{{300, 20}}));
  EXPECT_EQ(main::map_rail_drag_event(gui::ButtonReleased{}, gui::EventStatus::Ignored), Message(MessageTag::RailDragEnded));
  EXPECT_EQ(main::map_rail_drag_event(gui::WindowFocused{}, gui::EventStatus::Ignored), std::nullopt);
}

TEST(EventMapping, CtrlKeysByPhysicalPlaceOnlyOutsideLatinLayouts) {
  // Here key is what the active layout gives, and latin the letter at that physical place, if it
  // has one.
  auto press = [](gui::Key key, std::optional<char> latin, bool ctrl, std::optional<std::string> text = std::nullopt) {
    gui::KeyPressed k;
    k.key = std::move(key);
    k.latin = latin;
    k.modifiers.control = ctrl;
    k.text = std::move(text);
    return gui::Event(k);
  };
  struct Case {
    const char* what;
    gui::Event event;
    gui::Key key;
  };
  // With Ctrl, a non-Latin character gives way to its latin letter, and so does an unidentified
  // key. A Latin character stays: on AZERTY, 'a' sits at the 'q' place, and swapping it would turn
  // Ctrl+A into Ctrl+Q.
  const Case cases[] = {
      {"Urdu layout, Ctrl+S place", press(gui::Key::character("س"), 's', true, "س"), gui::Key::character("s")},
      {"AZERTY keeps its A", press(gui::Key::character("a"), 'q', true), gui::Key::character("a")},
      {"no Ctrl", press(gui::Key::character("س"), 's', false, "س"), gui::Key::character("س")},
      {"no Latin place", press(gui::Key::character("س"), std::nullopt, true), gui::Key::character("س")},
      {"named key", press(gui::Key::named(gui::NamedKey::Enter), 'm', true), gui::Key::named(gui::NamedKey::Enter)},
      {"unidentified", press(gui::Key::unidentified(), 'k', true), gui::Key::character("k")},
  };
  for (const Case& c : cases) {
    auto m = main::key_message(c.event);
    // ASSERT rather than EXPECT, because the next lines dereference the result and must not run on
    // an empty one.
    ASSERT_TRUE(m) << c.what;
    const auto* k = m->get<msg::KeyPressed>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->key, c.key) << c.what;
  }
  // Only the key is replaced; text and modifiers pass through as they came.
  auto urdu = main::key_message(press(gui::Key::character("س"), 's', true, "س"));
  EXPECT_EQ(urdu->get<msg::KeyPressed>()->text, "س") << "the produced text stays";
  EXPECT_TRUE(urdu->get<msg::KeyPressed>()->modifiers.control);
  EXPECT_EQ(main::key_message(gui::KeyReleased{}), std::nullopt);
}

}  // namespace
}  // namespace qirt
