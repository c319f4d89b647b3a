/*
 * Tells whether an https address points at this machine, and whether the run is limited to such
 * addresses. The host is cut out of the text and compared as text, with no name lookup; a form
 * that isn't recognised counts as not loopback.
 */
#include "qirt/online/loopback.hpp"

#include <cstdlib>

namespace qirt::online {

bool loopback_only() {
  const char* v = std::getenv("QIRT_LOOPBACK_ONLY");
  return v && std::string_view(v) == "1";
}

bool is_loopback_address(std::string_view address) {
  constexpr std::string_view scheme = "https://";
  if (!address.starts_with(scheme)) return false;
  std::string_view rest = address.substr(scheme.size());
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) return false;  // no user part: it hides the host
  std::string_view host = rest;
  if (host.starts_with("[")) {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view after = host.substr(close + 1);
    if (!after.empty() && !after.starts_with(":")) return false;
    // Only this spelling of the IPv6 loopback passes, not the long form with its zeros written
    // out.
    return host.substr(0, close + 1) == "[::1]";
  }
  host = host.substr(0, host.find(':'));
  if (host == "localhost") return true;
  // 127.0.0.0/8 in dotted decimal, four parts.
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  std::string_view left = host;
  while (!left.empty()) {
    const auto dot = left.find('.');
    const std::string_view part = left.substr(0, dot);
    // Three digits at most also keeps atoi within its range.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    if (std::atoi(std::string(part).c_str()) > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    left = left.substr(dot + 1);
    // Refuses a trailing dot, as in "127.0.0.1.".
    if (left.empty()) return false;
  }
  return parts == 4;
}

std::string loopback_refusal(std::string_view address) {
  return "not sent: this run reaches only this machine (QIRT_LOOPBACK_ONLY), not " + std::string(address);
}

}  // namespace qirt::online
