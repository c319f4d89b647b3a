/*
 * Checks the App state behind toasts, the caret's blink and window messages. Each test builds a
 * fresh App on a clock moved by hand, passes messages to `main::update`, drops what it returns and
 * reads the App's fields. Expiry and blinking show only once a tick message is handled, so the
 * order is advance, tick, expect.
 */
#include <gtest/gtest.h>

#include "app/shell/update.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/toast.hpp"
#include "support/fixture.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

using namespace std::chrono_literals;

TEST(Toasts, ExpireAfterFourSecondsAtTheNextTick) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  main::show_toast(app, "first", ToastKind::Success);
  clock.advance(2s);
  main::show_toast(app, "second", ToastKind::Problem);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "second");
  // The clock now stands at 5.9 s, past the first toast's four seconds. Surviving this tick shows
  // that the second toast runs on its own time, 2 s + 4 s = 6 s; the next tick comes at 6.15 s.
  clock.advance(3900ms);
  (void)main::update(app, MessageTag::ToastTick);
  EXPECT_TRUE(app.toast) << "3.9 s after the second one";
  clock.advance(250ms);
  (void)main::update(app, MessageTag::ToastTick);
  EXPECT_FALSE(app.toast);
}

TEST(Toasts, ShowInFolderActionAndStayingToasts) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  main::show_toast(app, "Exported", ToastKind::Success, "/tmp/a.pdf");
  EXPECT_EQ(app.toast->action, ToastAction(toast_action::ShowInFolder{"/tmp/a.pdf"}));
  main::show_toast_with_action(app, "Restore?", toast_action::RecoverSession{"/r/s.qirt"}, true);
  EXPECT_FALSE(app.toast->expires);
  EXPECT_EQ(app.toast->kind, ToastKind::Success);
  clock.advance(1h);
  (void)main::update(app, MessageTag::ToastTick);
  EXPECT_TRUE(app.toast) << "a toast that stays never goes by itself";
  (void)main::update(app, MessageTag::DismissToast);
  EXPECT_FALSE(app.toast);
  EXPECT_TRUE(app.skipped_update.empty()) << "only a release offer records a skip";
}

TEST(Toasts, DismissedReleaseIsSkippedUnlessItDownloads) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  const Toast offer{"New version", toast_action::Release{"3.1", "https://example.invalid/q", "abc"}, std::nullopt};
  app.toast = offer;
  // The Downloading case has to come first: the Idle one fills `skipped_update`, and the check for
  // empty would then fail.
  app.update_state.phase = UpdateState::Phase::Downloading;
  (void)main::update(app, MessageTag::DismissToast);
  EXPECT_TRUE(app.skipped_update.empty());
  app.toast = offer;
  app.update_state.phase = UpdateState::Phase::Idle;
  (void)main::update(app, MessageTag::DismissToast);
  EXPECT_EQ(app.skipped_update, "3.1");
}

TEST(CaretBlink, StaysOnWhileTypingThenAlternates) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  (void)main::update(app, msg::KeyPressed{});
  // A tick 529 ms after the key leaves the caret on and one at 531 ms hides it. After that each
  // tick flips it, even the last one, sent with no time passing.
  clock.advance(529ms);
  (void)main::update(app, MessageTag::CaretBlink);
  EXPECT_TRUE(app.caret_shown);
  clock.advance(2ms);
  (void)main::update(app, MessageTag::CaretBlink);
  EXPECT_FALSE(app.caret_shown);
  clock.advance(530ms);
  (void)main::update(app, MessageTag::CaretBlink);
  EXPECT_TRUE(app.caret_shown);
  (void)main::update(app, MessageTag::CaretBlink);
  EXPECT_FALSE(app.caret_shown);
  (void)main::update(app, msg::KeyPressed{});
  EXPECT_TRUE(app.caret_shown) << "a key press shows the caret at once";
}

TEST(WindowMessages, FocusResizeModifiersAndMenuItems) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.caret_shown = false;
  // Moves the time away from the App's start, so the stamps below match only if this message wrote
  // them.
  clock.advance(10s);
  (void)main::update(app, msg::WindowFocused{0});
  EXPECT_FALSE(app.window_focused);
  EXPECT_TRUE(app.caret_shown);
  EXPECT_EQ(app.last_input, clock.function()());
  EXPECT_EQ(app.position_stamp, clock.function()()) << "losing focus stamps the reading place";
  (void)main::update(app, msg::WindowResized{1024, 700});
  EXPECT_EQ(app.pending_window_size, (WindowSize{1024, 700}));
  (void)main::update(app, msg::ModifiersChanged{gui::Modifiers::kShift | gui::Modifiers::kControl});
  EXPECT_EQ(app.modifiers, 36u);
  app.context_menu = ContextMenu{0, 10, 10, std::nullopt};
  (void)main::update(app, msg::RunMenuItem{msg::WindowFocused{1}});
  EXPECT_FALSE(app.context_menu);
  EXPECT_TRUE(app.window_focused) << "the item ran as if sent directly";
}

}  // namespace
}  // namespace qirt
