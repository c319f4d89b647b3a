/*
 * Checks the curl layer from the inside out: first the config text, status parsing and key rules
 * as plain functions, then the process runner, then whole requests through real curl. The later
 * tests register routes on a local HTTPS server, send a request through `eleven` or `gemini`, and
 * compare the result with the server's log. Counting log entries shows which calls reached the
 * network at all. `ScopedEnv` changes the environment for single tests and puts it back.
 */
#include "qirt/online/curl.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "online_fixture.hpp"
#include "qirt/online/eleven.hpp"
#include "qirt/online/gemini.hpp"
#include "qirt/online/loopback.hpp"
#include "qirt/online/updates.hpp"
#include "qirt/online/process.hpp"

namespace qirt {
namespace {

// Accepts any key, so the config tests can use the short "KEY" without meeting a service's length
// rule.
bool always(std::string_view) { return true; }

// Compares the full text, so both the options and their order are fixed. Without a body there is
// no Accept line, although the profile's last flag is true.
TEST(CurlConfig, LinesInOrderWithAndWithoutBody) {
  const curl::ServiceProfile eleven{"xi-api-key", always, true};
  CurlRequest r{"KEY", "/v1/x?a=1", std::nullopt, 20};
  EXPECT_EQ(curl::config_text(eleven, "https://h", r),
            "url = \"https://h/v1/x?a=1\"\n"
            "header = \"xi-api-key: KEY\"\n"
            "silent\n"
            "show-error\n"
            "proto = \"=https\"\n"
            "max-time = 20\n"
            "user-agent = \"Qirt/0.14.1\"\n"
            "write-out = \"\\n%{http_code}\"\n"
            "max-filesize = 4194304\n");
  // A body is escaped a second time for the config file: its two characters \" turn into the four
  // characters \\\" there.
  r.body = R"({"a":"\"q\\"})";
  r.time_limit = 90;
  const auto with_body = curl::config_text(eleven, "https://h", r);
  ASSERT_TRUE(with_body);
  EXPECT_TRUE(with_body->ends_with("max-time = 90\n"
                                   "user-agent = \"Qirt/0.14.1\"\n"
                                   "write-out = \"\\n%{http_code}\"\n"
                                   "max-filesize = 4194304\n"
                                   "header = \"Content-Type: application/json\"\n"
                                   "header = \"Accept: audio/mpeg\"\n"
                                   "data-binary = \"{\\\"a\\\":\\\"\\\\\\\"q\\\\\\\\\\\"}\"\n"))
      << *with_body;
  // With the last flag false the Accept line is missing even though a body is sent.
  const curl::ServiceProfile gemini{"x-goog-api-key", always, false};
  const auto no_accept = curl::config_text(gemini, "https://g/v1beta", r);
  ASSERT_TRUE(no_accept);
  EXPECT_EQ(no_accept->find("audio/mpeg"), std::string::npos);
  EXPECT_NE(no_accept->find("header = \"x-goog-api-key: KEY\"\n"), std::string::npos);
}

