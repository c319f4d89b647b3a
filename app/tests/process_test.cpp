// The `qirt` executable as a real process under an X server the test starts
// itself (Xvfb); skipped when none can be had.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "qirt/core/keyboard.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/store/file.hpp"
#include "support/fixture.hpp"
#include "support/spawn.hpp"

// Last: Xlib's macros (Status, None, Bool) would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace qirt {
namespace {

using namespace std::chrono_literals;

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return testing::spawn_process({.args = args, .env = env, .search_path = true});
}

// The search path of this test process, for the programs it starts.
std::string path_entry() { return "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin"); }

// An X server of our own. Xvfb picks a free display number itself and
// writes it to a pipe once it takes connections: no number another run is
// starting a server on at the same moment is ever taken for ours, and the
// wait lasts as long as the server needs, however loaded the machine.
struct XServer {
  pid_t pid = -1;
  std::string display;
  ~XServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  bool start() {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    pid = testing::spawn_process({.args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1400x1000x24", "-nolisten", "tcp"},
                                  .env = {path_entry()},
                                  .search_path = true,
                                  .fd3 = ready[1],
                                  .close_fd = ready[0]});
    ::close(ready[1]);
    std::string number;
    char c = 0;
    // A server that cannot start ends, which closes the pipe; one that hangs
    // is given two minutes.
    pollfd p{ready[0], POLLIN, 0};
    while (pid > 0 && ::poll(&p, 1, 120'000) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    display = ":" + number;
    return true;
  }
};

// What the program runs with: the test's X server, a home of the test's own,
// the cairo renderer, no accessibility bus and no address beyond this machine.
std::vector<std::string> program_environment(const XServer& x, const std::filesystem::path& home) {
  return {"DISPLAY=" + x.display,
          "HOME=" + home.string(),
          "XDG_CONFIG_HOME=" + (home / "config").string(),
          "XDG_DATA_HOME=" + (home / "data").string(),
          "XDG_CACHE_HOME=" + (home / "cache").string(),
          "XDG_RUNTIME_DIR=" + home.string(),
          "GDK_BACKEND=x11",
          "NO_AT_BRIDGE=1",
          "GSK_RENDERER=cairo",
          "QIRT_LOOPBACK_ONLY=1",
          path_entry()};
}

std::string window_name(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False), net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success && data) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return name;
}

