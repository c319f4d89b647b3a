#pragma once
// HTTPS through the system's curl: one process per request, the whole request
// written to it as a configuration text on standard input (so neither the key
// nor the body ever appears in its argv or environment), the body and the
// status read back from standard output.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "qirt/core/result.hpp"

namespace qirt {

struct CurlRequest {
  std::string key;
  // After the service's base address, beginning with "/", with its query.
  std::string path;
  std::optional<std::string> body;
  std::uint32_t time_limit = 20;
  // Replies longer than this end the request with `Other`.
  std::size_t max_reply_bytes = 4 * 1024 * 1024;
  bool operator==(const CurlRequest&) const = default;
};

// The key is never printed.
std::string debug_text(const CurlRequest&);
std::ostream& operator<<(std::ostream&, const CurlRequest&);

// curl's standard output split at its last line feed; the body is borrowed.
struct CurlReply {
  std::string_view body;
  std::uint16_t status = 0;
  bool operator==(const CurlReply&) const = default;
};

}  // namespace qirt

namespace qirt::curl {

inline constexpr std::size_t json_cap = 4 * 1024 * 1024;
inline constexpr std::size_t audio_cap = 16 * 1024 * 1024;
inline constexpr std::size_t feed_cap = 1024 * 1024;
// curl is killed once it outlives its own time limit by this much.
inline constexpr std::uint32_t grace_seconds = 10;

// A quoted value of curl's configuration: backslash and double quote escaped,
// LF, CR and TAB written as \n, \r, \t (curl reads them back); none for any
// other control character or DEL, which no request may carry.
std::optional<std::string> config_quote(std::string_view text);

// Body before the last line feed, status after it (Unicode white space
// trimmed, an optional "+", decimal digits, at most 65535); none otherwise.
std::optional<CurlReply> split_status(std::string_view output);

// What differs between the two API services.
struct ServiceProfile {
  std::string_view key_header;
  bool (*key_rule)(std::string_view key);
  // "Accept: audio/mpeg" on every request with a body.
  bool accept_audio = false;
};

// The configuration text of a request, line by line; none when a value would
// need a character `config_quote` refuses.
std::optional<std::string> config_text(const ServiceProfile& profile, std::string_view base,
                                       const CurlRequest& request);

enum class FailureKind : std::uint8_t { BadKey, NoConnection, Other };
std::ostream& operator<<(std::ostream&, FailureKind);

struct Failure {
  FailureKind kind = FailureKind::Other;
  std::string text;
  bool operator==(const Failure&) const = default;
};

struct HttpReply {
  std::uint16_t status = 0;
  std::string body;
  bool operator==(const HttpReply&) const = default;
};

// One request through curl: the key rule first (nothing starts for a bad
// key), then curl with "-q --config -". Any HTTP status is a reply; the
// caller classifies the ones outside 200 to 299.
Result<HttpReply, Failure> perform(const ServiceProfile& profile, std::string_view base, const CurlRequest& request);

// A client's call through `perform`: the body of a 2xx reply; a failure of
// the transport, or another status classified by `classify` (status, body),
// as the client's own error, whose kinds include BadKey, NoConnection and
// Other (with its text).
template <class Error, class Classify>
Result<std::string, Error> reply_body(const ServiceProfile& profile, std::string_view base, const CurlRequest& request,
                                      Classify classify) {
  auto reply = perform(profile, base, request);
  if (!reply) {
    switch (reply.error().kind) {
      case FailureKind::BadKey: return Error{Error::Kind::BadKey, {}};
      case FailureKind::NoConnection: return Error{Error::Kind::NoConnection, {}};
      case FailureKind::Other: break;
    }
    return Error{Error::Kind::Other, reply.error().text};
  }
  if (reply->status >= 200 && reply->status <= 299) return std::move(reply->body);
  return classify(reply->status, reply->body);
}

// A GET through curl arguments (no configuration text, no key), following
// redirects to https only. With `output_fd`, the body goes into that
// descriptor and the result is empty. A failure gives curl's own error
// text, or the system's when curl could not run.
struct GetOptions {
  std::uint32_t seconds = 30;
  std::size_t cap = json_cap;
  int output_fd = -1;
  bool show_error = true;
  // The user agent and "Cache-Control: no-cache" of the updater's requests.
  bool updater_headers = true;
};
Result<std::string, Failure> get(std::string_view address, const GetOptions& options);

}  // namespace qirt::curl
