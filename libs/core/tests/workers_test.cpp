#include "qirt/core/workers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qirt {
namespace {

TEST(Workers, CountLeavesOneThreadForTheCallerAndStopsAtFour) {
  const std::pair<unsigned, unsigned> cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 3}, {5, 4}, {64, 4}};
  for (auto [parallelism, count] : cases) EXPECT_EQ(workers::count_for(parallelism), count) << parallelism;
  EXPECT_LE(workers::pool_size(), 4u);
}

// Every job runs once; a worker number is never in use on two threads at once.
void check_run(std::size_t jobs, unsigned helpers) {
  std::vector<std::atomic<int>> runs(jobs);
  std::vector<std::atomic<int>> busy(5);
  std::atomic<bool> shared{false};
  std::atomic<unsigned> highest{0};
  workers::run(jobs, helpers, [&](std::size_t k, unsigned worker) {
    if (busy.at(worker)++ != 0) shared = true;
    ++runs[k];
    unsigned seen = highest.load();
    while (worker > seen && !highest.compare_exchange_weak(seen, worker)) {
    }
    --busy[worker];
  });
  for (std::size_t k = 0; k < jobs; ++k) EXPECT_EQ(runs[k].load(), 1) << k;
  EXPECT_FALSE(shared);
  EXPECT_LE(highest.load(), std::min<unsigned>(helpers, workers::pool_size()));
}

TEST(Workers, EveryJobRunsOnceOnWorkersOfItsOwn) {
  for (std::size_t jobs : {0, 1, 2, 7, 1000}) {
    for (unsigned helpers : {0u, 1u, 4u}) check_run(jobs, helpers);
  }
}

TEST(Workers, CallsFromManyThreadsAndFromInsideAJobAllFinish) {
  std::atomic<int> total{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        workers::run(8, 4, [&](std::size_t, unsigned) {
          // A job that fans out again runs the inner jobs itself.
          workers::run(3, 4, [&](std::size_t, unsigned) { ++total; });
        });
      }
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(total.load(), 4 * 50 * 8 * 3);
}

TEST(Workers, AJobsExceptionReachesTheCallerAfterTheOthersEnd) {
  std::atomic<int> finished{0};
  EXPECT_THROW(workers::run(20, 4,
                            [&](std::size_t k, unsigned) {
                              if (k == 3) throw std::runtime_error("job 3");
                              ++finished;
                            }),
               std::runtime_error);
  EXPECT_EQ(finished.load(), 19);
}

TEST(Workers, PostedJobsAllRunAndNeverHoldUpACallOfRun) {
  // Chores that keep every pool thread busy until released: a call of run
  // meanwhile still finishes, its caller doing the jobs.
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  int done = 0;
  const int blocking = std::max(1, int(workers::pool_size()));
  for (int k = 0; k < blocking; ++k) {
    workers::post([&] {
      std::unique_lock lock(mutex);
      changed.wait_for(lock, std::chrono::seconds(20), [&] { return released || workers::pool_size() == 0; });
      ++done;
      changed.notify_all();
    });
  }
  std::atomic<int> ran{0};
  workers::run(100, 4, [&](std::size_t, unsigned) {
    // Posted from inside a job too, by exactly one job: a pool thread that
    // reached the batch before a chore may be counting at the same time.
    if (++ran == 50) {
      workers::post([&] {
        std::lock_guard lock(mutex);
        ++done;
        changed.notify_all();
      });
    }
  });
  EXPECT_EQ(ran.load(), 100);
  std::unique_lock lock(mutex);
  released = true;
  changed.notify_all();
  EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return done == blocking + 1; }));
}

TEST(Workers, APostedJobsExceptionIsDropped) {
  std::promise<void> after;
  workers::post([] { throw std::runtime_error("chore"); });
  workers::post([&] { after.set_value(); });
  EXPECT_EQ(after.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

// A fork copies only the forking thread. One taken while a chore holds a
// lock would leave the child that lock held forever; so the fork waits for
// the chore, and the child, with none of the pool's threads, does its jobs
// and chores itself.
TEST(Workers, AForkWaitsForTheChoreUnderWayAndItsChildWorksAlone) {
  if (workers::pool_size() == 0) GTEST_SKIP() << "no pool on this machine";
  std::mutex held;
  std::atomic<bool> started{false};
  workers::post([&] {
    std::lock_guard lock(held);
    started = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const pid_t child = ::fork();
  if (child == 0) {
    const bool free = held.try_lock();
    std::atomic<int> ran{0};
    workers::run(20, 4, [&](std::size_t, unsigned) { ++ran; });
    bool chore = false;
    workers::post([&] { chore = true; });
    ::_exit(free && ran == 20 && chore ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  pid_t ended = 0;
  // A child stuck on a lock never ends: it is given a minute, then stopped.
  for (int tries = 0; tries < 600 && ended == 0; ++tries) {
    ended = ::waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_NE(ended, 0) << "the child hung";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child found the chore's lock held, or its jobs or chore did not run";
}

}  // namespace
}  // namespace qirt
