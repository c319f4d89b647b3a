// Show in Folder as the desktop meets it: the file manager is asked over the
// session bus (org.freedesktop.FileManager1.ShowItems, the file's URI and an
// empty start-up id), without the window waiting for its answer. The test
// runs a private bus with a stand-in file manager that reports what it was
// asked and answers only once the asking has returned; the asking is done by
// this test binary started again on that bus, so no file manager of the
// machine is ever reached.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/state/messages/saving.hpp"
#include "app/shell/update.hpp"
#include "support/dialogs.hpp"
#include "support/fixture.hpp"
#include "support/spawn.hpp"

extern char** environ;

namespace qirt {
namespace {

using namespace std::chrono_literals;

// ShowItems declares no outgoing argument, which is why its answer can be empty.
constexpr const char* file_manager_xml =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' name='uris' direction='in'/>"
    "<arg type='s' name='startup_id' direction='in'/></method>"
    "</interface></node>";

// What the stand-in file manager was asked, one line per call; it answers
// the calls it holds once `may_answer` is set.
struct Asked {
  // Guards the lines and the held calls, which the manager thread fills and the driver reads at
  // the end.
  std::mutex lock;
  std::string lines;
  std::vector<GDBusMethodInvocation*> held;
  std::atomic<bool> may_answer{false};
};

// Runs on the manager thread while its context is iterated. It records the call and keeps the
// invocation without answering, so the caller gets no reply until answer_held runs.
void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer data) {
  auto* asked = static_cast<Asked*>(data);
  std::lock_guard guard(asked->lock);
  // FALSE leaves out the type annotations, so the text has the plain form the parent compares
  // with.
  gchar* printed = g_variant_print(parameters, FALSE);
  asked->lines += std::string(method) + " " + printed + "\n";
  g_free(printed);
  asked->held.push_back(invocation);
}

void answer_held(Asked& asked) {
  std::lock_guard guard(asked.lock);
  // Returning a value hands the invocation over to GIO, so a held call must be answered only once.
  // Clearing the list afterwards ensures that.
  for (GDBusMethodInvocation* invocation : asked.held) g_dbus_method_invocation_return_value(invocation, nullptr);
  asked.held.clear();
}

// ---- the driver

TEST(RevealDriver, AsksTheFileManagerWhenStartedAsTheDriver) {
  const char* file = std::getenv("QIRT_REVEAL_FILE");
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // In an ordinary run of the whole suite the variables are not both set, and the test ends here
  // without doing anything.
  if (!file || !address) return;
  testing::ManualClock clock;
  auto app = std::make_unique<App>(testing::app_with_script(clock));
  Asked asked;
  std::promise<bool> ready;
  std::atomic<bool> stop{false};
  std::thread manager([&] {
    GMainContext* context = g_main_context_new();
    // GIO delivers method calls to the context that is the thread's default when the object is
    // registered. Pushing this one first makes on_method run in the loop below and not in the
    // driver's main loop.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address, static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    // Each step runs only if the one before gave a result, so a failure falls through to ready
    // with false and the driver is not left waiting.
    GDBusNodeInfo* node = bus ? g_dbus_node_info_new_for_xml(file_manager_xml, &error) : nullptr;
    const GDBusInterfaceVTable vtable{on_method, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so a caller that finds the name also
    // finds the object.
    const guint object = node ? g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1",
                                                                  node->interfaces[0], &vtable, &asked, nullptr, &error)
                              : 0;
    GVariant* owned = object ? g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "RequestName",
                                                           g_variant_new("(su)", "org.freedesktop.FileManager1", 4u),
                                                           nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error)
                             : nullptr;
    ready.set_value(owned != nullptr);
    if (owned) g_variant_unref(owned);
    // The loop polls without blocking, so it notices both flags within about a millisecond even
    // when no call arrives.
    while (!stop) {
      g_main_context_iteration(context, FALSE);
      if (asked.may_answer) answer_held(asked);
      std::this_thread::sleep_for(1ms);
    }
    // The objects are released on the thread that made them, and the context is popped before its
    // last reference is dropped.
    if (error) g_error_free(error);
    if (node) g_dbus_node_info_unref(node);
    if (bus) g_object_unref(bus);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  });
  const bool serving = ready.get_future().get();
  std::optional<std::vector<Message>> shown;
  if (serving) {
    // Started as the window starts it; the answer comes back through this thread's main loop.
    const Task task = main::update(*app, msg::ShowInFolder{msg::FileChoice{file, 1}});
    std::vector<Message> messages;
    bool ended = false;
    testing::DialogContext context;
    // start returns here before any answer is possible, since may_answer is still false. If ended
    // were already true, the task would have finished without the file manager's answer.
    task.start(context, [&messages](Message m) { messages.push_back(std::move(m)); }, [&ended] { ended = true; });
    // The asking has returned; only now may the file manager answer.
    std::cout << "RETURNED " << (ended ? "with its answer" : "at once") << "\n";
    asked.may_answer = true;
    // Twenty seconds is less than the thirty the parent reads for, so a missing answer is reported
    // by the driver itself.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!ended && std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
    if (ended) shown = messages;
  }
  stop = true;
  // The thread is joined before the first assertion. A failed assertion returns from the test, and
  // destroying a thread that is still joinable would end the process.
  manager.join();
  ASSERT_TRUE(serving) << "the stand-in file manager could not start";
  std::lock_guard guard(asked.lock);
  std::cout << "ASKED " << asked.lines;
  ASSERT_TRUE(shown) << "no answer came back";
  ASSERT_EQ(shown->size(), 1u);
  const auto* folder = shown->front().get<msg::FolderShown>();
  ASSERT_NE(folder, nullptr);
  std::cout << "SHOWN " << (folder->error ? *folder->error : "yes") << "\n";
  (void)main::update(*app, shown->front());
  // The parent kills the driver once its reading ends, so the lines are pushed into the pipe here.
  std::cout << std::flush;
}

