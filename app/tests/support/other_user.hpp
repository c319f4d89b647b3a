#pragma once
// Permissions as an ordinary user meets them. Tests run as root, whom no file
// mode stops, so the body runs in a child process that has become the user
// "nobody" (uid and gid 65534); without root that cannot be done and the
// caller skips.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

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
  std::string out;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child was stopped by signal " + std::to_string(WTERMSIG(status));
  if (out == "ok") return "";
  return out.empty() ? "the child said nothing" : out;
}

}  // namespace qirt::testing