// A raw line break would end the option's line in a curl config file, so LF, CR and tab are
// written as two-character escapes. Other control bytes, DEL included, give no result, while UTF-8
// text passes unchanged.
TEST(CurlConfig, QuoteEscapesLineBreaksAndRefusesOtherControls) {
  struct Case {
    std::string text;
    std::optional<std::string> quoted;
  };
  // The NUL case needs the count constructor, because a string built from the literal "\0" would
  // be empty.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"l\nc\rt\t", R"("l\nc\rt\t")"},
      {"اردو", "\"اردو\""},
      {std::string("\x01"), std::nullopt},
      {std::string("a\x1b"), std::nullopt},
      {std::string("\x7f"), std::nullopt},
      {std::string(1, '\0'), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(curl::config_quote(c.text), c.quoted) << json::quote(c.text);
}

// The status stands after the last line break, as the write-out option puts it there, so
// "a\nb\n200" keeps "a\nb" as its body.
TEST(CurlReply, SplitStatus) {
  struct Case {
    std::string output;
    std::optional<std::pair<std::string, std::uint16_t>> expected;
  };
  using P = std::pair<std::string, std::uint16_t>;
  // White space around the number is trimmed, Unicode spaces included, and a plus sign or leading
  // zeros are accepted. The value must fit 16 bits: 65535 passes, 65536 does not.
  const Case cases[] = {
      {"abc\n200", P{"abc", 200}},
      {"\n404", P{"", 404}},
      {"abc", std::nullopt},
      {"a\nb\n200", P{"a\nb", 200}},
      {"x\n 200 ", P{"x", 200}},
      {"x\n\u00a0200\u2003", P{"x", 200}},
      {"x\n+204", P{"x", 204}},
      {"x\n00200", P{"x", 200}},
      {"x\n65535", P{"x", 65535}},
      {"x\n70000", std::nullopt},
      {"x\n65536", std::nullopt},
      {"x\n", std::nullopt},
      {"x\n2 0", std::nullopt},
      {"x\n-1", std::nullopt},
      {"x\n\xff", std::nullopt},
      {"body\n\n\n200", P{"body\n\n", 200}},
  };
  for (const Case& c : cases) {
    const auto got = curl::split_status(c.output);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << json::quote(c.output);
    if (got) {
      EXPECT_EQ(std::string(got->body), c.expected->first);
      EXPECT_EQ(got->status, c.expected->second);
    }
  }
}

// The cases sit on both sides of each limit: 16 to 200 characters for `eleven`, 20 to 300 for
// `gemini`. The key with a dot has a valid length for both, so its character alone makes `eleven`
// refuse it.
TEST(KeyRules, LengthsAndCharacters) {
  struct Case {
    std::string key;
    bool eleven;
    bool gemini;
  };
  const Case cases[] = {
      {std::string(15, 'a'), false, false},
      {std::string(16, 'a'), true, false},
      {std::string(19, 'a'), true, false},
      {std::string(20, 'a'), true, true},
      {std::string(200, 'a'), true, true},
      {std::string(201, 'a'), false, true},
      {std::string(300, 'a'), false, true},
      {std::string(301, 'a'), false, false},
      {"abc-def_ghi0123456789", true, true},
      {"abcdefghij.klmnopqrstu", false, true},
      {"abcdefghij klmnopqrstu", false, false},
      {"abcdefghijklmnopqrst\u00e9", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eleven::is_plausible_key(c.key), c.eleven) << c.key;
    EXPECT_EQ(gemini::is_plausible_key(c.key), c.gemini) << c.key;
  }
}

// ---- the helper-process runner ------------------------------------------

TEST(Process, DrainsALargeStandardErrorAndKeepsItsCap) {
  // The shell writes 1 MiB to standard error before it prints "done". A runner that stopped
  // reading there would leave the child blocked on a full pipe, so the excess has to be read and
  // dropped. Unlike standard output, passing this cap does not kill the child.
  ProcessSpec spec;
  spec.argv = {"/bin/sh", "-c", "head -c 1048576 /dev/zero >&2; printf done"};
  spec.stdout_cap = 100;
  const auto r = process::run(spec);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->end, ProcessEnd::Exited);
  EXPECT_EQ(r->out, "done");
  EXPECT_EQ(r->err.size(), spec.stderr_cap);
}

// `exec` puts head and sleep in the shell's place, so the process to be killed is the very one the
// runner started.
TEST(Process, KilledOverCapAndOverTime) {
  ProcessSpec big;
  big.argv = {"/bin/sh", "-c", "exec head -c 10000000 /dev/zero"};
  big.stdout_cap = 1000;
  const auto over = process::run(big);
  ASSERT_TRUE(over);
  EXPECT_EQ(over->end, ProcessEnd::KilledOverCap);
  // Output gathered before the kill may be returned, but not more than the cap.
  EXPECT_LE(over->out.size(), 1000u);

  ProcessSpec slow;
  slow.argv = {"/bin/sh", "-c", "exec sleep 30"};
  slow.time_limit = std::chrono::milliseconds(300);
  const auto started = std::chrono::steady_clock::now();
  const auto late = process::run(slow);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->end, ProcessEnd::KilledOverTime);
  // Ten seconds leaves room for a slow machine and is still far below the 30 that sleep would take
  // if it were not killed.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// cat stops reading once its output pipe is full. With 3 MiB, more than a pipe holds, a runner
