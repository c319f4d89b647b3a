// Crash recovery as a writer meets it: a driver process runs the real
// application under the headless host, typing a bilingual text on the real
// clock, and is killed with SIGKILL at seeded moments; the next start must
// offer what was typed up to about two seconds before the kill.
//
// The driver is this test binary itself, started again on the driver test
// below, which does nothing (and passes) unless started by the tests here.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/files/autosave.hpp"
#include "app/files/recovery.hpp"
#include "app/shell/boot.hpp"
#include "app/shell/startup.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/messages/settings.hpp"
#include "app/state/messages/typing.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/gui/headless.hpp"
#include "qirt/store/file.hpp"
#include "support/files.hpp"
#include "support/fixture.hpp"
#include "support/spawn.hpp"

extern char** environ;

namespace qirt {
namespace {

using testing::read_all;

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// What the driver types, one character at a time, over and over.
constexpr std::string_view typed_text = "Rain on the roof. چھت پر بارش۔ Tea? چائے! ";

std::vector<std::string> characters_of(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = at + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    out.emplace_back(text.substr(at, next - at));
    at = next;
  }
  return out;
}

// The first `n` characters the driver types.
std::string typed_prefix(std::size_t n) {
  static const std::vector<std::string> chars = characters_of(typed_text);
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += chars[i % chars.size()];
  return out;
}

// ---- the driver

TEST(RecoveryDriver, TypesUntilKilledWhenStartedAsTheDriver) {
  const char* fd_text = std::getenv("QIRT_DRIVER_FD");
  if (!fd_text) return;
  const int fd = std::atoi(fd_text);
  auto report = [fd](const std::string& line) {
    const std::string out = line + "\n";
    (void)!::write(fd, out.data(), out.size());
  };
  std::vector<std::string> args = {"qirt"};
  if (const char* file = std::getenv("QIRT_DRIVER_FILE"); file && *file) args.emplace_back(file);
  std::vector<char*> argv = testing::c_strings(args);
  main::BootOptions options = main::boot_options(static_cast<int>(args.size()), argv.data(), QIRT_FONTS_DIR);
  auto started = gui::Headless::start(main::program(std::move(options)), main::toolkit_settings(QIRT_FONTS_DIR),
                                      gui::HeadlessSettings{{1000, 800}, 1});
  ASSERT_TRUE(started);
  gui::Headless& host = **started;
  host.pump();
  auto state = [&]() -> const App& { return host.state<App>(); };
  if (std::getenv("QIRT_DRIVER_RESTORE")) {
    ASSERT_TRUE(state().toast && state().toast->action);
    const auto* offer = std::get_if<toast_action::RecoverSession>(&*state().toast->action);
    ASSERT_NE(offer, nullptr);
    host.runtime().deliver(Message(msg::RecoverSession{msg::FileChoice{offer->recovery_path, 0}}));
    host.pump();
    report("restored");
    for (;;) std::this_thread::sleep_for(1s);
  }
  if (state().starting_points_open) host.runtime().deliver(Message(MessageTag::CloseOverlays));
  const TextPos caret = state().editor.caret;
  report("start " + std::to_string(caret.block) + " " + std::to_string(caret.offset) + " " +
         state().editor.script.blocks.at(caret.block).text);
  const std::vector<std::string> chars = characters_of(typed_text);
  auto last = SteadyClock::now();
  for (std::size_t n = 0;; ++n) {
    host.runtime().deliver(Message(msg::TypedText{chars[n % chars.size()]}));
    report("typed " + std::to_string(n + 1));
    std::this_thread::sleep_for(5ms);
    const auto now = SteadyClock::now();
    host.advance(std::chrono::duration_cast<gui::Duration>(now - last));
    last = now;
    host.pump();
  }
}

// ---- the tests

// One driver process and what it reported, with when.
struct Driver {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;
  std::vector<std::pair<SteadyClock::time_point, std::string>> lines;

  ~Driver() {
    kill_now();
    if (fd >= 0) ::close(fd);
  }
  void kill_now() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  // Reads what arrives until `until`, or until a line starting with `wanted` came.
  bool read_until(SteadyClock::time_point until, std::string_view wanted = {}) {
    while (SteadyClock::now() < until) {
      pollfd p{fd, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now()).count();
      if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        lines.emplace_back(SteadyClock::now(), pending.substr(0, end));
        pending.erase(0, end + 1);
        if (!wanted.empty() && lines.back().second.starts_with(wanted)) return true;
      }
    }
    return wanted.empty();
  }
  std::optional<std::string> line_starting(std::string_view prefix) const {
    for (const auto& [when, line] : lines)
      if (line.starts_with(prefix)) return line;
    return std::nullopt;
  }
  // The count of typed characters reported by `when`.
  std::size_t typed_by(SteadyClock::time_point when) const {
    std::size_t n = 0;
    for (const auto& [at, line] : lines)
      if (at <= when && line.starts_with("typed ")) n = std::stoul(line.substr(6));
    return n;
  }
  std::optional<SteadyClock::time_point> started_at() const {
    for (const auto& [when, line] : lines)
      if (line.starts_with("start ")) return when;
    return std::nullopt;
  }
};

