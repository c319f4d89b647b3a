#include <gio/gio.h>

#include <spdlog/spdlog.h>

#include "qirt/online/loopback.hpp"
#include "qirt/online/updates.hpp"

namespace qirt::updates {

namespace {

// GIO's default handler for the address; it starts the browser and returns
// without waiting for it.
void launch_default(const std::string& address) {
  if (online::loopback_only() && !online::is_loopback_address(address)) {
    spdlog::warn("{}", online::loopback_refusal(address));
    return;
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
    spdlog::warn("could not open {}: {}", address, error && error->message ? error->message : "unknown error");
  }
  if (error) g_error_free(error);
}

}  // namespace

void open_url(std::string_view address) { open_url(address, launch_default); }

}  // namespace qirt::updates
