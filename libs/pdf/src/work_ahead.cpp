#include "work_ahead.hpp"

#include "qirt/core/workers.hpp"

#include <condition_variable>
#include <exception>
#include <mutex>

namespace qirt::pdf {

void work_ahead(std::size_t items, std::size_t ahead, bool helped,
                const std::function<bool(std::size_t)>& make, const std::function<bool(std::size_t)>& use) {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t begun = 0;  // items someone has begun to work out (at most one more than made)
  std::size_t made = 0;   // items worked out
  std::size_t used = 0;
  std::size_t end = items;  // fewer once make has said which is the last
  bool done = false;        // the user has stopped
  bool helper_waits = false;  // for the user to be half way through what was made ahead
  std::exception_ptr failure;  // of a helper's make

  // Works out the next item, with the lock held before and after.
  const auto make_next = [&](std::unique_lock<std::mutex>& lock) {
    const std::size_t k = begun++;
    lock.unlock();
    bool more = false;
    try {
      more = make(k);
    } catch (...) {
      lock.lock();
      end = k;
      changed.notify_all();
      throw;
    }
    lock.lock();
    made = k + 1;
    if (!more && end > made) end = made;
    changed.notify_all();
  };

  const auto user = [&] {
    std::unique_lock lock(mutex);
    // However the user stops, the helper is let go.
    struct Stop {
      std::unique_lock<std::mutex>& lock;
      bool& done;
      std::condition_variable& changed;
      ~Stop() {
        if (!lock.owns_lock()) lock.lock();
        done = true;
        changed.notify_all();
      }
    } stop{lock, done, changed};
    for (std::size_t k = 0;; ++k) {
      while (k < end && made <= k) {
        if (begun == k) {
          make_next(lock);
        } else {
          changed.wait(lock);
        }
      }
      if (k >= end) break;
      lock.unlock();
      const bool go_on = use(k);
      lock.lock();
      used = k + 1;
      // A helper that has worked far ahead is woken only once the user has
      // used half of that, not for every item: each wake is a system call
      // on the user's thread.
      if (helper_waits && begun < used + (ahead + 1) / 2) changed.notify_all();
      if (!go_on) break;
    }
    if (failure) std::rethrow_exception(failure);
  };

  const auto helper = [&] {
    std::unique_lock lock(mutex);
    while (true) {
      if (begun >= used + ahead) {
        helper_waits = true;
        changed.wait(lock, [&] { return done || begun < used + (ahead + 1) / 2; });
        helper_waits = false;
      }
      changed.wait(lock, [&] { return done || begun >= end || begun == made; });
      if (done || begun >= end) return;
      try {
        make_next(lock);
      } catch (...) {
        // The user, waiting for this item, finds there is none and throws it.
        failure = std::current_exception();
        changed.notify_all();
        return;
      }
    }
  };

  workers::run(2, helped ? 1 : 0, [&](std::size_t job, unsigned) {
    if (job == 0) {
      user();
    } else {
      helper();
    }
  });
}

}  // namespace qirt::pdf
