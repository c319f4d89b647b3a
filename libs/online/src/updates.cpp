/*
 * Looks for a newer release in a JSON feed and fetches its installer. Text from fetch_feed goes to
 * check_feed, which yields an UpdateInfo only for a version above the running one whose address is
 * on the feed's own site. download_verified takes that record, writes the body to a temporary file
 * in a folder owned by the user, hashes the file and renames it into place only if the checksum
 * matches. download_update stands in front of it and asks install_kind first. Failures travel as
 * error texts in a Result, while having nothing to offer is an empty optional.
 */
#include "qirt/online/updates.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <spdlog/spdlog.h>

#include "qirt/core/text.hpp"
#include "qirt/online/curl.hpp"
#include "qirt/online/sha256.hpp"

namespace qirt {

std::string debug_text(const Version& v) {
  std::ostringstream out;
  out << "Version { major: " << v.major << ", minor: " << v.minor << ", patch: " << v.patch << ", pre: [";
  for (std::size_t i = 0; i < v.pre.size(); ++i) out << (i ? ", " : "") << json::quote(v.pre[i]);
  out << "] }";
  return out.str();
}

std::string debug_text(const UpdateInfo& u) {
  return "UpdateInfo { version: " + json::quote(u.version) + ", address: " + json::quote(u.address) +
         ", checksum: " + (u.checksum ? "Some(" + json::quote(*u.checksum) + ")" : std::string("None")) + " }";
}

std::string debug_text(const PreparedUpdate& p) {
  return "PreparedUpdate { version: " + json::quote(p.version) + ", installer: " + json::quote(p.installer.string()) +
         ", install_kind: " + (std::holds_alternative<NotUpdatable>(p.install_kind) ? "NotUpdatable" : "Installed") +
         " }";
}

std::ostream& operator<<(std::ostream& os, const Version& v) { return os << debug_text(v); }
std::ostream& operator<<(std::ostream& os, const UpdateInfo& u) { return os << debug_text(u); }

}  // namespace qirt

