#pragma once
// One pool of worker threads for the whole process, started on first use:
// whatever fans out (cold shaping, page rasterising) shares it, so no call
// starts threads of its own.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace qirt::workers {

// Worker threads for a machine of `parallelism` hardware threads (0 when it
// is unknown): one thread stays free for the caller, at most four.
std::uint16_t count_for(unsigned parallelism);

// The pool's size on this machine: count_for the hardware's parallelism.
std::uint16_t pool_size();

// Calls job(k, worker) once for every k in 0 .. jobs − 1, on the calling
// thread and on at most `helpers` threads of the pool, and returns when all
// are done. `worker` is 0 on the calling thread and 1 .. helpers on the
// pool's, and no two calls at one time share one: state kept per worker
// needs no lock. With no helpers, one job, or when called from a pool
// thread, everything runs on the calling thread. An exception of a job is
// thrown again here once every job has ended.
void run(std::size_t jobs, unsigned helpers, const std::function<void(std::size_t job, unsigned worker)>& job);

// Hands `job` to the pool and returns at once: a pool thread runs it when no
// call of `run` wants it. For work no caller waits for, such as freeing what
// a caller has done with. With no pool it runs here; an exception it throws
// is dropped.
void post(std::function<void()> job);

}  // namespace qirt::workers
