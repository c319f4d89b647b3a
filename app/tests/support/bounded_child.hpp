#pragma once
// Running a piece of a test in a child process that may take at most a few
// seconds and a bounded amount of memory: a read that never ends, or one that
// fills memory, ends the child instead of hanging or swapping the suite.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace qirt::testing {

struct ChildEnd {
  bool returned = false;  // the body came back (with `passed` as its answer)
  bool passed = false;
  int signal = 0;  // the signal that ended it: SIGALRM for the time limit
  std::string describe() const {
    if (returned) return passed ? "passed" : "the body's checks failed or it threw";
    return signal == SIGALRM ? "still running when its time was up" : "ended by signal " + std::to_string(signal);
  }
};

// The address space this process holds now, in bytes (0 when unknown).
inline rlim_t address_space_in_use() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
  return 0;
}

// `body` returns whether its checks held; it runs with `seconds` of time and
// `memory` bytes of address space beyond what the test process holds already.
template <class Body>
ChildEnd in_bounded_child(unsigned seconds, rlim_t memory, Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlim_t limit = address_space_in_use() + memory;
    rlimit r{limit, limit};
    ::setrlimit(RLIMIT_AS, &r);
    ::alarm(seconds);
    // Whatever the body throws ends the child here, never in the test's own code.
    bool passed = false;
    try {
      passed = body();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(passed ? 0 : 1);
  }
  ChildEnd end;
  if (child < 0) return end;
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    end.returned = true;
    end.passed = WEXITSTATUS(status) == 0;
  } else if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  }
  return end;
}

}  // namespace qirt::testing
