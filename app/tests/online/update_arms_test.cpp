/*
 * Checks how the app handles looking for a new release: when the daily check is due, that a second
 * check is turned away while one runs, and what each outcome does to the phase, the stored check
 * time and the toast. The fixture puts its own clock and link opener into the app, so a test sets
 * the time through `now` and reads the opened addresses from `opened`. Where only the outcome
 * matters it is handed straight to update; the last test runs the real task against a test server.
 */
#include <gtest/gtest.h>

#include "../support/fixture.hpp"
#include "app/online/updates.hpp"
#include "app/state/messages/updates.hpp"
#include "qirt/online/testing/server.hpp"
#include "task_runner.hpp"

namespace qirt {
namespace {

using Phase = UpdateState::Phase;

class UpdateArms : public ::testing::Test {
 protected:
  void SetUp() override {
    app.prefs_path = "/nonexistent/prefs.json";
    app.online.unix_now = [this] { return now; };
    app.online.open_url = [this](const std::string& a) { opened.push_back(a); };
  }
  // `manual` is 1 for a check the writer asked for and 0 for an automatic one; only the asked-for
  // one reports failure or an up-to-date result in a toast.
  Task check(std::uint8_t manual) { return main::update(app, msg::CheckForUpdates{manual}); }
  Task finish(Result<std::optional<UpdateInfo>> outcome, std::uint8_t manual) {
    return main::update(app, msg::UpdateCheckFinished{std::move(outcome), manual});
  }

  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // Exactly 86400 seconds, one day, after the 100000 used below as the last check.
  std::int64_t now = 186400;
  std::vector<std::string> opened;
  testing::TaskRunner runner;
};

TEST_F(UpdateArms, DailyCheckIsDueAfterADayOrAClockSetBack) {
  struct Case {
    std::int64_t now;
    std::uint64_t last;
    bool due;
  };
  // 186399 is 86399 seconds after 100000, one short of a day, and 186400 is the first due second.
  // 99999 lies before the last check, so the clock was set back and the check is due. A time of -5
  // behaves as 0 would: not due after 0, due after 100000.
  const Case cases[] = {{186399, 100000, false}, {186400, 100000, true}, {99999, 100000, true},
                        {-5, 0, false},          {-5, 100000, true},     {0, 0, false}};
  for (const Case& c : cases) {
    now = c.now;
    app.last_update_check = c.last;
    EXPECT_EQ(updates::daily_check_due(app), c.due) << c.now << " after " << c.last;
  }
  // Back to a time that is due, so that the setting alone turns the check off; it is then switched
  // on again so that the missing preferences path is the only reason left.
  now = 186400;
  app.last_update_check = 100000;
  app.check_updates = false;
  EXPECT_FALSE(updates::daily_check_due(app));
  EXPECT_TRUE(main::update(app, msg::SetDailyUpdateCheck{false}).is_none());
  app.check_updates = true;
  app.prefs_path.reset();
  EXPECT_FALSE(updates::daily_check_due(app));
}

TEST_F(UpdateArms, OneCheckAtATime) {
  app.last_update_check = 0;
  EXPECT_FALSE(main::update(app, Message(MessageTag::DailyUpdateTick)).is_none());
  EXPECT_EQ(app.update_state.phase, Phase::Checking);
  // The phase is now Checking, and in that phase neither another tick nor a manual check gives a
  // task.
  EXPECT_TRUE(main::update(app, Message(MessageTag::DailyUpdateTick)).is_none());
  EXPECT_TRUE(check(1).is_none());
}

TEST_F(UpdateArms, FeedResultsAndTheirToasts) {
  const UpdateInfo release{"0.15.0", "https://qirt.test/q.tar.gz", std::nullopt};
  (void)finish(std::optional<UpdateInfo>(), 0);
  EXPECT_EQ(app.update_state.phase, Phase::UpToDate);
  EXPECT_EQ(app.last_update_check, 186400u);
  EXPECT_FALSE(app.toast);
  (void)finish(std::optional<UpdateInfo>(), 1);
  ASSERT_TRUE(app.toast);
  // The version stands between U+2066 and U+2069, a left-to-right isolate and its end, which keep
  // its digits and dots in order inside right-to-left text.
  EXPECT_EQ(app.toast->text, "Qirt \u20660.14.1\u2069 is the latest");

  now = 200000;
  (void)finish(Error{"offline"}, 0);
  EXPECT_EQ(app.update_state.phase, Phase::Failed);
  // A failed check does not move the stored time: it stays at 186400 though `now` is 200000.
  EXPECT_EQ(app.last_update_check, 186400u);
  app.toast.reset();
  (void)finish(Error{"offline"}, 1);
  EXPECT_EQ(app.toast->text, "Couldn’t check for a new version");

  // An automatic check stays quiet while another toast shows, and for the
  // release the writer skipped; the release is kept all the same.
  (void)finish(std::optional<UpdateInfo>(release), 0);
  EXPECT_EQ(app.update_state, (UpdateState{Phase::Available, release}));
  EXPECT_EQ(app.toast->text, "Couldn’t check for a new version");
  app.toast.reset();
  app.skipped_update = "0.15.0";
  (void)finish(std::optional<UpdateInfo>(release), 0);
  EXPECT_FALSE(app.toast);
  app.skipped_update.clear();
  (void)finish(std::optional<UpdateInfo>(release), 0);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Qirt \u20660.15.0\u2069 is out");
  EXPECT_FALSE(app.toast->expires);
}

TEST_F(UpdateArms, GetUpdateOpensThePageAndOpenLinkDropsOnlyTheReleaseToast) {
  const UpdateInfo release{"0.15.0", "https://qirt.test/q.tar.gz", std::string(64, 'a')};
  const auto button = updates::update_action_message(false, release);
  EXPECT_EQ(button.first, "Download");
  EXPECT_EQ(button.second, Message(msg::OpenLink{release.address}));
  EXPECT_EQ(updates::update_action_message(true, release).first, "ڈاؤن لوڈ");

  (void)finish(std::optional<UpdateInfo>(release), 1);
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(main::update(app, msg::GetUpdate{release}).is_none());
  EXPECT_EQ(opened, (std::vector<std::string>{release.address}));
  EXPECT_FALSE(app.toast);
  EXPECT_EQ(app.update_state.phase, Phase::Available);

  app.toast = Toast{"other", std::nullopt, std::nullopt, ToastKind::Success};
  (void)main::update(app, msg::OpenLink{"http://qirt.test/plain"});
  // The http link is not opened, so the count stays at the one https address from before, and a
  // toast that is not about a release survives.
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(app.toast);
  EXPECT_TRUE(main::update(app, Message(MessageTag::InstallUpdate)).is_none());
}

TEST_F(UpdateArms, CheckThroughTheFeedOnTheServer) {
  std::string why;
  auto* server = testing::shared_server(why);
  if (!server) GTEST_SKIP() << why;
  app.online.endpoints = server->endpoints();
  // The feed writes the version with a leading `v`, and the release must hold it without one. The
  // download address is built on the server's own base.
  server->route("GET", "/downloads/qirt/latest.json",
                {.body = R"({"version":"v0.15.0","linux":")" + server->base() + R"(/downloads/qirt-0.15.0.tar.gz"})"});
  // `settle` feeds each message the task gives back into update, so the outcome has been handled
  // before the phase is read.
  runner.settle(app, check(1));
  ASSERT_EQ(app.update_state.phase, Phase::Available);
  EXPECT_EQ(app.update_state.release->version, "0.15.0");
  EXPECT_EQ(app.toast->text, "Qirt \u20660.15.0\u2069 is out");
}

}  // namespace
}  // namespace qirt