// that wrote all input before reading would wait forever. The 4 MiB cap leaves room for the whole
// echo.
TEST(Process, WritesALargeInputWhileReading) {
  ProcessSpec spec;
  spec.argv = {"/bin/cat"};
  spec.input = std::string(3 << 20, 'x');
  spec.stdout_cap = 4 << 20;
  const auto r = process::run(spec);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, spec.input);
}

// Sets or unsets one variable for the length of a scope and then restores it, including the case
// where it was not set before. The change affects the whole process and the children it starts, so
// nested scopes for the same name must end in reverse order, as local objects do.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string because the pointer from getenv may not survive the setenv or unsetenv
    // that follows.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Guards against running a program that just happens to lie in the current folder.
TEST(Process, FindsProgramsOnlyInAbsoluteFolders) {
  const auto folder = std::filesystem::temp_directory_path() / ("qirt-path-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto program = folder / "qirt-probe";
  std::ofstream(program) << "#!/bin/sh\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const auto previous = std::filesystem::current_path();
  // The probe now lies in the current folder, so an empty or "." entry in PATH would find it if
  // such entries were followed.
  std::filesystem::current_path(folder);
  {
    ScopedEnv path("PATH", std::string(":.:relative::"));
    EXPECT_EQ(process::find_program("qirt-probe"), std::nullopt);
  }
  {
    // The empty entries in front are skipped without ending the search, and the absolute folder
    // after them still matches.
    ScopedEnv path("PATH", "::" + folder.string());
    EXPECT_EQ(process::find_program("qirt-probe"), program.string());
  }
  // Leaves the folder before it is deleted, so that the process does not stay in a removed
  // directory.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

// ---- through real curl to the local server ------------------------------

using CurlOnServer = OnServer;

TEST_F(CurlOnServer, BodyAndHeadersArriveIntact) {
  server->route("POST", "/v1/echo", {.status = 200, .body = "fine"});
  // Holds raw line feed, carriage return and tab bytes next to quotes, backslashes and Urdu. They
  // are escaped for the config file, and curl must turn them back into exactly these bytes.
  const std::string body = "{\"t\":\"quote \\\" back \\\\ lf \n cr \r tab \t اردو\"}";
  CurlRequest r{eleven_test_key, "/v1/echo", body, 20};
  const auto got = eleven::request(at, r);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(*got, "fine");
  const auto log = server->requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].body, body);
  EXPECT_EQ(log[0].header("xi-api-key"), eleven_test_key);
  EXPECT_EQ(log[0].header("User-Agent"), "Qirt/0.14.1");
  EXPECT_EQ(log[0].header("Content-Type"), "application/json");
  EXPECT_EQ(log[0].header("Accept"), "audio/mpeg");
  // Nothing in the body became an option of its own.
  EXPECT_EQ(log[0].header("output"), std::nullopt);
}