struct RecoveryProcess : ::testing::Test {
  testing::TempFolder home{"qirt-recovery-process"};
  std::filesystem::path recovery_folder() const { return home.path / "data" / "qirt" / "recovery"; }

  std::unique_ptr<Driver> start_driver(const std::optional<std::filesystem::path>& file, bool restore) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return nullptr;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.starts_with("HOME=") || entry.starts_with("XDG_") || entry.starts_with("QIRT_") ||
          entry.starts_with("GTEST_"))
        continue;
      env.push_back(entry);
    }
    env.push_back("HOME=" + home.path.string());
    env.push_back("XDG_CONFIG_HOME=" + (home.path / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home.path / "data").string());
    env.push_back("XDG_CACHE_HOME=" + (home.path / "cache").string());
    env.push_back("QIRT_DRIVER_FD=3");
    if (file) env.push_back("QIRT_DRIVER_FILE=" + file->string());
    if (restore) env.push_back("QIRT_DRIVER_RESTORE=1");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_filter=RecoveryDriver.TypesUntilKilledWhenStartedAsTheDriver"};
    auto driver = std::make_unique<Driver>();
    // The reading end is closed first: it may itself be descriptor 3.
    driver->pid = testing::spawn_process({.args = args, .env = env, .fd3 = pipe_fds[1], .close_fd = pipe_fds[0]});
    ::close(pipe_fds[1]);
    driver->fd = pipe_fds[0];
    return driver;
  }

  // A state booted as the next start would be, over the same folders.
  std::pair<App, Task> boot_again() const {
    main::BootOptions o;
    o.fonts = QIRT_FONTS_DIR;
    o.recovery_folder = recovery_folder();
    o.recovery_path = recovery_folder() / "session-0-1.qirt";
    return main::boot(std::move(o));
  }
  static std::optional<std::string> offered(const App& app) {
    if (!app.toast || !app.toast->action) return std::nullopt;
    const auto* offer = std::get_if<toast_action::RecoverSession>(&*app.toast->action);
    if (!offer || app.toast->text != "Qirt found unsaved changes from your last session.") return std::nullopt;
    return offer->recovery_path;
  }

  // Types for a seeded while, then kills the driver; gives the driver.
  std::unique_ptr<Driver> type_and_kill(const std::optional<std::filesystem::path>& file, std::mt19937& random) {
    auto driver = start_driver(file, false);
    EXPECT_TRUE(driver && driver->pid > 0);
    if (!driver || driver->pid <= 0) return driver;
    EXPECT_TRUE(driver->read_until(SteadyClock::now() + 60s, "start ")) << "the driver did not start";
    const auto typing = std::chrono::milliseconds(std::uniform_int_distribution<int>(4000, 7000)(random));
    driver->read_until(*driver->started_at() + typing);
    driver->kill_now();
    return driver;
  }

  // The text typed into the starting block that `restored` holds: what the
  // driver reported at start, with a prefix of the typed stream at the caret.
  // Gives the number of characters, or none when `restored` is not of that form.
  static std::optional<std::size_t> typed_count(const Driver& driver, const std::string& restored) {
    const auto start = driver.line_starting("start ");
    if (!start) return std::nullopt;
    std::istringstream fields(start->substr(6));
    std::size_t block = 0, offset = 0;
    fields >> block >> offset;
    std::string original;
    std::getline(fields, original);
    if (!original.empty() && original.front() == ' ') original.erase(0, 1);
    (void)block;
    if (restored.size() < original.size() || restored.compare(0, offset, original, 0, offset) != 0 ||
        restored.compare(restored.size() - (original.size() - offset), std::string::npos, original, offset) != 0)
      return std::nullopt;
    const std::string inserted = restored.substr(offset, restored.size() - original.size());
    const std::size_t n = characters_of(inserted).size();
    if (typed_prefix(n) != inserted) return std::nullopt;
    return n;
  }
  static std::string block_text(const Driver& driver, const Script& script) {
    const auto start = driver.line_starting("start ");
    const std::size_t block = start ? std::stoul(start->substr(6)) : 0;
    return block < script.blocks.size() ? script.blocks[block].text : "";
  }
  // All but the last two seconds (a second more for a loaded machine) and at most the character in flight.
  static void expect_recent_prefix(const Driver& driver, std::optional<std::size_t> restored) {
    ASSERT_TRUE(restored) << "not a prefix of the typed text";
    const auto kill_time = driver.lines.empty() ? SteadyClock::now() : driver.lines.back().first;
    EXPECT_GE(*restored, driver.typed_by(kill_time - 3500ms));
    EXPECT_LE(*restored, driver.typed_by(kill_time) + 1);
    EXPECT_GT(*restored, 0u);
  }
};

