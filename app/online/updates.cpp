/*
 * Moves `app.update_state` through a check and a download. A check goes from Checking to Failed,
 * UpToDate or Available, and a download from Downloading back to Available. Checking blocks a
 * second start, so each started check has to reach `finish_update_check`. Only a check that got an
 * answer updates the time from which the next daily one is counted.
 */
#include "app/online/updates.hpp"

#include <spdlog/spdlog.h>

#include "app/online/jobs.hpp"
#include "app/state/toast.hpp"
#include "app/online/texts.hpp"
#include "app/state/messages/updates.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::updates {

namespace {

using Phase = UpdateState::Phase;

std::int64_t unix_now(const App& app) {
  if (app.online.unix_now) return app.online.unix_now();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A clock set before 1970 is stored as 0, as the stamp is unsigned.
std::uint64_t stamp(const App& app) {
  const std::int64_t now = unix_now(app);
  return now < 0 ? 0 : static_cast<std::uint64_t>(now);
}

}  // namespace

bool daily_check_due(const App& app) {
  if (!app.check_updates || !app.prefs_path || app.update_state.phase == Phase::Checking) return false;
  const std::int64_t now = unix_now(app);
  // Matches `stamp`: with such a clock one check is due, which then stores 0 and makes the next
  // one not due.
  if (now < 0) return app.last_update_check != 0;
  const auto seconds = static_cast<std::uint64_t>(now);
  // The clock was set back since the last check. Counting this as due also keeps the unsigned
  // subtraction below from wrapping.
  if (seconds < app.last_update_check) return true;
  // With a last check at 1000, the next is due from 87400.
  return seconds - app.last_update_check >= 86400;
}

Task start_update_check(App& app, std::uint8_t manual) {
  if (app.update_state.phase == Phase::Checking) return Task::none();
  app.update_state = UpdateState{Phase::Checking, std::nullopt};
  return online_jobs::update_check(app.online.endpoints, manual);
}

// A failed check leaves the stamp alone, so the daily check stays due. Outcomes other than a new
// release show a toast only if `manual` isn't 0.
void finish_update_check(App& app, std::uint8_t manual, Result<std::optional<UpdateInfo>> outcome) {
  const bool urdu = app.ui_urdu;
  if (!outcome) {
    spdlog::warn("update check failed: {}", outcome.error().text);
    app.update_state = UpdateState{Phase::Failed, std::nullopt};
    if (manual) main::show_toast(app, online_text::slot(urdu, ui::slot::couldn_t_check_for_a), ToastKind::Problem);
    return;
  }
  app.last_update_check = stamp(app);
  if (!*outcome) {
    app.update_state = UpdateState{Phase::UpToDate, std::nullopt};
    if (manual) main::show_toast(app, i18n::latest_version(ui::ui_text(urdu), urdu, build::version), ToastKind::Success);
    return;
  }
  const UpdateInfo release = **outcome;
  app.update_state = UpdateState{Phase::Available, release};
  // An automatic check doesn't push away a toast already up, and a skipped version gets none in
  // either case, though the state still says Available.
  if ((!manual && app.toast) || release.version == app.skipped_update) return;
  main::show_toast_with_action(app, i18n::version_out_named(ui::ui_text(urdu), urdu, release.version),
                               toast_action::Release{release}, true);
}

Reply get_update(App& app, UpdateInfo release) {
  if (app.update_state.phase == Phase::Downloading) return Task::none();
  // This copy never installs itself: the release's page opens instead, and
  // nothing downloaded is run.
  if (!release.checksum || std::holds_alternative<NotUpdatable>(install_kind())) {
    return Message(msg::OpenLink{release.address});
  }
  app.update_state = UpdateState{Phase::Downloading, release};
  return online_jobs::update_download(std::move(release));
}

Task install_downloaded_update(App& app, Result<PreparedUpdate> result) {
  if (app.update_state.phase != Phase::Downloading) return Task::none();
  // Only the phase changes; the release stays in the state, so the button can be used again.
  app.update_state.phase = Phase::Available;
  if (!result) spdlog::warn("update failed: {}", result.error().text);
  // No install follows on this platform: a download never reaches here from
  // the update button, and a finished one is not run.
  return Task::none();
}

// Tests the same condition as `get_update`, so that the label fits what a press does. Change the
// two together.
std::pair<std::string, Message> update_action_message(bool urdu, const UpdateInfo& release) {
  if (release.checksum && !std::holds_alternative<NotUpdatable>(install_kind())) {
    return {online_text::slot(urdu, ui::slot::update), Message(msg::GetUpdate{release})};
  }
  return {online_text::slot(urdu, ui::slot::download), Message(msg::OpenLink{release.address})};
}

}  // namespace qirt::updates
