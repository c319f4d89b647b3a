/*
 * Makes https requests by running the curl program as a child process. perform sends a keyed API
 * request whose options travel over standard input, and hands back the HTTP status with the body;
 * get fetches a plain address with options on the command line and treats an HTTP error as a
 * failure. Both refuse addresses outside this machine when loopback-only mode is on, then find
 * curl, run it under a size cap and a time limit, and look at how the process ended before its
 * exit code, and at the exit code before the output.
 */
#include "qirt/online/curl.hpp"

#include <cstring>
#include <sstream>

#include "qirt/core/text.hpp"
#include "qirt/online/endpoints.hpp"
#include "qirt/online/loopback.hpp"
#include "qirt/online/process.hpp"

namespace qirt {

// The key is replaced by a placeholder and the body by its size, but the path is printed whole, so
// nothing secret belongs in a path.
std::string debug_text(const CurlRequest& r) {
  std::ostringstream out;
  out << "CurlRequest { key: <key>, path: " << r.path << ", body: "
      << (r.body ? "Some(" + std::to_string(r.body->size()) + " bytes)" : std::string("None"))
      << ", time_limit: " << r.time_limit << ", max_reply_bytes: " << r.max_reply_bytes << " }";
  return out.str();
}

std::ostream& operator<<(std::ostream& os, const CurlRequest& r) { return os << debug_text(r); }

std::string debug_text(const Endpoints& e) {
  return "Endpoints { eleven_api: " + e.eleven_api + ", gemini_api: " + e.gemini_api +
         ", release_feed: " + e.release_feed + ", eleven_key_page: " + e.eleven_key_page +
         ", eleven_pricing_page: " + e.eleven_pricing_page + ", ai_key_page: " + e.ai_key_page + " }";
}

}  // namespace qirt

namespace qirt::curl {

namespace {

// curl's exit code when a reply is larger than --max-filesize allows.
constexpr int filesize_exceeded = 63;

Failure failure(FailureKind kind, std::string text) { return Failure{kind, std::move(text)}; }

std::string too_large(std::size_t cap) { return "the reply is larger than " + std::to_string(cap) + " bytes"; }

std::string curl_missing() { return std::string("curl: ") + std::strerror(ENOENT); }

// The loop has no step of its own: decode moves `at` forward, and each decoded character is
// encoded again into `out`.
std::string valid_utf8_trimmed(std::string_view bytes) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) text::append(out, text::decode(bytes, at));
  return std::string(text::trim(out));
}

}  // namespace

// Indexed by the kind's number, so the names must follow the order of the enumerators.
std::ostream& operator<<(std::ostream& os, FailureKind kind) {
  constexpr std::string_view names[] = {"BadKey", "NoConnection", "Other"};
  return os << names[static_cast<std::size_t>(kind)];
}

// Writes a value as a double-quoted string for curl's config format, where a"b becomes "a\"b". A
// raw line feed would end the option and let the rest be read as another one, so it is escaped.
// Control characters without an escape here give none.
std::optional<std::string> config_quote(std::string_view value) {
  std::string out = "\"";
  for (const char ch : value) {
    // The comparison below needs an unsigned value: where char is signed, bytes of UTF-8 letters
    // are negative and would count as control characters.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) return std::nullopt;
        out += ch;
    }
  }
  out += '"';
  return out;
}

// Takes the status off the end of curl's output, as written by the write-out option in
// config_text. The last line feed is the divider, so line feeds inside the body do no harm:
// "a\nb\n200" gives the body "a\nb" and 200. The body is a view into `output` and must not outlive
// it.
std::optional<CurlReply> split_status(std::string_view output) {
  const std::size_t lf = output.rfind('\n');
  if (lf == std::string_view::npos) return std::nullopt;
  const std::string_view tail = output.substr(lf + 1);
  if (!text::is_valid_utf8(tail)) return std::nullopt;
  std::string_view digits = text::trim(tail);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checking after each digit keeps the sum from overflowing: before a step the value is at most
    // 65535, so after it at most 655359.
    if (value > 65535) return std::nullopt;
  }
  return CurlReply{output.substr(0, lf), static_cast<std::uint16_t>(value)};
}

// Builds the whole option list for one request, one option per line. Gives none if the address,
// the key header, the agent or the body holds a character that config_quote refuses.
std::optional<std::string> config_text(const ServiceProfile& profile, std::string_view base,
                                       const CurlRequest& request) {
  const auto url = config_quote(std::string(base) + request.path);
  const auto header = config_quote(std::string(profile.key_header) + ": " + request.key);
  const auto agent = config_quote(build::user_agent);
  if (!url || !header || !agent) return std::nullopt;
  std::string out;
  out += "url = " + *url + "\n";
  out += "header = " + *header + "\n";
  out += "silent\n";
  out += "show-error\n";
  // Limits curl to https, whatever scheme the base address carries.
  out += "proto = \"=https\"\n";
  out += "max-time = " + std::to_string(request.time_limit) + "\n";
  out += "user-agent = " + *agent + "\n";
  // curl gets a backslash and an n here and turns them into the line feed itself, so the status
  // follows the body on its own line, where split_status looks for it.
  out += "write-out = \"\\n%{http_code}\"\n";
  out += "max-filesize = " + std::to_string(request.max_reply_bytes) + "\n";
  // A body makes curl send a POST; without one the request is a GET. The explicit content type
  // replaces the form type curl would otherwise declare.
  if (request.body) {
    const auto body = config_quote(*request.body);
    if (!body) return std::nullopt;
    out += "header = \"Content-Type: application/json\"\n";
    if (profile.accept_audio) out += "header = \"Accept: audio/mpeg\"\n";
    out += "data-binary = " + *body + "\n";
  }
  return out;
}