// ---- the test

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out_fd) {
  return testing::spawn_process({.args = args, .env = env, .stdout_fd = out_fd});
}

// Lets GIO build the URI, so the space and the Urdu letters in the file name are escaped by the
// library and not by hand.
std::string uri_of(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string out = uri;
  g_free(uri);
  g_object_unref(file);
  return out;
}

TEST(ShowInFolder, AsksTheFileManagerOverTheSessionBus) {
  const char* daemon = "/usr/bin/dbus-daemon";
  if (::access(daemon, X_OK) != 0) GTEST_SKIP() << "needs dbus-daemon to run a private session bus";
  testing::TempFolder folder("qirt-reveal");
  const auto socket = folder.path / "bus";
  const std::string address = "unix:path=" + socket.string();
  std::vector<std::string> env;
  // Keeps the real session bus address out of the children, and also the outer run's test
  // settings, which could otherwise change what the driver runs or writes.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!entry.starts_with("DBUS_") && !entry.starts_with("GTEST_") && !entry.starts_with("QIRT_")) env.push_back(entry);
  }
  const pid_t bus = spawn({daemon, "--session", "--nofork", "--address=" + address}, env, -1);
  ASSERT_GT(bus, 0);
  // Waits up to 500 times 10 ms, five seconds, for the socket file to show that the bus has
  // started.
  for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i) std::this_thread::sleep_for(10ms);
  const auto file = folder.path / "بارش draft.fountain";
  { std::ofstream(file) << "INT. ROOF - NIGHT\n"; }

  // Made after the bus was started, so the bus does not inherit the write end and hold the pipe
  // open.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  // Added only now, so these two variables reach the driver but not the bus.
  env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
  env.push_back("QIRT_REVEAL_FILE=" + file.string());
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const pid_t driver = spawn({self, "--gtest_filter=RevealDriver.AsksTheFileManagerWhenStartedAsTheDriver"}, env,
                             pipe_fds[1]);
  ::close(pipe_fds[1]);
  // The parent's own write end is closed just above. Otherwise the pipe would stay open after the
  // driver has exited and the read would run to its limit.
  const std::string out = testing::read_until_closed(pipe_fds[0], 30s);
  int status = 0;
  // A pid of zero or below would make kill signal a whole group of processes. Both children are
  // stopped before the assertions, so a failed one leaves no process behind.
  if (driver > 0) {
    ::kill(driver, SIGKILL);
    ::waitpid(driver, &status, 0);
  }
  ::kill(bus, SIGTERM);
  ::waitpid(bus, nullptr, 0);
  ASSERT_GT(driver, 0);
  // One URI in the list and an empty start-up id, with the line break included so that nothing may
  // follow on that line.
  const std::string expected = "ASKED ShowItems (['" + uri_of(file) + "'], '')\n";
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  EXPECT_NE(out.find("RETURNED at once\n"), std::string::npos) << "the window waited for the file manager: " << out;
  EXPECT_NE(out.find("SHOWN yes\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace qirt