namespace qirt::text {

// Changes only the bytes A to Z, whatever the locale, so multi-byte UTF-8 characters and the
// length stay as they were.
std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace qirt::text

namespace qirt::updates {

namespace {

// Accepts digits only, so signs and spaces give none, as does an empty string. A number too large
// for 64 bits also gives none, while leading zeros are allowed: "007" is 7.
std::optional<std::uint64_t> digits_value(std::string_view s) {
  if (s.empty()) return std::nullopt;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::string_view strip_v(std::string_view s) {
  while (!s.empty() && (s.front() == 'v' || s.front() == 'V')) s.remove_prefix(1);
  return s;
}

// Gives at least one piece and keeps empty ones: "1..2" becomes "1", "" and "2", and an empty
// string gives one empty piece. The pieces are views into the caller's text and must not outlive
// it.
std::vector<std::string_view> split(std::string_view s, char at) {
  std::vector<std::string_view> pieces;
  while (true) {
    const std::size_t i = s.find(at);
    pieces.push_back(s.substr(0, i));
    if (i == std::string_view::npos) return pieces;
    s.remove_prefix(i + 1);
  }
}

bool has_control_char(std::string_view s) {
  for (const char ch : s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below 0x20, so
    // they are made unsigned first.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

std::string errno_text(int code) { return std::strerror(code); }

// The download's file name: the last "/" piece before any "?" or "#".
std::optional<std::string> file_name_of(std::string_view address) {
  const std::string_view path = address.substr(0, address.find_first_of("?#"));
  // Without a slash rfind returns npos, and adding 1 wraps to 0, so the whole text is the name.
  const std::string_view name = path.substr(path.rfind('/') + 1);
  // Refusing a leading dot rules out ".." and hidden names, and keeps a final name from ever
  // equalling a temporary one, which starts with a dot. For "a/setup-1.2.run?x=1" the result is
  // "setup-1.2.run".
  if (name.empty() || name.front() == '.' || name.find('.') == std::string_view::npos) return std::nullopt;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_';
    if (!ok) return std::nullopt;
  }
  return std::string(name);
}

// SHA-256 of everything in the descriptor, read from its start.
Result<std::string> hash_descriptor(int fd) {
  // The descriptor shares one offset with whoever wrote the file, and after a download it stands
  // at the end. Without the rewind the hash would cover no bytes.
  if (::lseek(fd, 0, SEEK_SET) < 0) return make_error(errno_text(errno));
  Sha256 state = sha256::start();
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal has delivered nothing and is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return make_error(errno_text(errno));
    if (n == 0) break;
    sha256::update(state, std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  return text::hex_lower(sha256::finish(state));
}

}  // namespace

// Reads "v1.2.3-rc.1+x" as 1.2.3 with the pre-release pieces "rc" and "1". Fewer than three
// numbers are accepted, and the missing fields keep the defaults of Version. Empty text fails,
// because its single empty piece is not a number.
std::optional<Version> parse_version(std::string_view raw) {
  std::string_view s = strip_v(text::trim(raw));
  // The build part goes first, so that a dash inside it is not taken for the start of a
  // pre-release.
  s = s.substr(0, s.find('+'));
  Version v;
  const std::size_t dash = s.find('-');
  if (dash != std::string_view::npos) {
    for (const std::string_view id : split(s.substr(dash + 1), '.')) v.pre.emplace_back(id);
    s = s.substr(0, dash);
  }
  const auto pieces = split(s, '.');
  // This limit also keeps the loop below inside the three entries of fields.
  if (pieces.size() > 3) return std::nullopt;
  std::uint64_t* fields[] = {&v.major, &v.minor, &v.patch};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto value = digits_value(pieces[i]);
    if (!value) return std::nullopt;
    *fields[i] = *value;
  }
  return v;
}

// Orders by the three numbers, then by pre-release, where a plain release ranks above its own
// candidates: 1.0.0-rc.2 < 1.0.0-rc.10 < 1.0.0. Build parts play no role, since parse_version
// drops them.
std::strong_ordering compare_versions(const Version& a, const Version& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  if (a.pre.empty() && b.pre.empty()) return std::strong_ordering::equal;
  if (a.pre.empty()) return std::strong_ordering::greater;
  if (b.pre.empty()) return std::strong_ordering::less;
  for (std::size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i) {
    const auto na = digits_value(a.pre[i]);
    const auto nb = digits_value(b.pre[i]);
    std::strong_ordering c = std::strong_ordering::equal;
    // Two numeric pieces compare by value, so 2 comes before 10. A numeric piece ranks below a
    // textual one, and two textual ones compare byte by byte.
    if (na && nb) {
      c = *na <=> *nb;
    } else if (na || nb) {
      c = na ? std::strong_ordering::less : std::strong_ordering::greater;
    } else {
      c = a.pre[i].compare(b.pre[i]) <=> 0;
    }
    if (c != 0) return c;
  }
  // All shared pieces are equal here, so the longer list wins: "rc" is below "rc.1".
  return a.pre.size() <=> b.pre.size();
}

// Prefers the entry named after the platform and falls back to "url". The pointer leads into feed
// and is valid only as long as that is.
const Json* download_address(const Json& feed, std::string_view platform) {
  if (const Json* member = feed.get(platform)) return member;
  return feed.get("url");
}

std::optional<std::string> site_of(std::string_view address) {
  if (!address.starts_with("https://")) return std::nullopt;
  std::string_view rest = address.substr(8);
  const std::string_view site = rest.substr(0, rest.find_first_of("/?#"));
  // Text before an "@" is user information and not the host, so an address with one there has no
  // site.
  if (site.empty() || site.find('@') != std::string_view::npos) return std::nullopt;
  return text::ascii_lowercase(site);
}

bool same_site(std::string_view a, std::string_view b) {
  const auto sa = site_of(a);
  const auto sb = site_of(b);
  // Both addresses must have a site; two unusable ones do not count as equal.
  return sa && sb && *sa == *sb;
}

std::optional<std::string> valid_checksum(const std::optional<std::string>& t) {
  // A SHA-256 digest is 32 bytes, hence 64 hex digits. Letter case is accepted and returned as
  // given.
  if (!t || t->size() != 64) return std::nullopt;
  for (const char c : *t) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return std::nullopt;
  }
  return t;
}

Result<std::string> curl_get(std::string_view address, std::uint32_t seconds, int output_fd) {
  curl::GetOptions options;
  options.seconds = seconds;
  options.output_fd = output_fd;
  // The size cap depends on where the body goes: 0 and above is a descriptor to write to, a
  // negative value means the text is returned.
  options.cap = output_fd >= 0 ? max_download_bytes : curl::feed_cap;
  auto got = curl::get(address, options);
  if (!got) return make_error(got.error().text);
  return std::move(*got);
}

Result<std::string> fetch_feed(std::string_view feed_address) {
  auto got = curl_get(feed_address, 20);
  if (!got) return got.error();
  if (!text::is_valid_utf8(*got)) return make_error("the release feed is not UTF-8 text");
  return std::move(*got);
}

Result<std::optional<UpdateInfo>> check_feed(std::string_view feed_text, std::string_view current_version,
                                             std::string_view feed_address, std::string_view platform) {
  const auto current = parse_version(current_version);
  if (!current) return make_error("this build's version");
  const auto feed = json::parse_document(feed_text);
  if (!feed) return make_error("not JSON");
  if (!feed->as_object()) return make_error("not a release");
  const std::string* version_text = feed->get_string("version");
  if (!version_text) return make_error("no version");
  const auto offered = parse_version(*version_text);
  if (!offered) return make_error("not a version");
  // Returning this typed empty optional makes a successful Result that says there is no update,
  // distinct from the errors around it.
  const std::optional<UpdateInfo> nothing;
  if (compare_versions(*offered, *current) != std::strong_ordering::greater) return nothing;
  // A user on a plain release is not offered pre-releases: 1.0.0 ignores 1.1.0-rc.1, while
  // 1.1.0-rc.1 does get 1.1.0-rc.2.
  if (current->pre.empty() && !offered->pre.empty()) return nothing;
  const Json* address = download_address(*feed, platform);
  const std::string* address_text = address ? address->as_string() : nullptr;
  if (!address_text) return nothing;
  if (!same_site(*address_text, feed_address)) return make_error(*address_text + " is not on the site");
  std::optional<std::string> checksum;
  // Checksums are filed by platform, so one is taken only when the address came from the
  // platform's entry and not from "url". A missing or malformed sum does not stop the offer, but
  // download_verified will refuse it.
  if (feed->get(platform)) {
    const Json* sums = feed->get("sha256");
    const std::string* sum = sums ? sums->get_string(platform) : nullptr;
    if (sum) checksum = valid_checksum(text::ascii_lowercase(*sum));
  }
  return std::optional<UpdateInfo>(UpdateInfo{std::string(strip_v(*version_text)), *address_text, checksum});
}

InstallKind install_kind() { return NotUpdatable{}; }

Result<PreparedUpdate> download_update(const UpdateInfo& info) {
  if (std::holds_alternative<NotUpdatable>(install_kind())) return make_error("this copy cannot update itself");
  const auto folder = download_folder();
  if (!folder) return make_error("no folder for downloads");
  return download_verified(info, *folder);
}

std::optional<std::filesystem::path> download_folder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // Only an absolute path is used. An unset, empty or relative value moves on to HOME, and if that
  // fails too there is no folder.
  if (cache && *cache == '/') return std::filesystem::path(cache) / "qirt" / "update";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::filesystem::path(home) / ".cache" / "qirt" / "update";
  return std::nullopt;
}

Result<PreparedUpdate> download_verified(const UpdateInfo& info, const std::filesystem::path& folder) {
  if (!info.checksum) return make_error("no checksum");
  const auto name = file_name_of(info.address);
  if (!name) return make_error("not a download");
  std::error_code ec;
  // The error code is ignored because a missing parent makes the mkdir below fail. The last folder
  // is made separately so that it starts with mode 0700.
  std::filesystem::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return make_error(errno_text(errno));
  struct stat info_of_folder {};
  // lstat does not follow links, so a symbolic link at this path fails the directory test even if
  // it points to a folder.
  if (::lstat(folder.c_str(), &info_of_folder) != 0 || !S_ISDIR(info_of_folder.st_mode) ||
      info_of_folder.st_uid != ::geteuid()) {
    return make_error(folder.string() + " is not a folder of this user");
  }
  // Only this user may see or swap the half-written files.
  if ((info_of_folder.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return make_error(errno_text(errno));
  // The temporary file lives beside its final place so that the rename stays on one file system
  // and swaps the name in one step.
  std::string temporary = (folder / ("." + *name + ".XXXXXX.part")).string();
  // 5 is the length of ".part", the ending to leave alone. The call writes the chosen characters
  // over the six X's, so temporary then holds the real name.
  const int fd = ::mkostemps(temporary.data(), 5, O_CLOEXEC);
  if (fd < 0) return make_error(errno_text(errno));
  // Callers build the message before this runs, so closing and removing the file cannot change the
  // errno it came from.
  auto discard = [&](std::string text) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return make_error(std::move(text));
  };
  auto got = curl_get(info.address, 900, fd);
  if (!got) return discard(got.error().text);
  // Hashes what was actually stored, by reading the same descriptor back.
  auto digest = hash_descriptor(fd);
  if (!digest) return discard(digest.error().text);
  if (*digest != text::ascii_lowercase(*info.checksum)) return discard(*name + " does not match its checksum");
  // Some write errors only show up on close, so a failure here counts as a failed download.
  if (::close(fd) != 0) {
    ::unlink(temporary.c_str());
    return make_error(errno_text(errno));
  }
  const std::filesystem::path final_path = folder / *name;
  if (::rename(temporary.c_str(), final_path.c_str()) != 0) {
    // Kept because unlink may overwrite errno.
    const int code = errno;
    ::unlink(temporary.c_str());
    return make_error(errno_text(code));
  }
  return PreparedUpdate{info.version, final_path, install_kind()};
}

bool is_openable_url(std::string_view address) {
  return address.starts_with("https://") && !has_control_char(address);
}

void open_url(std::string_view address, const UrlLauncher& launcher) {
  // An address that fails the check is dropped silently; the caller gets no sign of it.
  if (!is_openable_url(address)) return;
  launcher(std::string(address));
}

}  // namespace qirt::updates
