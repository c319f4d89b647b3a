#pragma once
// Starting another process for the tests that drive the program from outside:
// exactly the given environment, standard error to /dev/null.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace qirt::testing {

struct SpawnPlan {
  std::vector<std::string> args;  // args[0] is the program
  std::vector<std::string> env;
  bool search_path = false;       // look args[0] up on PATH
  int stdout_fd = -1;             // else /dev/null
  int fd3 = -1;                   // given to the child as descriptor 3
  int close_fd = -1;              // closed in the child (before fd3 is placed)
};

// The null-terminated array exec takes; the strings must outlive it.
inline std::vector<char*> c_strings(const std::vector<std::string>& items) {
  std::vector<char*> out;
  out.reserve(items.size() + 1);
  for (const auto& s : items) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

// The child's pid, or -1 when it could not be started.
inline pid_t spawn_process(const SpawnPlan& plan) {
  if (plan.args.empty()) return -1;
  std::vector<char*> argv = c_strings(plan.args), envp = c_strings(plan.env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (plan.close_fd >= 0) posix_spawn_file_actions_addclose(&actions, plan.close_fd);
  if (plan.fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, plan.fd3, 3);
  if (plan.stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, plan.stdout_fd, 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = plan.search_path ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data())
                                  : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// What comes through `fd` until its writers close it or `timeout` passes; `fd` is closed after.
inline std::string read_until_closed(int fd, std::chrono::seconds timeout) {
  std::string out;
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (char buffer[4096]; std::chrono::steady_clock::now() < until;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace qirt::testing