// Of the four calls only the second reaches the server. The escape byte is refused as Other, and
// the two short keys as BadKey.
TEST_F(CurlOnServer, RefusedRequestsStartNothing) {
  server->route("POST", "/v1/echo", {.body = "fine"});
  CurlRequest control{eleven_test_key, "/v1/echo", std::string("{\"t\":\"\x1b[31m\"}"), 20};
  const auto refused = eleven::request(at, control);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ElevenError::Kind::Other);
  // The second line of this body has the form of a curl option; written raw into the config, it
  // would make curl write a file.
  CurlRequest injected{eleven_test_key, "/v1/echo", "{}\noutput = /tmp/qirt-injected", 20};
  ASSERT_TRUE(eleven::request(at, injected));  // the LF travels escaped, as body text
  EXPECT_FALSE(std::filesystem::exists("/tmp/qirt-injected"));
  CurlRequest bad_key{"short", "/v1/echo", std::nullopt, 20};
  EXPECT_EQ(eleven::request(at, bad_key).error().kind, ElevenError::Kind::BadKey);
  EXPECT_EQ(gemini::request(at, CurlRequest{"short", "/x", std::nullopt, 20}).error().kind,
            GeminiError::Kind::BadKey);
  const auto log = server->requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].body, "{}\noutput = /tmp/qirt-injected");
}

// An empty 204 is a success with empty text. Both the reply that takes 3 seconds against a limit
// of 1 and the one that is cut short count as no connection, so a partial body is not handed on.
TEST_F(CurlOnServer, StatusesEmptyBodiesAndTimeLimits) {
  server->route("GET", "/empty", {.status = 204});
  server->route("GET", "/slow", {.body = "late", .delay = 3});
  server->route("GET", "/v1beta/cut", {.body = "partial", .cut = true});
  const auto empty = eleven::request(at, CurlRequest{eleven_test_key, "/empty", std::nullopt, 20});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");
  const auto slow = eleven::request(at, CurlRequest{eleven_test_key, "/slow", std::nullopt, 1});
  EXPECT_EQ(slow.error().kind, ElevenError::Kind::NoConnection);
  // The Gemini endpoint already ends in /v1beta, so "/cut" meets the route "/v1beta/cut".
  const auto cut = gemini::request(at, CurlRequest{gemini_test_key, "/cut", std::nullopt, 20});
  EXPECT_EQ(cut.error().kind, GeminiError::Kind::NoConnection) << cut.error();
  const auto missing = eleven::request(at, CurlRequest{eleven_test_key, "/nowhere", std::nullopt, 20});
  EXPECT_EQ(missing.error(), (ElevenError{ElevenError::Kind::Other, "HTTP 404"}));
}

TEST_F(CurlOnServer, RepliesOverTheirCapAreRefused) {
  // With a length curl refuses at once; without one the runner stops it.
  server->route("GET", "/sized", {.body = std::string(1024, 'x'), .repeat = 5 * 1024});
  // 1024 bytes repeated 5120 times make 5242880, which is above the 4194304 allowed by
  // max-filesize. Both ways of stopping must give the same kind of error.
  server->route("GET", "/unsized", {.body = std::string(1024, 'x'), .repeat = 5 * 1024, .sized = false});
  for (const char* path : {"/sized", "/unsized"}) {
    const auto r = eleven::request(at, CurlRequest{eleven_test_key, path, std::nullopt, 20});
    ASSERT_FALSE(r) << path;
    EXPECT_EQ(r.error().kind, ElevenError::Kind::Other) << path;
    EXPECT_NE(r.error().text.find("larger than"), std::string::npos) << r.error().text;
  }
}

// The four logged requests are /moved, /sample.mp3, /to-http and /gone. A plain http address, an
// upper-case scheme and a quote in the address are refused before curl runs.
TEST_F(CurlOnServer, DownloadsFollowOnlyHttpsRedirects) {
  const std::string sample(3000, 'm');
  server->route("GET", "/sample.mp3", {.body = sample});
  server->route("GET", "/moved", {.status = 302, .location = server->base() + "/sample.mp3"});
  server->route("GET", "/to-http", {.status = 302, .location = "http://127.0.0.1:9/sample.mp3"});
  server->route("GET", "/gone", {.status = 404, .body = "no"});
  const auto direct = eleven::download(server->base() + "/moved");
  ASSERT_TRUE(direct) << direct.error();
  EXPECT_EQ(*direct, sample);
  for (const std::string& address : std::vector<std::string>{server->base() + "/to-http", server->base() + "/gone",
                                    "http://127.0.0.1/sample.mp3", "HTTPS://127.0.0.1/x",
                                    server->base() + "/a\"b"}) {
    const auto r = eleven::download(address);
    ASSERT_FALSE(r) << address;
    EXPECT_EQ(r.error().kind, ElevenError::Kind::NoConnection) << address;
  }
  // The last three started nothing.
  EXPECT_EQ(server->requests().size(), 4u);
  // A redirect is not followed by the API runner: it is an error status.
  const auto api = eleven::request(at, CurlRequest{eleven_test_key, "/to-http", std::nullopt, 20});
  EXPECT_EQ(api.error(), (ElevenError{ElevenError::Kind::Other, "HTTP 302"}));
}