// An answer with an HTTP error status still counts as success here, since curl runs without
// --fail; the caller judges the status. The key is checked first, so an implausible one gives
// BadKey before any process starts.
Result<HttpReply, Failure> perform(const ServiceProfile& profile, std::string_view base, const CurlRequest& request) {
  if (!profile.key_rule(request.key)) return failure(FailureKind::BadKey, {});
  auto config = config_text(profile, base, request);
  if (!config) return failure(FailureKind::Other, "the request holds a control character");
  const bool loopback = online::loopback_only();
  if (loopback && !online::is_loopback_address(base)) return failure(FailureKind::NoConnection, online::loopback_refusal(base));
  const auto program = process::find_program("curl");
  if (!program) return failure(FailureKind::Other, curl_missing());

  ProcessSpec spec;
  // -q has to be the first argument to keep the user's own curl settings out. The config comes
  // over standard input, which keeps the key out of the argument list that other processes can
  // read.
  spec.argv = {*program, "-q", "--config", "-"};
  // The empty host and port match any target, so each connection goes to this machine with its
  // port unchanged.
  if (loopback) *config += "connect-to = \"::127.0.0.1:\"\n";
  spec.input = std::move(*config);
  // The status line after the body: a line feed and at most five digits.
  spec.stdout_cap = request.max_reply_bytes + 6;
  // The grace comes on top of curl's own max-time, so curl normally gives up first and the kill is
  // the fallback.
  spec.time_limit = std::chrono::seconds(std::uint64_t{request.time_limit} + grace_seconds);
  auto ran = process::run(spec);
  if (!ran) return failure(FailureKind::Other, ran.error().text);
  ProcessResult& out = *ran;
  switch (out.end) {
    case ProcessEnd::KilledOverCap: return failure(FailureKind::Other, too_large(request.max_reply_bytes));
    case ProcessEnd::KilledOverTime:
    case ProcessEnd::Signalled: return failure(FailureKind::NoConnection, {});
    case ProcessEnd::Exited: break;
  }
  // Must come before the general exit code check, which would report an oversized reply as a
  // missing connection.
  if (out.exit_code == filesize_exceeded) return failure(FailureKind::Other, too_large(request.max_reply_bytes));
  if (out.exit_code != 0) return failure(FailureKind::NoConnection, {});
  const auto reply = split_status(out.out);
  if (!reply) return failure(FailureKind::NoConnection, {});
  // The output cap has six spare bytes for the status line, which a slightly oversized body can
  // use. With a limit of 100, a body of 102 plus a line feed and "200" makes 106 and gets this
  // far.
  if (reply->body.size() > request.max_reply_bytes) {
    return failure(FailureKind::Other, too_large(request.max_reply_bytes));
  }
  return HttpReply{reply->status, std::string(reply->body)};
}

// config_quote serves purely as a test for control characters here; the address is passed as an
// argument and needs no quoting.
Result<std::string, Failure> get(std::string_view address, const GetOptions& options) {
  if (!address.starts_with("https://") || !config_quote(address)) {
    return failure(FailureKind::Other, "not an https address");
  }
  const bool loopback = online::loopback_only();
  if (loopback && !online::is_loopback_address(address))
    return failure(FailureKind::NoConnection, online::loopback_refusal(address));
  const auto program = process::find_program("curl");
  if (!program) return failure(FailureKind::Other, curl_missing());
  ProcessSpec spec;
  // --fail turns an HTTP status of 400 or more into a non-zero exit code, so an error page is not
  // returned as the content.
  spec.argv = {*program, "-q", "--fail", "--silent"};
  // Whatever a reply redirects to, the connection stays on this machine.
  if (loopback) spec.argv.insert(spec.argv.end(), {"--connect-to", "::127.0.0.1:"});
  if (options.show_error) spec.argv.push_back("--show-error");
  // Redirects are followed, and --proto-redir holds them to https as --proto does the first
  // address.
  for (const char* a : {"--location", "--proto", "=https", "--proto-redir", "=https", "--max-time"}) {
    spec.argv.push_back(a);
  }
  spec.argv.push_back(std::to_string(options.seconds));
  if (options.updater_headers) {
    for (const char* a : {"--header", "Cache-Control: no-cache", "--user-agent"}) spec.argv.push_back(a);
    spec.argv.push_back(std::string(build::user_agent));
  }
  spec.argv.push_back("--max-filesize");
  spec.argv.push_back(std::to_string(options.cap));
  spec.argv.push_back(std::string(address));
  spec.stdout_cap = options.cap;
  spec.stdout_fd = options.output_fd;
  spec.time_limit = std::chrono::seconds(std::uint64_t{options.seconds} + grace_seconds);
  auto ran = process::run(spec);
  if (!ran) return failure(FailureKind::Other, ran.error().text);
  ProcessResult& out = *ran;
  switch (out.end) {
    case ProcessEnd::KilledOverCap: return failure(FailureKind::Other, too_large(options.cap));
    case ProcessEnd::KilledOverTime: return failure(FailureKind::NoConnection, "curl took too long");
    case ProcessEnd::Signalled: return failure(FailureKind::NoConnection, "curl was stopped");
    case ProcessEnd::Exited: break;
  }
  if (out.exit_code == filesize_exceeded) return failure(FailureKind::Other, too_large(options.cap));
  if (out.exit_code != 0) {
    std::string text = valid_utf8_trimmed(out.err);
    // With show_error off, --silent also hides curl's messages, so the exit code is all there is
    // to report.
    if (text.empty()) text = "curl failed with exit code " + std::to_string(out.exit_code);
    return failure(FailureKind::NoConnection, std::move(text));
  }
  return std::move(out.out);
}

}  // namespace qirt::curl
