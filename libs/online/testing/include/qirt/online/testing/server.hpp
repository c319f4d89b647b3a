#pragma once
// The local HTTPS test server (tools/testing/https_server.py) for tests of any
// library that talks to the online services. Link qirt::online_testing, then:
//
//   std::string why;
//   auto* server = qirt::testing::shared_server(why);
//   if (!server) GTEST_SKIP() << why;
//   server->route("GET", "/v1/user/subscription", {.body = R"({...})"});
//   Endpoints at = server.endpoints();               // every base aimed at it
//   ... run the client ...
//   server->requests();                               // what curl sent, whole
//
// The server binds 127.0.0.1 on a free port with a certificate made for this
// run; `shared_server` points CURL_CA_BUNDLE at that certificate in this test
// process's environment only. The server exits with the test process, or
// after five minutes.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "qirt/online/endpoints.hpp"

namespace qirt::testing {

struct ServerReply {
  int status = 200;
  std::string body;
  // The body is sent this many times over.
  std::size_t repeat = 1;
  double delay = 0;
  // When set, the reply waits until a file exists at this path: the test
  // makes it once it has seen what it wanted while the client waits.
  std::string hold;
  std::string location;
  // Announces more bytes than it sends, then closes.
  bool cut = false;
  // Without a Content-Length, closing the connection ends the body.
  bool sized = true;
  std::vector<std::pair<std::string, std::string>> headers;
};

struct LoggedRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

class TestServer {
 public:
  // Makes the certificate and starts the server; an error text when python3
  // or openssl cannot run.
  static std::optional<TestServer> start(std::string& error);
  TestServer(TestServer&&) noexcept;
  TestServer& operator=(TestServer&&) = delete;
  ~TestServer();

  // "https://127.0.0.1:<port>".
  std::string base() const;
  // Every base and page of the services on this server.
  Endpoints endpoints() const;
  const std::string& certificate() const { return certificate_; }
  const std::string& folder() const { return folder_; }
  pid_t pid() const { return pid_; }

  void route(const std::string& method, const std::string& path_and_query, ServerReply reply);
  void clear_routes();
  std::vector<LoggedRequest> requests() const;
  void clear_requests();

 private:
  TestServer() = default;
  void write_routes() const;

  std::string folder_;
  std::string certificate_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::vector<std::pair<std::string, ServerReply>> routes_;
};

// One server for the whole test process, started on first use; none (with
// the reason in `why`) when it cannot start, for the test to skip. Routes and
// the request log are cleared on every call.
TestServer* shared_server(std::string& why);

}  // namespace qirt::testing