// The process that made the window, as the toolkit records it; -1 when unknown.
long window_pid(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success && data) {
    if (count == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// The top-level window of process `pid` whose title is `title` (any of the
// program's titles when empty): the window of a run that just ended may still
// be listed while the server lets it go. The wait is a limit for a run that
// never shows its window, not for a slow one.
std::optional<Window> find_window(Display* d, pid_t pid, const std::string& title = {}) {
  for (int i = 0; i < 1200; ++i) {
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    std::optional<Window> found;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
      for (unsigned int k = 0; k < n && !found; ++k)
        if (const std::string name = window_name(d, children[k]);
            (title.empty() ? name.ends_with(" — Qirt") : name == title) && window_pid(d, children[k]) == pid)
          found = children[k];
      if (children) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(100ms);
  }
  return std::nullopt;
}

void request_close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

// The exit status, or -1 when it did not end within `limit`.
int wait_exit(pid_t pid, std::chrono::seconds limit) {
  // Never -1 or 0: waitpid would take any child and kill every process.
  if (pid <= 0) return -1;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(50ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// xdotool on the server; its exit status, -1 when it did not end.
int xdotool(const XServer& x, std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return wait_exit(spawn(args, {"DISPLAY=" + x.display, path_entry()}), 20s);
}

// Focus on the window, and the pointer over it as well: without a window
// manager the keys go where the pointer is. False without xdotool.
bool focus_window(const XServer& x, Window window) {
  if (xdotool(x, {"version"}) != 0) return false;
  const std::string id = std::to_string(window);
  (void)xdotool(x, {"windowfocus", id});
  (void)xdotool(x, {"mousemove", "--window", id, "300", "300"});
  std::this_thread::sleep_for(300ms);
  return true;
}

// The program on `file` under the server with its window (titled `title`)
// focused, as a writer would type into it, with `more_env` added to the
// program's environment; -1, with nothing left running, when there is no such
// window (a failure) or no xdotool to type with.
pid_t start_to_type(const XServer& x, const std::filesystem::path& home, const std::filesystem::path& file,
                    const std::string& title, const std::vector<std::string>& more_env = {}) {
  std::vector<std::string> env = program_environment(x, home);
  env.insert(env.end(), more_env.begin(), more_env.end());
  const pid_t qirt = spawn({QIRT_EXECUTABLE, file.string()}, env);
  if (qirt <= 0) return -1;
  Display* d = XOpenDisplay(x.display.c_str());
  const auto window = d ? find_window(d, qirt, title) : std::nullopt;
  if (d) XCloseDisplay(d);
  if (!window) ADD_FAILURE() << "no window titled " << title;
  if (!window || !focus_window(x, *window)) {
    kill(qirt, SIGKILL);
    waitpid(qirt, nullptr, 0);
    return -1;
  }
  return qirt;
}

// Whether the window's frame log (QIRT_FRAME_LOG) shows a frame drawn after
// `keys` key presses, within `timeout`.
bool wait_for_keys_drawn(const std::filesystem::path& log, uint64_t keys, std::chrono::seconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in(log);
    for (std::string kind, time; in >> kind >> time;) {
      uint64_t drawn = 0;
      if (kind == "frame" && in >> drawn && drawn >= keys) return true;
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// Ends the run with SIGTERM (which must end it with status 0) and gives the
// first block's text in the recovery copy it left; none when it left none.
std::optional<std::string> first_text_left_on_term(pid_t qirt, const std::filesystem::path& home) {
  kill(qirt, SIGTERM);
  EXPECT_EQ(wait_exit(qirt, 60s), 0);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(home / "data" / "qirt" / "recovery", ec))
    if (entry.path().extension() == ".qirt")
      if (auto script = store::load_script(entry.path().string()); script && !script->blocks.empty())
        return script->blocks.front().text;
  return std::nullopt;
}

TEST(Process, OpensAQirtFileAndEndsOnCloseAndOnSigterm) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
  testing::TempFolder home("qirt-process");
  const auto file = home.path / "tea.qirt";
  ASSERT_TRUE(store::save_file(file.string(), fountain::parse("Title: Tea\n\nINT. STALL - NIGHT\n\nSteam.\n"), std::nullopt).ok());
  const std::vector<std::string> env = program_environment(x, home.path);
  Display* d = XOpenDisplay(x.display.c_str());
  ASSERT_NE(d, nullptr);

  // A close request without unsaved changes ends the run with status 0.
  pid_t qirt = spawn({QIRT_EXECUTABLE, file.string()}, env);
  ASSERT_GT(qirt, 0);
  auto window = find_window(d, qirt, "Tea — Qirt");
  ASSERT_TRUE(window) << "no window titled \"Tea — Qirt\"";
  request_close(d, *window);
  EXPECT_EQ(wait_exit(qirt, 60s), 0);

  // So does SIGTERM.
  qirt = spawn({QIRT_EXECUTABLE, file.string()}, env);
  ASSERT_GT(qirt, 0);
  ASSERT_TRUE(find_window(d, qirt, "Tea — Qirt"));
  kill(qirt, SIGTERM);
  EXPECT_EQ(wait_exit(qirt, 60s), 0);
  XCloseDisplay(d);
}

// Text typed less than the autosave's two seconds before a SIGTERM is still
// written (into this run's recovery copy) before the process ends.
TEST(Process, SigtermWritesTheUnsavedTextBeforeEnding) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
  testing::TempFolder home("qirt-process-term");
  const auto file = home.path / "tea.fountain";
  const std::string bytes = "Title: Tea\n\nSteam rises.\n";
  { std::ofstream(file, std::ios::binary) << bytes; }
  const auto frames = home.path / "frames.log";
  const pid_t qirt = start_to_type(x, home.path, file, "Tea — Qirt", {"QIRT_FRAME_LOG=" + frames.string()});
  if (qirt < 0) GTEST_SKIP() << "xdotool is needed to type into the window";
  ASSERT_EQ(xdotool(x, {"type", "--delay", "20", "hello"}), 0);
  // The signal goes once the program has taken the five keys: before that they
  // are the X server's, not unsaved text, however long a loaded machine takes.
  EXPECT_TRUE(wait_for_keys_drawn(frames, 5, 60s)) << "the five keys never reached the screen";
  EXPECT_EQ(first_text_left_on_term(qirt, home.path), "helloSteam rises.");
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << "the Fountain file stays as it was";
}

// The most memory the process has held so far, in MB (VmHWM).
long peak_megabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  return -1;
}

// prefs.txt as a FIFO no one writes, a link to /dev/zero, or 200 MB, and a
// recovery copy or its sidecar left as a FIFO or a link to /dev/zero: the
// window comes up as without them, in bounded memory.
TEST(Process, StartsWhateverItFindsInItsFiles) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
  Display* d = XOpenDisplay(x.display.c_str());
  ASSERT_NE(d, nullptr);
  enum class Put { Fifo, DevZero, Huge };
  struct Case {
    const char* name;
    const char* file;  // under the home folder
    Put put;
  };
  const Case cases[] = {
      {"prefs.txt as a FIFO", "config/qirt/prefs.txt", Put::Fifo},
      {"prefs.txt as a link to /dev/zero", "config/qirt/prefs.txt", Put::DevZero},
      {"prefs.txt of 200 MB", "config/qirt/prefs.txt", Put::Huge},
      {"a recovery copy as a FIFO", "data/qirt/recovery/session-5-5.qirt", Put::Fifo},
      {"a recovery copy as a link to /dev/zero", "data/qirt/recovery/session-5-5.qirt", Put::DevZero},
      {"a sidecar as a FIFO", "data/qirt/recovery/session-5-5.origin", Put::Fifo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder home("qirt-process-files");
    const auto file = home.path / c.file;
    std::filesystem::create_directories(file.parent_path());
    if (c.put == Put::Fifo) {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else if (c.put == Put::DevZero) {
      std::filesystem::create_symlink("/dev/zero", file);
    } else {
      { std::ofstream(file) << "zoom=2\n"; }
      std::filesystem::resize_file(file, 200u << 20);
    }
    // A sidecar beside a copy that would be offered.
    if (file.extension() == ".origin") {
      ASSERT_TRUE(store::save_file((file.parent_path() / "session-5-5.qirt").string(),
                                   fountain::parse("INT. KEPT - NIGHT\n"), std::nullopt).ok());
    }
    const std::vector<std::string> env = program_environment(x, home.path);
    const auto started = std::chrono::steady_clock::now();
    const pid_t qirt = spawn({QIRT_EXECUTABLE}, env);
    ASSERT_GT(qirt, 0);
    const auto window = find_window(d, qirt);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const long peak = peak_megabytes(qirt);
    std::cout << c.name << ": window after " << waited.count() << " ms, peak " << peak << " MB\n";
    EXPECT_TRUE(window) << "no window came up";
    EXPECT_LT(peak, 600) << "memory while starting";
    kill(qirt, SIGTERM);
    EXPECT_EQ(wait_exit(qirt, 60s), 0);
  }
  XCloseDisplay(d);
}

// Ctrl+Shift+U is the program's phonetic keyboard before it is GTK's code
// point entry: the input method of GTK itself, which takes that shortcut and
// then the keys after it, never sees it, and the letters typed next reach the
// script through the Urdu layout, none lost.
TEST(Process, CtrlShiftUThenLettersTypesUrduWithNothingLost) {
  XServer x;
  if (!x.start()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
  testing::TempFolder home("qirt-process-phonetic");
  const auto file = home.path / "tea.fountain";
  { std::ofstream(file, std::ios::binary) << "Title: Tea\n\nSteam rises.\n"; }
  // GTK's own input method, which takes Ctrl+Shift+U for itself.
  const pid_t qirt = start_to_type(x, home.path, file, "Tea — Qirt", {"GTK_IM_MODULE=gtk-im-context-simple"});
  if (qirt < 0) GTEST_SKIP() << "xdotool is needed to type into the window";
  ASSERT_EQ(xdotool(x, {"key", "--delay", "40", "ctrl+shift+u"}), 0);
  ASSERT_EQ(xdotool(x, {"type", "--delay", "40", "salam"}), 0);
  ASSERT_EQ(xdotool(x, {"key", "--delay", "40", "ctrl+shift+u"}), 0);
  ASSERT_EQ(xdotool(x, {"type", "--delay", "40", " ok "}), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(first_text_left_on_term(qirt, home.path),
            lang::phonetic_to_urdu(UrduKeyboard::Crulp, "salam") + " ok Steam rises.")
      << "none: no recovery copy, nothing was typed";
}

}  // namespace
}  // namespace qirt