TEST_F(RecoveryProcess, AFountainFileIsRestoredFromItsCopyAfterAKill) {
  std::mt19937 random(20261226);
  const auto file = home.path / "tea.fountain";
  const std::string bytes = "Title: Tea\n\nSteam rises from the cups. بھاپ اٹھتی ہے۔\n";
  std::ofstream(file, std::ios::binary) << bytes;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove_all(recovery_folder());
    auto driver = type_and_kill(file, random);
    ASSERT_TRUE(driver);
    EXPECT_EQ(read_all(file), bytes) << "the Fountain file itself is never autosaved";

    // A start that restores and is killed at once still leaves the text to offer.
    if (round == 1) {
      auto restorer = start_driver(std::nullopt, true);
      ASSERT_TRUE(restorer->read_until(SteadyClock::now() + 60s, "restored"));
      restorer->kill_now();
    }
    auto [app, task] = boot_again();
    const auto copy = offered(app);
    ASSERT_TRUE(copy) << "no offer to restore";
    (void)files::recover_session(app, *copy);
    EXPECT_EQ(app.path, file);
    EXPECT_NE(app.editor.revision, app.editor.saved_revision) << "closing it prompts";
    expect_recent_prefix(*driver, typed_count(*driver, block_text(*driver, app.editor.script)));
    EXPECT_EQ(read_all(file), bytes);
  }
}

TEST_F(RecoveryProcess, UntitledStaysUntitledAndAQirtFileHoldsThePrefixItself) {
  std::mt19937 random(7);
  // Untitled: the starting template's text comes back without a path.
  auto driver = type_and_kill(std::nullopt, random);
  ASSERT_TRUE(driver);
  {
    auto [app, task] = boot_again();
    const auto copy = offered(app);
    ASSERT_TRUE(copy);
    (void)files::recover_session(app, *copy);
    EXPECT_FALSE(app.path);
    expect_recent_prefix(*driver, typed_count(*driver, block_text(*driver, app.editor.script)));
  }
  // A ".qirt" file is saved in place: it holds the text, nothing is offered.
  std::filesystem::remove_all(recovery_folder());
  const auto file = home.path / "tea.qirt";
  ASSERT_TRUE(store::save_file(file.string(), fountain::parse("Steam rises. بھاپ اٹھتی ہے۔\n"), std::nullopt).ok());
  driver = type_and_kill(file, random);
  ASSERT_TRUE(driver);
  auto [app, task] = boot_again();
  EXPECT_FALSE(offered(app));
  auto stored = store::load_script(file.string());
  ASSERT_TRUE(stored);
  expect_recent_prefix(*driver, typed_count(*driver, block_text(*driver, *stored)));
}

TEST_F(RecoveryProcess, ARunningInstancesCopyIsNotOffered) {
  auto driver = start_driver(std::nullopt, false);
  ASSERT_TRUE(driver && driver->pid > 0);
  ASSERT_TRUE(driver->read_until(SteadyClock::now() + 60s, "start "));
  // The first copy is written two seconds into the typing; a loaded machine may take longer.
  auto copy_written = [&] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(recovery_folder(), error))
      if (entry.path().filename().string().starts_with("session-") && entry.path().extension() == ".qirt") return true;
    return false;
  };
  const auto give_up = SteadyClock::now() + 60s;
  while (!copy_written() && SteadyClock::now() < give_up) driver->read_until(SteadyClock::now() + 250ms);
  ASSERT_TRUE(copy_written()) << "the copy was written";
  {
    auto [app, task] = boot_again();
    EXPECT_FALSE(offered(app)) << "the other instance is still running";
  }
  driver->kill_now();
  auto [app, task] = boot_again();
  EXPECT_TRUE(offered(app));
}

}  // namespace
}  // namespace qirt
