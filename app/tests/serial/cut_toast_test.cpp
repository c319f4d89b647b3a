// The cut episode's Restore toast comes back when a later toast ends.

#include "app/files/save.hpp"
#include "app/state/toast.hpp"
#include "serial_fixture.hpp"

namespace qirt {
namespace {

using testing::SerialTest;

// Cuts the open second episode, lets a save's toast cover the restore offer, then ends that toast
// by clock and expects the offer back, still without an expiry.
TEST_F(SerialTest, TheCutToastOutlivesASavedToast) {
  testing::TempFolder folder("qirt-cut-toast");
  make_serial(2);
  serial::delete_episode(app);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Episode 2 cut from the serial.");
  ASSERT_TRUE(files::save_to_path(app, folder.path / "drama.qirt"));
  ASSERT_TRUE(app.toast);
  EXPECT_NE(app.toast->text, "Episode 2 cut from the serial.");
  // The clock is manual: time moves on here, and expire_toast then ends the save's toast.
  clock.advance(std::chrono::seconds(5));
  main::expire_toast(app);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Episode 2 cut from the serial.");
  EXPECT_FALSE(app.toast->expires);
  serial::switch_to_pending_episode(app);
  EXPECT_FALSE(app.toast);
}

}  // namespace
}  // namespace qirt
