#pragma once
// Starting a helper program (only curl) without a shell: argv handed to
// posix_spawn, standard input written from memory, standard output and error
// drained together so neither pipe can stall the child, caps on what is kept,
// a kill after a time limit, and the child always reaped.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/result.hpp"

namespace qirt {

struct ProcessSpec {
  // argv[0] is the program's absolute path.
  std::vector<std::string> argv;
  std::string input;
  std::size_t stdout_cap = 0;
  std::size_t stderr_cap = 64 * 1024;
  // The child is killed once it has run this long.
  std::chrono::milliseconds time_limit{60'000};
  // When set, standard output goes into this descriptor instead of memory
  // (still counted against `stdout_cap`).
  int stdout_fd = -1;
};

enum class ProcessEnd : std::uint8_t { Exited, Signalled, KilledOverCap, KilledOverTime };
std::ostream& operator<<(std::ostream&, ProcessEnd);

struct ProcessResult {
  ProcessEnd end = ProcessEnd::Exited;
  int exit_code = 0;
  std::string out;
  std::string err;
  std::uint64_t out_bytes = 0;
  bool operator==(const ProcessResult&) const = default;
};

}  // namespace qirt

namespace qirt::process {

// The first `name` in a folder of PATH that can be executed; empty and
// relative entries are passed over, so the current folder is never searched.
std::optional<std::string> find_program(std::string_view name);

// Runs the child to its end. An error carries the system's text (the child
// could not be started, or a pipe failed).
Result<ProcessResult> run(const ProcessSpec& spec);

}  // namespace qirt::process
