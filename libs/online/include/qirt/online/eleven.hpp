#pragma once
// The ElevenLabs client: the account's plan, its voices (paged), the Urdu
// voices of the shared library, adding a shared voice, and speech of one line.
// Every call blocks on one curl process per request and takes the key and the
// endpoints on every call; failures are `ElevenError` values.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/result.hpp"
#include "qirt/online/curl.hpp"
#include "qirt/online/endpoints.hpp"
#include "qirt/online/voices.hpp"

namespace qirt {

struct ElevenError {
  enum class Kind : std::uint8_t { BadKey, Forbidden, QuotaUsedUp, Busy, NoConnection, PaidPlanRequired, Other };
  Kind kind = Kind::Other;
  // The message of `PaidPlanRequired` and `Other`; empty for the rest.
  std::string text;
  bool operator==(const ElevenError&) const = default;
};

std::string debug_text(const ElevenError&);
std::ostream& operator<<(std::ostream&, ElevenError::Kind);
std::ostream& operator<<(std::ostream&, const ElevenError&);

template <class T>
using ElevenResult = Result<T, ElevenError>;

}  // namespace qirt

namespace qirt::text {

// Only the ASCII letters and digits of a text, for identifiers in paths.
std::string keep_ascii_alphanumeric(std::string_view s);

}  // namespace qirt::text

namespace qirt::eleven {

// 16 to 200 bytes of ASCII letters, digits, "-" and "_".
bool is_plausible_key(std::string_view key);

// One request with the "xi-api-key" header; statuses outside 200 to 299 go
// through `classify_error`.
ElevenResult<std::string> request(const Endpoints& at, const CurlRequest& request);
ElevenError classify_error(std::uint16_t status, std::string_view body);

// A preview sample from a plain https address; any failure is NoConnection.
ElevenResult<std::string> download(std::string_view address);

ElevenResult<Subscription> fetch_subscription(const Endpoints& at, std::string_view key);
ElevenResult<std::vector<Voice>> fetch_voices(const Endpoints& at, std::string_view key);
ElevenResult<std::vector<Voice>> fetch_voice_library(const Endpoints& at, std::string_view key);
// The new voice's id in the account.
ElevenResult<std::string> add_library_voice(const Endpoints& at, std::string_view key, std::string_view owner_id,
                                            std::string_view voice_id, std::string_view new_name);
// MP3 bytes (44.1 kHz, 128 kbit/s) exactly as received.
ElevenResult<std::string> synthesize(const Endpoints& at, std::string_view key, std::string_view voice_id,
                                     std::string_view text, std::string_view model_id, bool urdu);

// At most this many pages of the account's voices are requested.
inline constexpr int max_voice_pages = 10;

}  // namespace qirt::eleven
