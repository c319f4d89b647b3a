// What the host gives the program beyond events: the system's appearance, the
// window's colours, the clock and click settings for canvases; and how faults
// in the program (a message of another type, a job that throws) are reported.
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "app.hpp"
#include "qirt/gui/canvas.hpp"
#include "qirt/gui/click.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::gui {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// Collects what is logged while it lives.
class LogCapture {
 public:
  // The logger in place is held before it is replaced, so the destructor can hand the same one
  // back. Captures that are nested unwind in reverse order.
  LogCapture() : previous_(spdlog::default_logger()) {
    spdlog::set_default_logger(
        std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(out_)));
  }
  // The capturing logger writes into out_, which goes away with this object. This body runs before
  // the members are destroyed, so the default logger has stopped pointing at the stream by then.
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  std::string text() const { return out_.str(); }

 private:
  std::ostringstream out_;
  std::shared_ptr<spdlog::logger> previous_;
};

Element plain_view(const AppState&) { return text("t"); }

TEST(SystemAppearance, TheTaskAnswersFromTheHostAndTheSubscriptionReportsChanges) {
  Program<AppState, Msg> p;
  auto light_text = [](bool light) { return Msg(light ? "light" : "dark"); };
  // As an application's start does: ask once at boot, then follow the changes.
  p.boot = [light_text] { return std::pair{AppState{}, appearance::system_is_light().map(light_text)}; };
  // The message is logged before the task is returned, and the task's answer comes back through
  // update as a message of its own. So "ask" stands in the log ahead of its answer.
  p.update = [light_text](AppState& s, Msg m) {
    s.log.push_back(m);
    if (m == "ask") return appearance::system_is_light().map(light_text);
    return Task<Msg>::none();
  };
  p.view = plain_view;
  p.subscription = [light_text](const AppState&) { return subscription::appearance_changes<Msg>(light_text); };
  HeadlessSettings settings;
  settings.system_light = false;
  auto h = Headless::start(p, fonts(), settings);
  EXPECT_THAT(log_of(*h), ElementsAre("dark"));
  h->set_system_light(false);  // no change: nothing to report
  h->set_system_light(true);
  h->runtime().deliver(Msg("ask"));
  // The first "dark" is the boot task's answer and the first "light" comes from the subscription.
  // The last "light" answers "ask", so it shows up although the appearance has not changed again.
  EXPECT_THAT(log_of(*h), ElementsAre("dark", "light", "ask", "light"));
}

TEST(WindowColors, FollowTheStateAndReachTheHostOnlyWhenTheyChange) {
  Program<AppState, Msg> p;
  p.boot = [] { return std::pair{AppState{}, Task<Msg>::none()}; };
  p.update = [](AppState& s, Msg m) {
    s.log.push_back(m);
    if (m == "dark") s.variant = 1;
    return Task<Msg>::none();
  };
  p.view = plain_view;
  // The colours are worked out from the state alone. Variant 1 asks for dark and any other value
  // leaves the choice to the system, so setting the variant in update is enough to switch.
  p.window_colors = [](const AppState& s) { return s.variant == 1 ? WindowColors::Dark : WindowColors::System; };
  auto h = Headless::start(p, fonts());
  EXPECT_EQ(h->window_colors(), WindowColors::System);
  h->runtime().deliver(Msg("dark"));
  EXPECT_EQ(h->window_colors(), WindowColors::Dark);
}

// Counts presses as a page canvas does, on the instant and click settings it is given.
struct ClickCounter {
  // The view makes a new ClickCounter each time and update is const, so the memory of earlier
  // presses has to live here, or no press could count as a double.
  struct State {
    ClickTracker clicks;
  };
  void draw(const State&, canvas::Frame&, const Theme&, Rectangle, Cursor) const {}
  std::pair<EventStatus, std::optional<Msg>> update(State& s, const Event& e, Rectangle bounds, Cursor cursor,
                                                    const CanvasInput& input) const {
    const auto* p = std::get_if<ButtonPressed>(&e);
    // Other events and presses outside the bounds are left to others. The check also comes before
    // the cursor's point is read below, as a cursor over the bounds has one.
    if (!p || !cursor.is_over(bounds)) return {EventStatus::Ignored, std::nullopt};
    // Indexed by the numeric value of ClickKind, so the order must match: 0 single, 1 double, 2
    // triple.
    static const char* names[] = {"single", "double", "triple"};
    // Time and limits come from the input, not from a clock read here, which lets a test move time
    // on with advance().
    ClickKind kind = s.clicks.press(p->button, *cursor.point, input.now, input.clicks);
    return {EventStatus::Captured, Msg(names[static_cast<int>(kind)])};
  }
  Interaction mouse_interaction(const State&, Rectangle, Cursor) const { return Interaction::Text; }
};

