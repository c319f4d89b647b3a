/*
 * Finds programs on PATH and runs a child process with its standard input, output and error on
 * pipes. run spawns the child and then moves the bytes of all three pipes in one poll loop, so
 * that a full pipe in one direction doesn't hold up the others. The loop ends when both outputs
 * close, a limit is passed or a call fails; the child is then reaped and its end turned into the
 * result. Fd objects close what is still open on return.
 */
#include "qirt/online/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>

extern char** environ;

namespace qirt {

std::ostream& operator<<(std::ostream& os, ProcessEnd end) {
  constexpr std::string_view names[] = {"Exited", "Signalled", "KilledOverCap", "KilledOverTime"};
  return os << names[static_cast<std::size_t>(end)];
}

}  // namespace qirt

namespace qirt::process {

namespace {

// Takes the code as an argument because posix_spawn returns its error instead of setting errno.
Error system_error(int code) { return make_error(std::strerror(code)); }

// A write to a pipe whose reader has gone must fail with EPIPE, not end the
// program.
void ignore_sigpipe() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
  });
}

// Owns one descriptor, with -1 for none. Copying is barred because two owners would close the same
// number twice, perhaps after it had been given out again.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

bool make_pipe(Fd& read_end, Fd& write_end) {
  int fds[2];
  // Close-on-exec keeps the child from inheriting these ends; a stray write end there would hold
  // back end of file. The copies dup2 makes at 0, 1 and 2 don't carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end.fd = fds[0];
  write_end.fd = fds[1];
  return true;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A short write goes on with the rest. On failure errno is left for the caller to read.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

// The first match in PATH order wins. Empty and relative entries are skipped, so the result
// doesn't depend on the current folder.
std::optional<std::string> find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view rest = path;
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty() && folder.front() == '/') {
      std::string candidate(folder);
      if (candidate.back() != '/') candidate += '/';
      candidate += name;
      struct stat info {};
      // A folder can pass the X_OK test too, hence the check for a regular file.
      if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

Result<ProcessResult> run(const ProcessSpec& spec) {
  ignore_sigpipe();
  Fd in_read, in_write, out_read, out_write, err_read, err_write;
  if (!make_pipe(in_read, in_write) || !make_pipe(out_read, out_write) || !make_pipe(err_read, err_write)) {
    return system_error(errno);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_read.fd, 0);
  posix_spawn_file_actions_adddup2(&actions, out_write.fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_write.fd, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // An ignored signal stays ignored across exec, so SIGPIPE is put back to its default for the
  // child, which also starts with no signals blocked.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  for (const std::string& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn doesn't search PATH, so the first argument has to be a path to the program.
  const int spawned = ::posix_spawn(&pid, spec.argv.at(0).c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return system_error(spawned);
  // The child has its own copies. If the parent kept its write ends, its reads would never reach
  // end of file.
  in_read.reset();
  out_write.reset();
  err_write.reset();

  // poll promises room for some bytes only, so a blocking write of a large input could hang.
  set_nonblocking(in_write.fd);
  set_nonblocking(out_read.fd);
  set_nonblocking(err_read.fd);

  ProcessResult result;
  std::string_view pending = spec.input;
  if (pending.empty()) in_write.reset();
  const auto deadline = std::chrono::steady_clock::now() + spec.time_limit;
  std::optional<Error> failure;
  char chunk[65536];

  // Kills and closes but doesn't wait; reap does that after the loop. The first reason given is
  // the one kept.
  auto kill_child = [&](ProcessEnd why) {
    if (result.end == ProcessEnd::Exited) result.end = why;
    ::kill(pid, SIGKILL);
    in_write.reset();
    out_read.reset();
    err_read.reset();
  };

  while (out_read.fd >= 0 || err_read.fd >= 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      kill_child(ProcessEnd::KilledOverTime);
      break;
    }
    pollfd fds[3];
    nfds_t count = 0;
    auto watch = [&](Fd& f, short events) {
      if (f.fd < 0) return;
      fds[count++] = pollfd{f.fd, events, 0};
    };
    watch(in_write, POLLOUT);
    watch(out_read, POLLIN);
    watch(err_read, POLLIN);
    const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // With 0.4 ms left the count is 0, and the added 1 prevents a zero timeout and a busy loop.
    // The upper bound keeps the value within an int.
    const int ready = ::poll(fds, count, static_cast<int>(std::min<long long>(wait_ms + 1, 1000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      failure = system_error(errno);
      kill_child(ProcessEnd::Signalled);
      break;
    }
    for (nfds_t i = 0; i < count; ++i) {
      // Hang-ups and errors count as well; the read or write below then reports them.
      if (fds[i].revents == 0) continue;
      const int fd = fds[i].fd;
      if (fd == in_write.fd) {
        const ssize_t n = ::write(fd, pending.data(), pending.size());
        if (n > 0) {
          pending.remove_prefix(static_cast<std::size_t>(n));
          // Closing tells the child that its input is complete.
          if (pending.empty()) in_write.reset();
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
          // try again on the next round
        } else {
          failure = system_error(n < 0 ? errno : EPIPE);
          kill_child(ProcessEnd::Signalled);
          break;
        }
        continue;
      }
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) {
        (fd == out_read.fd ? out_read : err_read).reset();
        continue;
      }
      const auto got = static_cast<std::size_t>(n);
      if (fd == out_read.fd) {
        result.out_bytes += got;
        // Exactly the cap is still allowed. The chunk that passes it is counted in out_bytes but
        // neither stored nor forwarded.
        if (result.out_bytes > spec.stdout_cap) {
          kill_child(ProcessEnd::KilledOverCap);
          break;
        }
        if (spec.stdout_fd >= 0) {
          if (!write_all(spec.stdout_fd, std::string_view(chunk, got))) {
            failure = system_error(errno);
            kill_child(ProcessEnd::Signalled);
            break;
          }
        } else {
          result.out.append(chunk, got);
        }
      } else {
        // Standard error past its cap is drained and dropped, never kept.
        const std::size_t room = spec.stderr_cap - std::min(spec.stderr_cap, result.err.size());
        // With a cap of 100 and 90 bytes kept, room is 10, so a read of 64 adds 10.
        result.err.append(chunk, std::min(room, got));
      }
    }
    // The breaks above leave only the inner loop; this one leaves the outer.
    if (failure || result.end != ProcessEnd::Exited) break;
  }
  // A child still waiting for input would never end, and reap would block.
  in_write.reset();

  const int status = reap(pid);
  if (failure) return *failure;
  if (result.end == ProcessEnd::Exited) {
    if (WIFEXITED(status)) {
      result.exit_code = WEXITSTATUS(status);
    } else {
      // The child died from a signal that didn't come from kill_child.
      result.end = ProcessEnd::Signalled;
      result.exit_code = -1;
    }
  } else {
    result.exit_code = -1;
  }
  return result;
}

}  // namespace qirt::process
