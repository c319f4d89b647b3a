/*
 * Runs a Python HTTPS server as a child process and scripts it through files in a temporary
 * folder. `start` makes the folder, a certificate and an empty route table, then spawns the script
 * and reads the port from its standard output. A change of routes rewrites routes.json as a whole,
 * and `requests` parses requests.log as one JSON document per line. `shared_server` keeps a single
 * instance for the test program and clears both routes and log whenever it hands the server out.
 */
#include "qirt/online/testing/server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "qirt/core/text.hpp"
#include "qirt/online/json.hpp"
#include "qirt/online/process.hpp"
#include "qirt/online/sha256.hpp"

extern char** environ;

namespace qirt::testing {

namespace {

// Takes two digits for each byte, so "7b7d" becomes "{}". A lone last digit is dropped because the
// loop needs a full pair, and std::stoi throws on a pair that does not start with a number.
std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

}  // namespace

// Ignores ASCII case in the name; when a header was sent more than once, the first one is
// returned.
std::optional<std::string> LoggedRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (text::ascii_iequal(k, name)) return v;
  }
  return std::nullopt;
}

std::optional<TestServer> TestServer::start(std::string& error) {
  const auto python = process::find_program("python3");
  const auto openssl = process::find_program("openssl");
  if (!python || !openssl) {
    error = "python3 and openssl are needed for the HTTPS test server";
    return std::nullopt;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qirt-https-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    error = "no temporary folder for the test server";
    return std::nullopt;
  }
  // mkdtemp has replaced the X characters inside `pattern` by now, so the paths below must be
  // built after it and not before.
  TestServer server;
  server.folder_ = pattern;
  server.certificate_ = pattern + "/cert.pem";
  const std::string key = pattern + "/key.pem";

  // TLS clients compare an address in a URL with the IP entries of subjectAltName, so the common
  // name alone would not do. `-nodes` leaves the key unencrypted, which avoids a passphrase
  // prompt.
  ProcessSpec make_cert;
  make_cert.argv = {*openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", server.certificate_, "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1"};
  make_cert.stdout_cap = 1 << 20;
  const auto made = process::run(make_cert);
  if (!made || made->exit_code != 0) {
    error = "openssl could not make the test certificate: " + (made ? made->err : made.error().text);
    return std::nullopt;
  }
  // Puts "{}" on disk before the child starts, so the route file exists from the beginning.
  server.write_routes();

  int out[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy made by dup2 as descriptor 1
  // does not inherit that flag and stays open.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    error = "no pipe for the test server";
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const std::string script = QIRT_TEST_SERVER_SCRIPT;
  const std::string parent = std::to_string(::getpid());
  std::vector<std::string> args = {*python, script, "--dir", server.folder_, "--cert", server.certificate_,
                                   "--key", key, "--parent", parent};
  // These pointers lead into the strings of `args`, which must stay unchanged until the spawn call
  // has returned.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, python->c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    error = "python3 could not start";
    return std::nullopt;
  }
  // Set before the port is read, so that the early return below still stops the child through the
  // destructor.
  server.pid_ = pid;
  // The port is the first line the child prints. If the child exits without printing, read returns
  // 0, since the parent has closed its own write end, and std::stoi throws on the empty line.
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  try {
    server.port_ = std::stoi(line);
  } catch (...) {
    error = "the test server did not report its port";
    return std::nullopt;
  }
  return server;
}

// Leaves -1 in the source, so only the new owner signals and reaps the child. Without this, the
// local object in `start` would stop the server as it is returned.
TestServer::TestServer(TestServer&& other) noexcept
    : folder_(std::move(other.folder_)),
      certificate_(std::move(other.certificate_)),
      port_(other.port_),
      pid_(std::exchange(other.pid_, -1)),
      routes_(std::move(other.routes_)) {}

// Waits after the signal so that no zombie stays behind; this blocks until the child has ended.
TestServer::~TestServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::string TestServer::base() const { return "https://127.0.0.1:" + std::to_string(port_); }

Endpoints TestServer::endpoints() const {
  Endpoints e;
  e.eleven_api = base();
  e.gemini_api = base() + "/v1beta";
  e.release_feed = base() + "/downloads/qirt/latest.json";
  e.eleven_key_page = base() + "/app/settings/api-keys";
  e.eleven_pricing_page = base() + "/pricing";
  e.ai_key_page = base() + "/app/apikey";
  return e;
}

// The key is method and path joined by a space, such as "GET /empty". An earlier entry with the
// same key is removed first, so the last call wins.
void TestServer::route(const std::string& method, const std::string& path, ServerReply reply) {
  const std::string key = method + " " + path;
  std::erase_if(routes_, [&](const auto& r) { return r.first == key; });
  routes_.emplace_back(key, std::move(reply));
  write_routes();
}

void TestServer::clear_routes() {
  routes_.clear();
  write_routes();
}

// Bodies are written as hex so that arbitrary bytes fit into JSON: "fine" becomes "66696e65".
void TestServer::write_routes() const {
  std::string out = "{";
  for (const auto& [key, r] : routes_) {
    if (out.size() > 1) out += ",\n";
    std::string body_hex;
    text::hex_lower(std::span(reinterpret_cast<const std::uint8_t*>(r.body.data()), r.body.size()), body_hex);
    out += json::quote(key) + ":{\"status\":" + std::to_string(r.status) + ",\"body_hex\":\"" + body_hex + "\"" +
           ",\"repeat\":" + std::to_string(r.repeat) + ",\"delay\":" + std::to_string(r.delay) + ",\"hold\":" + json::quote(r.hold) +
           ",\"location\":" + json::quote(r.location) + ",\"cut\":" + (r.cut ? "true" : "false") +
           ",\"sized\":" + (r.sized ? "true" : "false") + ",\"headers\":{";
    bool first = true;
    for (const auto& [name, value] : r.headers) {
      out += (first ? "" : ",") + json::quote(name) + ":" + json::quote(value);
      first = false;
    }
    out += "}}";
  }
  out += "}";
  // The table is written under a second name and then renamed over the old one, so a reader finds
  // either the old or the new table, not half of one. The stream is a temporary that closes at the
  // end of its statement, before the rename.
  const std::string temporary = folder_ + "/routes.json.new";
  std::ofstream(temporary, std::ios::binary) << out;
  std::rename(temporary.c_str(), (folder_ + "/routes.json").c_str());
}

// A missing log gives an empty list, and a line that does not parse is skipped. Members that are
// absent or of another type leave their field at its default.
std::vector<LoggedRequest> TestServer::requests() const {
  std::vector<LoggedRequest> out;
  std::ifstream log(folder_ + "/requests.log", std::ios::binary);
  std::string line;
  while (std::getline(log, line)) {
    const auto v = json::parse_document(line);
    if (!v) continue;
    LoggedRequest r;
    if (const auto* m = v->get_string("method")) r.method = *m;
    if (const auto* p = v->get_string("path")) r.path = *p;
    if (const auto* b = v->get_string("body")) r.body = from_hex(*b);
    if (const auto* hs = v->get_array("headers")) {
      for (const Json& h : *hs) {
        const auto* pair = h.as_array();
        if (pair && pair->size() == 2 && (*pair)[0].as_string() && (*pair)[1].as_string()) {
          r.headers.emplace_back(*(*pair)[0].as_string(), *(*pair)[1].as_string());
        }
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

void TestServer::clear_requests() { std::remove((folder_ + "/requests.log").c_str()); }

// The static is initialised once, so a failed start is not tried again: later calls return null
// with the same stored message.
TestServer* shared_server(std::string& why) {
  static std::string error;
  static std::optional<TestServer> server = [] {
    auto s = TestServer::start(error);
    // Child processes inherit this variable, which lets curl verify the server against its
    // self-signed certificate.
    if (s) ::setenv("CURL_CA_BUNDLE", s->certificate().c_str(), 1);
    return s;
  }();
  if (!server) {
    why = error;
    return nullptr;
  }
  server->clear_routes();
  server->clear_requests();
  return &*server;
}

}  // namespace qirt::testing