TEST(Loopback, WhichAddressesAreThisMachine) {
  struct Case {
    const char* address;
    bool loopback;
  };
  const Case cases[] = {
      {"https://127.0.0.1:8443/v1/x", true},  {"https://127.0.0.1", true},       {"https://127.1.2.3/", true},
      {"https://localhost:9/x?q", true},      {"https://[::1]:443/x", true},      {"https://[::1]", true},
      {"https://qirt.app/downloads", false},  {"http://127.0.0.1/", false},       {"https://127.0.0.1.evil.io/", false},
      {"https://127.0.0.1@evil.io/", false},  {"https://evil.io/127.0.0.1", false}, {"https://128.0.0.1/", false},
      {"https://127.0.0.256/", false},        {"https://127.0.0/", false},        {"https://[::2]/", false},
      {"https://[::1]evil/", false},          {"https://localhost.evil.io/", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(online::is_loopback_address(c.address), c.loopback) << c.address;
}

// A run marked loopback-only (every test and benchmark) refuses the real
// services before starting curl, and still reaches the local server.
TEST_F(CurlOnServer, LoopbackOnlyRunsReachNothingButThisMachine) {
  server->route("GET", "/sample.mp3", {.body = "local"});
  ScopedEnv only("QIRT_LOOPBACK_ONLY", std::string("1"));
  const auto local = eleven::download(server->base() + "/sample.mp3");
  ASSERT_TRUE(local) << local.error();
  EXPECT_EQ(*local, "local");
  {
    ScopedEnv path("PATH", std::string("/nonexistent-qirt-folder"));  // curl could not even start
    // Default endpoints point to the real services. The message must name the variable: a missing
    // curl would fail as well, but with another text, so this shows that the refusal came first.
    const auto feed = updates::fetch_feed(Endpoints{}.release_feed);
    ASSERT_FALSE(feed);
    EXPECT_NE(feed.error().text.find("QIRT_LOOPBACK_ONLY"), std::string::npos) << feed.error().text;
    const auto api = eleven::request(Endpoints{}, CurlRequest{eleven_test_key, "/v1/voices", std::nullopt, 20});
    ASSERT_FALSE(api);
    EXPECT_EQ(api.error().kind, ElevenError::Kind::NoConnection);
  }
  // Only the local download may appear in the log.
  EXPECT_EQ(server->requests().size(), 1u);
}

// A missing curl is reported as Other by both API runners, while `download` reports it as
// NoConnection like its other failures.
TEST_F(CurlOnServer, WithoutCurlOnThePath) {
  ScopedEnv path("PATH", std::string("/nonexistent-qirt-folder"));
  const auto api = eleven::request(at, CurlRequest{eleven_test_key, "/x", std::nullopt, 20});
  ASSERT_FALSE(api);
  EXPECT_EQ(api.error().kind, ElevenError::Kind::Other);
  EXPECT_FALSE(api.error().text.empty());
  const auto g = gemini::request(at, CurlRequest{gemini_test_key, "/x", std::nullopt, 20});
  EXPECT_EQ(g.error().kind, GeminiError::Kind::Other);
  EXPECT_EQ(eleven::download(server->base() + "/x").error().kind, ElevenError::Kind::NoConnection);
}

}  // namespace
}  // namespace qirt
