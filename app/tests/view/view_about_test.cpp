// The About panel's version line through the states of the update check,
// and its mirrored layout in Urdu.

#include <gtest/gtest.h>

#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "app/view/about_panel.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

TEST(About, VersionLineFollowsTheUpdateCheck) {
  struct Case {
    UpdateState::Phase phase;
    std::optional<std::string> status;
    std::optional<MessageTag> button;
  };
  // While a check or a download runs there is no button, so neither can be started twice from
  // here. Available swaps the check for a link, and a failure offers the check again.
  const Case cases[] = {
      {UpdateState::Phase::Idle, std::nullopt, MessageTag::CheckForUpdates},
      {UpdateState::Phase::Checking, "Checking…", std::nullopt},
      {UpdateState::Phase::UpToDate, "Up to date", MessageTag::CheckForUpdates},
      {UpdateState::Phase::Available, i18n::version_out(ui::ui_text(false), false, "2.0"), MessageTag::OpenLink},
      {UpdateState::Phase::Downloading, "Downloading…", std::nullopt},
      {UpdateState::Phase::Failed, "Couldn’t check for a new version", MessageTag::CheckForUpdates},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    app.update_state.phase = c.phase;
    UpdateInfo release;
    // The release is set in every case, also for Idle and UpToDate, so the table shows that the
    // phase decides whether its version is mentioned.
    release.version = "2.0";
    release.address = "https://example.org/qirt-2.0.tar.gz";
    app.update_state.release = release;
    const VersionLine line = version_line(app);
    EXPECT_EQ(line.status, c.status) << c.phase;
    // The button is a pair whose second half is its message. Only the tag is compared, so the
    // link's address is not covered here.
    EXPECT_EQ(line.button ? std::optional(line.button->second.tag()) : std::nullopt, c.button) << c.phase;
  }
}

TEST(About, UrduMirrorsTheHeaderAndTheVersionLine) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    app.ui_urdu = urdu;
    app.about_open = true;
    ViewHarness h([&app] { return view_about_panel(app); }, {1200, 1000});
    gui::RecordingRenderer r = h.draw();
    // The shown version is matched literally, so this string has to follow when the application's
    // version changes.
    const gui::RecordedParagraph* version = testing::paragraph_with(r, "0.14.1");
    const gui::RecordedParagraph* check = testing::paragraph_with(r, urdu ? "ابھی دیکھیں" : "Check now");
    ASSERT_NE(version, nullptr);
    ASSERT_NE(check, nullptr);
    // In English the version stands left of the button. In Urdu the comparison must come out
    // false, which puts the version on the right.
    EXPECT_EQ(version->ink.x < check->ink.x, !urdu) << urdu;
    EXPECT_NE(testing::paragraph_with(r, urdu ? "فگ ٹری" : "Figtree"), nullptr) << "both credits name Figtree";
    h.click({check->ink.x + check->ink.width / 2, check->ink.y + check->ink.height / 2});
    ASSERT_FALSE(h.messages.empty());
    EXPECT_EQ(h.messages.back().tag(), MessageTag::CheckForUpdates);
  }
}

}  // namespace
}  // namespace qirt::view
