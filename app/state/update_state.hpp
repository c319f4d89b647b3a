#pragma once
// The update check's part of the application state, and the online services'
// settings the application holds: where the services are, how a web page is
// opened, and the wall clock the daily check reads.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "qirt/online/endpoints.hpp"
#include "qirt/online/updates.hpp"

namespace qirt {

struct UpdateState {
  enum class Phase : std::uint8_t { Idle, Checking, UpToDate, Available, Downloading, Failed };
  Phase phase = Phase::Idle;
  // The release of `Available` and `Downloading`.
  std::optional<UpdateInfo> release;
  bool operator==(const UpdateState&) const = default;
};

std::ostream& operator<<(std::ostream&, UpdateState::Phase);

struct OnlineServices {
  Endpoints endpoints;
  // Opens an https page in the browser; tests install their own.
  updates::UrlLauncher open_url = [](const std::string& address) { updates::open_url(address); };
  // Unix seconds, for the daily update check.
  std::function<std::int64_t()> unix_now;
};

}  // namespace qirt
