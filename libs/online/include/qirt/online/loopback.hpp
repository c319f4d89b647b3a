#pragma once
// Runs that must never leave this machine: tests and benchmarks set
// QIRT_LOOPBACK_ONLY=1, and then every request to an address other than the
// loopback one is refused before anything is sent (no name is looked up), and
// curl connects to the loopback address whatever a reply redirects it to. The
// writer's own runs never set it.

#include <string>
#include <string_view>

namespace qirt::online {

// QIRT_LOOPBACK_ONLY is set to "1".
bool loopback_only();
// An "https://" address whose host is 127.x.x.x, "localhost" or "[::1]".
bool is_loopback_address(std::string_view address);
// The refusal's text.
std::string loopback_refusal(std::string_view address);

}  // namespace qirt::online
