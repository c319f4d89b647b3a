/*
 * Runs background jobs on real threads and checks the one message each delivers: the mapped
 * result, or the fallback when the work throws or ends without replying. `WaitingContext` stands
 * in for the window's event loop: workers post closures to its queue, and `run` starts a task and
 * executes them on the test's thread until the task finishes. Each test then waits for its workers
 * to let go of a shared token.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "app/state/jobs.hpp"
#include "app/state/messages/typing.hpp"

namespace qirt {
namespace {

using namespace std::chrono_literals;

// Runs posted work on the test's thread once it arrives. The queue is shared
// with the poster, so a worker still leaving `post` never outlives it.
struct WaitingContext final : gui::TaskContext {
  struct Queue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void()>> posted;
  };
  std::shared_ptr<Queue> queue = std::make_shared<Queue>();
  gui::Poster poster() override {
    return [q = queue](std::function<void()> f) {
      std::lock_guard lock(q->mutex);
      q->posted.push_back(std::move(f));
      q->arrived.notify_all();
    };
  }
  // The thread is detached and nothing joins it, which is why the tests need `wait_released`.
  void execute(std::function<void()> work) override { std::thread(std::move(work)).detach(); }
  void operate(std::function<std::unique_ptr<gui::Operation>()>, std::function<void(std::any)> done) override { done({}); }
  gui::Platform& platform() override { throw std::logic_error("no platform"); }

  std::vector<Message> run(const Task& task) {
    // Both results are held by shared pointers the callbacks copy, so a callback kept past the
    // five-second limit still writes to live memory. On a timeout `run` returns whatever arrived.
    auto out = std::make_shared<std::vector<Message>>();
    auto finished = std::make_shared<bool>(false);
    task.start(*this, [out](Message m) { out->push_back(std::move(m)); }, [finished] { *finished = true; });
    const auto end = std::chrono::steady_clock::now() + 5s;
    std::unique_lock lock(queue->mutex);
    while (!*finished && std::chrono::steady_clock::now() < end) {
      queue->arrived.wait_for(lock, 50ms, [this] { return !queue->posted.empty(); });
      while (!queue->posted.empty()) {
        auto f = std::move(queue->posted.front());
        queue->posted.pop_front();
        // The closure runs unlocked because it may post again, and the poster takes this same
        // non-recursive mutex.
        lock.unlock();
        f();
        lock.lock();
      }
    }
    return *out;
  }
};

const Message fallback = msg::TypedText{"stopped"};

// Waits until every copy of `token` that a worker holds is gone, so no worker
// is still tearing down when the test ends.
void wait_released(const std::shared_ptr<int>& token) {
  // A count of 1 is the caller's own token. Reaching the limit only ends the wait; it fails no
  // test.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (token.use_count() > 1 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
}

Message text_message(std::string r) { return msg::TypedText{std::move(r)}; }

TEST(Jobs, ThreadJobDeliversItsReplyOrItsFallback) {
  WaitingContext ctx;
  auto token = std::make_shared<int>(0);
  {
    auto reply = jobs::thread_job<std::string>([token](gui::Sender<std::string> s) { s.send("done"); }, text_message,
                                              fallback);
    EXPECT_EQ(ctx.run(reply), std::vector<Message>{Message(msg::TypedText{"done"})});
    auto dropped = jobs::thread_job<std::string>([token](gui::Sender<std::string>) {}, text_message, fallback);
    EXPECT_EQ(ctx.run(dropped), std::vector<Message>{fallback}) << "the thread ended without replying";
    // An exception leaving a thread's function would end the whole process, so getting the
    // fallback also shows that the job catches it.
    auto thrown = jobs::thread_job<std::string>(
        [token](gui::Sender<std::string>) { throw std::runtime_error("lost"); }, text_message, fallback);
    EXPECT_EQ(ctx.run(thrown), std::vector<Message>{fallback});
  }
  // The tasks' closures hold copies of `token`, so the tasks live in the inner block; still in
  // scope here, they would keep the count above 1 for the full ten seconds.
  wait_released(token);
}

TEST(Jobs, ExecutorJobMapsItsResultAndFallsBackWhenItThrows) {
  WaitingContext ctx;
  auto token = std::make_shared<int>(0);
  {
    auto ok = jobs::executor_job([token] { return 41 + 1; }, [](int n) { return text_message(std::to_string(n)); },
                                 fallback);
    EXPECT_EQ(ctx.run(ok), std::vector<Message>{Message(msg::TypedText{"42"})});
    // The body only throws, so without `-> int` its result would be deduced as void, which the
    // mapper cannot take.
    auto failing = jobs::executor_job([token]() -> int { throw std::runtime_error("disk"); },
                                      [](int n) { return text_message(std::to_string(n)); }, fallback);
    EXPECT_EQ(ctx.run(failing), std::vector<Message>{fallback});
  }
  wait_released(token);
}

}  // namespace
}  // namespace qirt
