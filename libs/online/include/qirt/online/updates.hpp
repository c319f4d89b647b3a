#pragma once
// The release feed ("latest.json"): whether it offers a newer release, where
// its download is and its SHA-256; the verified download; and opening web
// pages in the default browser. Errors are plain texts for the writer.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qirt/core/result.hpp"
#include "qirt/online/json.hpp"

namespace qirt {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;
  bool operator==(const Version&) const = default;
};

struct UpdateInfo {
  // Without leading "v" or "V".
  std::string version;
  std::string address;
  // 64 lower-case hexadecimal digits.
  std::optional<std::string> checksum;
  bool operator==(const UpdateInfo&) const = default;
};

struct InstalledCopy {
  bool all_users = false;
  bool operator==(const InstalledCopy&) const = default;
};
struct NotUpdatable {
  bool operator==(const NotUpdatable&) const = default;
};
using InstallKind = std::variant<InstalledCopy, NotUpdatable>;

struct PreparedUpdate {
  std::string version;
  std::filesystem::path installer;
  InstallKind install_kind;
  bool operator==(const PreparedUpdate&) const = default;
};

std::string debug_text(const Version&);
std::string debug_text(const UpdateInfo&);
std::string debug_text(const PreparedUpdate&);
std::ostream& operator<<(std::ostream&, const Version&);
std::ostream& operator<<(std::ostream&, const UpdateInfo&);

}  // namespace qirt

namespace qirt::text {

// A to Z turned into a to z; every other byte unchanged.
std::string ascii_lowercase(std::string_view s);

}  // namespace qirt::text

namespace qirt::updates {

std::optional<Version> parse_version(std::string_view text);
// Precedence in the manner of Semantic Versioning 2.0.0.
std::strong_ordering compare_versions(const Version& a, const Version& b);

// The platform member of the feed, else its "url" member (of any kind).
const Json* download_address(const Json& feed, std::string_view platform);
// Lower-cased host and port of an https address without user information.
std::optional<std::string> site_of(std::string_view address);
bool same_site(std::string_view a, std::string_view b);
// The text when it is exactly 64 hexadecimal digits.
std::optional<std::string> valid_checksum(const std::optional<std::string>& text);

// The feed's text; an error text from curl, or when it is not UTF-8.
Result<std::string> fetch_feed(std::string_view feed_address);
// A newer release, none, or an error text.
Result<std::optional<UpdateInfo>> check_feed(std::string_view feed_text, std::string_view current_version,
                                             std::string_view feed_address, std::string_view platform);

// A copy of this build never updates itself: it sends the writer to the
// release's page instead.
InstallKind install_kind();

// A GET of an https address through curl's arguments; with `output_fd`, the
// body is written there instead of returned.
Result<std::string> curl_get(std::string_view address, std::uint32_t seconds, int output_fd = -1);

// Refuses: this copy cannot update itself.
Result<PreparedUpdate> download_update(const UpdateInfo& info);
// The download of `info` verified against its checksum, in `folder` (made
// with mode 0700 when missing): written to a fresh exclusive temporary file,
// hashed from that descriptor, then renamed to the download's own name. A
// failure leaves no file behind.
Result<PreparedUpdate> download_verified(const UpdateInfo& info, const std::filesystem::path& folder);
// $XDG_CACHE_HOME/qirt/update (or ~/.cache/qirt/update).
std::optional<std::filesystem::path> download_folder();

// Largest download accepted.
inline constexpr std::size_t max_download_bytes = 512u * 1024 * 1024;

// Hands an https address without control characters to the default
// browser, without waiting; anything else is ignored. Failures are logged.
void open_url(std::string_view address);
// The same test, then the address to `launcher` (tests inject their own).
using UrlLauncher = std::function<void(const std::string& address)>;
void open_url(std::string_view address, const UrlLauncher& launcher);
bool is_openable_url(std::string_view address);

}  // namespace qirt::updates
