#include "qirt/core/workers.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <vector>

namespace qirt::workers {

namespace {

// One call of `run`: its jobs, taken one at a time by whoever is free.
struct Batch {
  const std::function<void(std::size_t, unsigned)>* job = nullptr;
  std::size_t jobs = 0;
  std::atomic<std::size_t> next{0};
  unsigned seats = 0;   // helpers still wanted
  unsigned joined = 0;  // helpers that took a seat
  unsigned active = 0;  // helpers still working on it
  std::exception_ptr failure;
  std::mutex failure_mutex;

  void work(unsigned worker) {
    for (std::size_t k = next++; k < jobs; k = next++) {
      try {
        (*job)(k, worker);
      } catch (...) {
        std::lock_guard lock(failure_mutex);
        if (!failure) failure = std::current_exception();
      }
    }
  }
};

thread_local bool on_pool_thread = false;

// Set in the child of a fork(): it has none of the pool's threads, so all
// its work runs on the calling thread.
std::atomic<bool> in_forked_child{false};

class Pool {
 public:
  explicit Pool(unsigned size) {
    for (unsigned t = 0; t < size; ++t) {
      try {
        threads_.emplace_back([this] { serve(); });
      } catch (const std::system_error&) {
        break;  // fewer helpers; callers do the rest themselves
      }
    }
  }

  unsigned size() const { return unsigned(threads_.size()); }

  // A fork copies only the forking thread: a pool thread caught inside a job
  // or a chore would leave the child its locks (a font's, a cache's, the
  // pool's own) held forever. So the fork waits until no pool thread works
  // and keeps the pool's lock over it, and nothing starts meanwhile.
  void before_fork() {
    std::unique_lock lock(mutex_);
    if (!on_pool_thread) idle_.wait(lock, [&] { return busy_ == 0 && queue_.empty() && chores_.empty(); });
    lock.release();
  }
  void after_fork() { mutex_.unlock(); }
  void after_fork_in_child() {
    in_forked_child = true;
    mutex_.unlock();
  }

  void post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      chores_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  void run(Batch& batch, unsigned helpers) {
    batch.seats = std::min(helpers, size());
    if (batch.seats == 0) {
      batch.work(0);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(&batch);
    }
    wake_.notify_all();
    batch.work(0);
    std::unique_lock lock(mutex_);
    // No helper may sit down once the caller is done with its share.
    std::erase(queue_, &batch);
    done_.wait(lock, [&] { return batch.active == 0; });
  }

 private:
  void serve() {
    on_pool_thread = true;
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return !queue_.empty() || !chores_.empty(); });
      // A call of `run` has someone waiting on it; a chore has not.
      ++busy_;
      if (queue_.empty()) {
        std::function<void()> chore = std::move(chores_.front());
        chores_.pop_front();
        lock.unlock();
        try {
          chore();
        } catch (...) {
        }
        chore = nullptr;  // what it holds is freed here too, not under the lock
        lock.lock();
        if (--busy_ == 0) idle_.notify_all();
        continue;
      }
      Batch& batch = *queue_.front();
      const unsigned worker = ++batch.joined;
      ++batch.active;
      if (--batch.seats == 0) queue_.pop_front();
      lock.unlock();
      batch.work(worker);
      lock.lock();
      if (--batch.active == 0) done_.notify_all();
      if (--busy_ == 0) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_, idle_;
  unsigned busy_ = 0;  // pool threads at a job or a chore
  std::deque<Batch*> queue_;
  std::deque<std::function<void()>> chores_;
  std::vector<std::thread> threads_;
};

Pool* started_pool = nullptr;

Pool& pool() {
  // Never destroyed: its threads wait for work until the process ends.
  static Pool* const instance = [] {
    started_pool = new Pool(pool_size());
    ::pthread_atfork([] { started_pool->before_fork(); }, [] { started_pool->after_fork(); },
                     [] { started_pool->after_fork_in_child(); });
    return started_pool;
  }();
  return *instance;
}

}  // namespace

std::uint16_t count_for(unsigned parallelism) {
  if (parallelism == 0) return 0;
  return static_cast<std::uint16_t>(std::min(parallelism - 1, 4u));
}

std::uint16_t pool_size() {
  static const std::uint16_t size = count_for(std::thread::hardware_concurrency());
  return size;
}

void run(std::size_t jobs, unsigned helpers, const std::function<void(std::size_t, unsigned)>& job) {
  Batch batch;
  batch.job = &job;
  batch.jobs = jobs;
  if (helpers == 0 || jobs <= 1 || on_pool_thread || pool_size() == 0 || in_forked_child) {
    batch.work(0);
  } else {
    pool().run(batch, static_cast<unsigned>(std::min<std::size_t>(helpers, jobs - 1)));
  }
  if (batch.failure) std::rethrow_exception(batch.failure);
}

void post(std::function<void()> job) {
  if (pool_size() == 0 || in_forked_child) {
    try {
      job();
    } catch (...) {
    }
    return;
  }
  pool().post(std::move(job));
}

}  // namespace qirt::workers
