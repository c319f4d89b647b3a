#pragma once
// A full disk as a child process meets it: its files may not grow past a limit.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qirt::testing {

// Runs `body` in a child whose files may not grow past `limit` bytes (the
// signal a write past it raises is ignored, so the write fails as on a full
// disk); gives the child's exit status: 0 when `body` returned true.
template <class Body>
int with_file_size_limit(rlim_t limit, Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    ::_exit(body() ? 0 : 1);
  }
  if (child < 0) return 100;
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace qirt::testing
