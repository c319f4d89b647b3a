#pragma once
// Permissions as an ordinary user meets them. Tests run as root, whom no file
// mode stops, so the body runs in a child process that has become the user
// "nobody" (uid and gid 65534); without root that cannot be done and the
// caller skips.

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "spawn.hpp"

namespace qirt::testing {

inline constexpr uid_t nobody_uid = 65534;
inline constexpr gid_t nobody_gid = 65534;

// Whether `as_nobody` can run here.
inline bool can_become_nobody() { return ::geteuid() == 0; }

// Runs `body` (giving "" when all is well, else what went wrong) in a child
// process as "nobody"; gives the child's text, or a text naming how the child
// failed to run or end.
template <class Body>
std::string as_nobody(Body body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "no pipe to the child";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    std::string result;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody_gid) != 0 || ::setuid(nobody_uid) != 0)
      result = "the child could not become nobody";
    else
      result = body();
    if (result.empty()) result = "ok";
    (void)!::write(pipe_fds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  if (child < 0) {
    ::close(pipe_fds[0]);
    return "the child did not start";
  }
  // A child that never answers is stopped after two minutes, and says so.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  const std::string out = read_until_closed(pipe_fds[0], std::chrono::minutes(2));
  const bool closed_in_time = std::chrono::steady_clock::now() < give_up;
  int status = 0;
  if (closed_in_time) {
    ::waitpid(child, &status, 0);
  } else if (::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return "the child did not end within two minutes" + (out.empty() ? std::string() : ": " + out);
  }
  if (!WIFEXITED(status)) return "the child was stopped by signal " + std::to_string(WTERMSIG(status));
  if (out == "ok") return "";
  return out.empty() ? "the child said nothing" : out;
}

}  // namespace qirt::testing
