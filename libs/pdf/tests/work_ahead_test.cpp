// Items worked out ahead of their user: each once, in order, never two at a
// time, never further ahead than allowed, and every stop or failure ends the
// work without leaving anyone waiting.
#include "../src/work_ahead.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qirt::pdf {
namespace {

struct Record {
  std::mutex mutex;
  std::vector<std::size_t> made, used;
  std::atomic<int> making{0};
  std::atomic<bool> overlapped{false}, too_far{false}, used_unmade{false};
  std::atomic<std::size_t> used_count{0};
};

struct Case {
  std::string what;
  std::size_t items, ahead;
  bool helped;
  std::size_t last_made;  // make gives false here (items: never)
  std::size_t last_used;  // use gives false here (items: never)
};

TEST(WorkAhead, ItemsAreWorkedOutOnceInOrderAndUsedInOrderUntilAStop) {
  const Case cases[] = {
      {"all, helped", 40, 4, true, 40, 40},
      {"all, alone", 40, 4, false, 40, 40},
      {"one ahead", 25, 1, true, 25, 25},
      {"none", 0, 4, true, 0, 0},
      {"one", 1, 4, true, 1, 1},
      {"make says the last", 30, 8, true, 11, 30},
      {"use stops", 30, 8, true, 30, 6},
      {"use stops at the first", 30, 8, true, 30, 0},
  };
  for (const Case& c : cases) {
    // Run many times over: the helper and the user meet at other moments.
    for (int round = 0; round < 30; ++round) {
      Record r;
      work_ahead(
          c.items, c.ahead, c.helped,
          [&](std::size_t k) {
            if (r.making++ != 0) r.overlapped = true;
            if (k >= r.used_count + c.ahead && k > 0) r.too_far = true;
            // Some items take a while, so that the other side comes by
            // while one is being worked out.
            if (k % 5 == 1) std::this_thread::sleep_for(std::chrono::microseconds(100));
            {
              std::lock_guard lock(r.mutex);
              r.made.push_back(k);
            }
            --r.making;
            return k != c.last_made;
          },
          [&](std::size_t k) {
            {
              std::lock_guard lock(r.mutex);
              if (r.made.size() <= k || r.made[k] != k) r.used_unmade = true;
              r.used.push_back(k);
            }
            if (k % 2 == 0) std::this_thread::yield();
            r.used_count = k + 1;
            return k != c.last_used;
          });
      const std::size_t end_made = std::min(c.items, c.last_made + 1);
      const std::size_t end_used = std::min(end_made, c.last_used + 1);
      std::vector<std::size_t> want_used(end_used);
      for (std::size_t k = 0; k < end_used; ++k) want_used[k] = k;
      EXPECT_EQ(r.used, want_used) << c.what;
      // Made in order, each once, up to the last; a stopped user may have
      // left a few made ahead, never beyond the allowance.
      ASSERT_GE(r.made.size(), end_used) << c.what;
      EXPECT_LE(r.made.size(), std::min(end_made, end_used + c.ahead)) << c.what;
      for (std::size_t k = 0; k < r.made.size(); ++k) EXPECT_EQ(r.made[k], k) << c.what;
      EXPECT_FALSE(r.overlapped) << c.what;
      EXPECT_FALSE(r.too_far) << c.what;
      EXPECT_FALSE(r.used_unmade) << c.what;
    }
  }
}

TEST(WorkAhead, AFailureOfEitherSideIsThrownAgainAndNobodyIsLeftWaiting) {
  for (bool in_make : {true, false})
    for (bool helped : {true, false})
      for (int round = 0; round < 30; ++round) {
        std::atomic<std::size_t> made{0}, used{0};
        try {
          work_ahead(
              50, 4, helped,
              [&](std::size_t k) {
                if (in_make && k == 9) throw std::runtime_error("make");
                ++made;
                return true;
              },
              [&](std::size_t k) {
                if (!in_make && k == 9) throw std::runtime_error("use");
                ++used;
                return true;
              });
          ADD_FAILURE() << "no failure came back";
        } catch (const std::runtime_error& e) {
          EXPECT_EQ(std::string(e.what()), in_make ? "make" : "use");
        }
        EXPECT_EQ(used, 9u);
        if (in_make) {
          EXPECT_EQ(made, 9u);
        }
        EXPECT_LE(made, 9u + 4u + 1u);
      }
}

}  // namespace
}  // namespace qirt::pdf
