// A key must never leave the process except inside curl's standard input: not
// in the child's command line or environment, not in any log line, not in any
// file under the user's folders.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_run.hpp"
#include "online_fixture.hpp"
#include "qirt/online/eleven.hpp"
#include "qirt/online/gemini.hpp"

namespace qirt {
namespace {

const std::string sentinel = "SENTINELkey0123456789abcdefXYZ";

std::string read_whole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The curl processes this test process has started and not yet reaped.
std::vector<pid_t> curl_children() {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = read_whole(e.path() / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == ::getpid() && read_whole(e.path() / "comm").starts_with("curl")) out.push_back(std::stoi(name));
  }
  return out;
}

using Secrecy = OnServer;

TEST_F(Secrecy, TheKeyStaysOutOfArgvEnvironmentLogsAndFiles) {
  const auto home = testing::fresh_folder("qirt-secrecy-home");
  const auto saved = testing::private_home(home);
  std::ostringstream log_text;
  // Put back however the test ends: a failed assertion returning early must
  // not leave the process logging into this test's stream after it is gone.
  struct Restore {
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::shared_ptr<spdlog::logger> logger = spdlog::default_logger();
    std::filesystem::path home;
    ~Restore() {
      spdlog::set_default_logger(logger);
      for (const auto& [name, value] : environment) {
        if (value) {
          ::setenv(name.c_str(), value->c_str(), 1);
        } else {
          ::unsetenv(name.c_str());
        }
      }
      std::error_code ec;
      std::filesystem::remove_all(home, ec);
    }
  } restore;
  restore.home = home;
  for (const auto& [name, value] : saved) {
    const char* old = std::getenv(name.c_str());
    restore.environment.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_text);
  auto logger = std::make_shared<spdlog::logger>("secrecy", sink);
  logger->set_level(spdlog::level::trace);
  spdlog::set_default_logger(logger);
  spdlog::set_level(spdlog::level::trace);

  // Each reply is held until the test has looked at the waiting curl, so
  // the look never races the reply, however slow the machine.
  const std::string held = server->folder() + "/secrecy-release-";
  server->route("GET", "/v1/user/subscription",
                {.body = R"({"character_count":1,"character_limit":2})", .hold = held + "0"});
  server->route("POST", "/v1beta/models/gemini-2.5-flash:generateContent",
                {.body = R"({"candidates":[{"content":{"parts":[{"text":"ok"}]}}]})", .hold = held + "1"});

  for (int client = 0; client < 2; ++client) {
    std::atomic<bool> ended{false};
    std::thread call([&] {
      if (client == 0) {
        EXPECT_TRUE(eleven::fetch_subscription(at, sentinel));
      } else {
        EXPECT_TRUE(gemini::generate(at, sentinel, "gemini-2.5-flash", "s", "u", 0.5f));
      }
      ended = true;
    });
    // Looked at while the server holds the reply; curl is alive all along.
    // Only a call that ends without its reply (curl failed to start or
    // gave up) ends the look unseen.
    std::string cmdline, environment;
    while (cmdline.empty() && !ended) {
      for (const pid_t pid : curl_children()) {
        const auto proc = std::filesystem::path("/proc") / std::to_string(pid);
        cmdline = read_whole(proc / "cmdline");
        environment = read_whole(proc / "environ");
      }
      if (cmdline.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ofstream(held + std::to_string(client)).flush();
    call.join();
    std::filesystem::remove(held + std::to_string(client));
    ASSERT_FALSE(cmdline.empty()) << "no curl child was seen while the server held the reply";
    EXPECT_NE(cmdline.find("--config"), std::string::npos);
    EXPECT_EQ(cmdline.find(sentinel), std::string::npos);
    EXPECT_FALSE(environment.empty());
    EXPECT_EQ(environment.find(sentinel), std::string::npos);
  }

  spdlog::set_default_logger(restore.logger);
  EXPECT_EQ(log_text.str().find(sentinel), std::string::npos);
  for (const auto& e : std::filesystem::recursive_directory_iterator(home)) {
    if (e.is_regular_file()) {
      EXPECT_EQ(read_whole(e.path()).find(sentinel), std::string::npos) << e.path();
    }
  }
  // The server's own request log holds it: the key did travel, in its header.
  EXPECT_EQ(server->requests().at(0).header("xi-api-key"), sentinel);
  EXPECT_EQ(debug_text(CurlRequest{sentinel, "/p", std::nullopt, 20}).find(sentinel), std::string::npos);

}

}  // namespace
}  // namespace qirt