TEST(Canvas, MultipleClicksFollowTheHostClockAndClickSettings) {
  auto view = [](const AppState&) -> Element { return canvas_of<Msg>(ClickCounter{}); };
  auto h = launch({view});
  h->send({move(50, 50), press(), release()});
  // Each gap is measured from the press before it: the third press comes 600 ms after the first
  // but 300 ms after the second, so it still counts as a triple.
  h->advance(300ms);
  h->send({press(), release()});
  h->advance(300ms);
  h->send({press(), release()});
  h->advance(500ms);  // past the desktop's 400 ms
  h->send({press(), release()});
  EXPECT_THAT(log_of(*h), ElementsAre("single", "double", "triple", "single"));

  AppSpec quick{view};
  quick.clicks.time = 200ms;  // a desktop set to quicker double clicks
  auto q = launch(quick);
  // The same 300 ms gap that made a double above is now longer than the 200 ms allowed, so the
  // count starts again.
  q->send({move(50, 50), press(), release()});
  q->advance(300ms);
  q->send({press(), release()});
  EXPECT_THAT(log_of(*q), ElementsAre("single", "single"));
}

TEST(ProgramFaults, AMessageOfAnotherTypeIsReported) {
  auto h = launch({plain_view});
  LogCapture log;
  // In a debug build the statement runs in a child process that has to die with this text. With
  // NDEBUG it simply runs here, which is why the log and the state can be looked at only in that
  // case.
  EXPECT_DEBUG_DEATH(h->runtime().deliver(std::any(42)), "another type");
#ifdef NDEBUG
  EXPECT_THAT(log.text(), HasSubstr("a message of type"));
  EXPECT_THAT(log_of(*h), IsEmpty());  // and it changed nothing
#endif
}

TEST(ProgramFaults, ThrowingJobsGiveTheirFallbackAndAreLogged) {
  // Declared before the host and so destroyed after it: the logger is still in place while the
  // host shuts down.
  LogCapture log;
  auto h = launch({plain_view, [](AppState&, const Msg& m) {
                     // Would turn a job's result into a message. Both jobs throw, so no "got"
                     // entry may appear in the log.
                     auto map = [](int v) { return "got " + std::to_string(v); };
                     if (m == "thread")
                       return task::thread_job<Msg, int>([](Sender<int>) { throw std::runtime_error("disk gone"); }, map,
                                                         Msg("fallback"));
                     // Here the fallback is a function given the exception's text, where the
                     // thread job above has a fixed message.
                     if (m == "executor")
                       return task::perform<Msg>([]() -> int { throw std::runtime_error("no memory"); }, map,
                                                 [](std::string what) { return "failed: " + what; });
                     return Task<Msg>::none();
                   }});
  for (const char* m : {"thread", "executor"}) {
    // Each message adds two entries, itself and the answer to the failure. Waiting for both before
    // the next message is sent keeps the order of the whole log fixed.
    size_t before = log_of(*h).size();
    h->runtime().deliver(Msg(m));
    ASSERT_TRUE(h->wait_until([&] { return log_of(*h).size() == before + 2; })) << m;
  }
  EXPECT_THAT(log_of(*h), ElementsAre("thread", "fallback", "executor", "failed: no memory"));
  EXPECT_THAT(log.text(), HasSubstr("a thread job failed: disk gone"));
  EXPECT_THAT(log.text(), HasSubstr("an executor job failed: no memory"));
}

TEST(Fonts, StretchIsPartOfAFontsIdentity) {
  Font condensed;
  condensed.stretch = Font::Stretch::Condensed;
  EXPECT_NE(condensed, Font{});
  auto normal = fonts()->cached(ParagraphSpec::plain("Scene", Font{}, 16));
  // Equal text, font and size find the same entry again, so the difference checked next can come
  // only from the stretch.
  EXPECT_EQ(fonts()->cached(ParagraphSpec::plain("Scene", Font{}, 16)), normal);
  EXPECT_NE(fonts()->cached(ParagraphSpec::plain("Scene", condensed, 16)), normal);  // its own cache entry
}

}  // namespace
}  // namespace qirt::gui
