#pragma once
// Tasks: work the update function hands back to the runtime. A task produces
// outputs one at a time on the main thread and then ends. Background work
// (thread jobs, executor jobs, dialogs) comes back the same way.

#include <any>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "qirt/gui/operation.hpp"
#include "qirt/gui/platform.hpp"

namespace qirt::gui {

// What a running task may use; the runtime implements it. Everything but
// `poster` is called on the main thread.
class TaskContext {
 public:
  virtual ~TaskContext() = default;
  // Thread-safe: runs a function on the main thread; drops it once the runtime is gone.
  virtual Poster poster() = 0;
  // Runs work on the executor's worker pool.
  virtual void execute(std::function<void()> work) = 0;
  // Runs short work that must never wait behind the pool's (a save): on a
  // worker of its own. A context without one runs it as `execute` does.
  virtual void execute_apart(std::function<void()> work) { execute(std::move(work)); }
  // Runs an operation on the widgets after the next layout; gives its output.
  virtual void operate(std::function<std::unique_ptr<Operation>()> make, std::function<void(std::any)> done) = 0;
  virtual Platform& platform() = 0;
};

template <class T>
class Task {
 public:
  using Emit = std::function<void(T)>;
  using Done = std::function<void()>;
  using Run = std::function<void(TaskContext&, Emit, Done)>;
  using Output = T;

  Task() = default;
  explicit Task(Run run) : run_(std::move(run)) {}

  static Task none() { return {}; }
  static Task done(T value) {
    return Task([value = std::move(value)](TaskContext&, Emit emit, Done done) {
      emit(value);
      done();
    });
  }
  // All tasks at once; outputs in the order they come; ends when all ended.
  static Task batch(std::vector<Task> tasks);

  bool is_none() const { return !run_; }
  void start(TaskContext& ctx, Emit emit, Done done) const {
    if (run_) run_(ctx, std::move(emit), std::move(done));
    else done();
  }

  template <class F>
  auto map(F f) const -> Task<std::invoke_result_t<F, T>>;
  // Each output starts the task `f` makes of it.
  template <class F>
  auto then(F f) const -> std::invoke_result_t<F, T>;
  // `next` starts when this task has ended.
  Task chain(Task next) const;
  // Erases the output type (the runtime's own form).
  Task<std::any> erase() const;

 private:
  Run run_;
};

template <class T>
Task<T> Task<T>::batch(std::vector<Task> tasks) {
  return Task([tasks = std::move(tasks)](TaskContext& ctx, Emit emit, Done done) {
    auto left = std::make_shared<size_t>(tasks.size() + 1);
    auto finish = [left, done] {
      if (--*left == 0) done();
    };
    for (const Task& t : tasks) t.start(ctx, emit, finish);
    finish();
  });
}

template <class T>
template <class F>
auto Task<T>::map(F f) const -> Task<std::invoke_result_t<F, T>> {
  using U = std::invoke_result_t<F, T>;
  if (!run_) return Task<U>();
  return Task<U>([self = *this, f = std::move(f)](TaskContext& ctx, typename Task<U>::Emit emit, Done done) {
    self.start(ctx, [f, emit](T v) { emit(f(std::move(v))); }, std::move(done));
  });
}

template <class T>
template <class F>
auto Task<T>::then(F f) const -> std::invoke_result_t<F, T> {
  using Next = std::invoke_result_t<F, T>;
  if (!run_) return Next();
  return Next([self = *this, f = std::move(f)](TaskContext& ctx, typename Next::Emit emit, Done done) {
    auto left = std::make_shared<size_t>(1);
    auto finish = [left, done] {
      if (--*left == 0) done();
    };
    self.start(
        ctx,
        [&ctx, f, emit, left, finish](T v) {
          ++*left;
          f(std::move(v)).start(ctx, emit, finish);
        },
        finish);
  });
}

template <class T>
Task<T> Task<T>::chain(Task next) const {
  if (!run_) return next;
  return Task([self = *this, next = std::move(next)](TaskContext& ctx, Emit emit, Done done) {
    self.start(ctx, emit, [&ctx, next, emit, done] { next.start(ctx, emit, done); });
  });
}

template <class T>
Task<std::any> Task<T>::erase() const {
  if constexpr (std::is_same_v<T, std::any>) {
    return *this;
  } else {
    return map([](T v) { return std::any(std::move(v)); });
  }
}

namespace detail {

// Logs what a background body threw (its what() when it is an exception), so
// that no failure goes without a trace; gives that text for the caller's fallback.
std::string log_failure(const char* where, std::exception_ptr failure);

// A one-shot channel: at most one value, then closed. Closing without a
// value (the sending thread ended) is seen as such by the receiver.
template <class R>
struct OneShot {
  std::mutex mutex;
  std::optional<R> value;
  bool closed = false;
  std::function<void(std::optional<R>)> deliver;  // posts to the main thread
  void close(std::optional<R> v) {
    std::function<void(std::optional<R>)> d;
    {
      std::lock_guard lock(mutex);
      if (closed) return;
      closed = true;
      d = std::move(deliver);
    }
    if (d) d(std::move(v));
  }
};

}  // namespace detail

// The sending end a thread job's body gets; move-only. Dropping it unsent
// closes the channel, and the job delivers its fallback.
template <class R>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::OneShot<R>> channel) : channel_(std::move(channel)) {}
  Sender(Sender&&) noexcept = default;
  Sender& operator=(Sender&&) noexcept = default;
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  ~Sender() {
    if (channel_) channel_->close(std::nullopt);
  }
  void send(R value) {
    if (auto c = std::move(channel_)) c->close(std::move(value));
  }

 private:
  std::shared_ptr<detail::OneShot<R>> channel_;
};

namespace task {

// Where an executor job runs: the shared pool, or the worker kept apart.
enum class Lane : std::uint8_t { Pool, Apart };

// An executor job: `work` runs on the worker pool (or the worker apart), `map`
// turns its result into the output. When either throws, the failure is
// logged and `on_failure` makes the output from its text.
template <class T, class W, class M, class F>
Task<T> perform(W work, M map, F on_failure, Lane lane = Lane::Pool) {
  return Task<T>([work = std::move(work), map = std::move(map), on_failure = std::move(on_failure), lane](
                     TaskContext& ctx, typename Task<T>::Emit emit, typename Task<T>::Done done) {
    Poster post = ctx.poster();
    auto job = [work, map, on_failure, emit, done, post] {
      auto result = std::make_shared<std::optional<T>>();
      auto failure = std::make_shared<std::optional<std::string>>();
      try {
        *result = map(work());
      } catch (...) {
        *failure = detail::log_failure("an executor job", std::current_exception());
      }
      post([result, failure, on_failure, emit, done] {
        if (*result) emit(std::move(**result));
        else if (*failure) emit(on_failure(std::move(**failure)));
        done();
      });
    };
    if (lane == Lane::Apart) ctx.execute_apart(std::move(job));
    else ctx.execute(std::move(job));
  });
}

// The same for a job whose failure has no output of its own: it is logged and
// the task ends without output.
template <class T, class W, class M>
Task<T> perform(W work, M map) {
  return Task<T>([work = std::move(work), map = std::move(map)](TaskContext& ctx, typename Task<T>::Emit emit,
                                                                 typename Task<T>::Done done) {
    Poster post = ctx.poster();
    ctx.execute([work, map, emit, done, post] {
      auto result = std::make_shared<std::optional<T>>();
      try {
        *result = map(work());
      } catch (...) {
        detail::log_failure("an executor job", std::current_exception());
      }
      post([result, emit, done] {
        if (*result) emit(std::move(**result));
        done();
      });
    });
  });
}

// A thread job: `body(inputs copied into it, Sender<R>)` runs on its own operating-system
// thread; its one reply goes through `map`; a thread that ends without replying, or
// cannot start, gives `fallback`.
template <class T, class R, class B, class M>
Task<T> thread_job(B body, M map, T fallback) {
  return Task<T>([body = std::move(body), map = std::move(map), fallback = std::move(fallback)](
                     TaskContext& ctx, typename Task<T>::Emit emit, typename Task<T>::Done done) {
    auto channel = std::make_shared<detail::OneShot<R>>();
    Poster post = ctx.poster();
    channel->deliver = [post, map, fallback, emit, done](std::optional<R> v) {
      auto value = std::make_shared<std::optional<R>>(std::move(v));
      post([value, map, fallback, emit, done] {
        if (*value) emit(map(std::move(**value)));
        else emit(fallback);
        done();
      });
    };
    try {
      std::thread([body, sender = Sender<R>(channel)]() mutable {
        try {
          body(std::move(sender));
        } catch (...) {
          // The sender, if still held, is dropped: the fallback goes out.
          detail::log_failure("a thread job", std::current_exception());
        }
      }).detach();
    } catch (...) {
      detail::log_failure("starting a thread job", std::current_exception());
      channel->close(std::nullopt);
    }
  });
}

// Runs an operation; the task ends without output.
template <class T>
Task<T> operate(std::function<std::unique_ptr<Operation>()> make) {
  return Task<T>([make = std::move(make)](TaskContext& ctx, typename Task<T>::Emit, typename Task<T>::Done done) {
    ctx.operate(make, [done](std::any) { done(); });
  });
}

// Runs an operation and maps what it found to one output.
template <class T, class M>
Task<T> operate_with(std::function<std::unique_ptr<Operation>()> make, M map) {
  return Task<T>([make = std::move(make), map = std::move(map)](TaskContext& ctx, typename Task<T>::Emit emit,
                                                                typename Task<T>::Done done) {
    ctx.operate(make, [emit, done, map](std::any out) {
      emit(map(std::move(out)));
      done();
    });
  });
}

template <class T> Task<T> focus(WidgetId id) { return operate<T>([id] { return operation::focus(id); }); }
template <class T> Task<T> unfocus_all() { return operate<T>([] { return operation::unfocus_all(); }); }
template <class T> Task<T> focus_next() { return operate<T>([] { return operation::focus_next(); }); }
template <class T> Task<T> focus_previous() { return operate<T>([] { return operation::focus_previous(); }); }
template <class T> Task<T> select_all(WidgetId id) { return operate<T>([id] { return operation::select_all(id); }); }
template <class T> Task<T> select_range(WidgetId id, size_t a, size_t b) {
  return operate<T>([id, a, b] { return operation::select_range(id, a, b); });
}
template <class T> Task<T> move_cursor_to_front(WidgetId id) { return operate<T>([id] { return operation::move_cursor_to_front(id); }); }
template <class T> Task<T> move_cursor_to_end(WidgetId id) { return operate<T>([id] { return operation::move_cursor_to_end(id); }); }
template <class T> Task<T> move_cursor_to(WidgetId id, size_t p) { return operate<T>([id, p] { return operation::move_cursor_to(id, p); }); }
template <class T> Task<T> scroll_to(WidgetId id, AbsoluteOffset o) { return operate<T>([id, o] { return operation::scroll_to(id, o); }); }
template <class T> Task<T> snap_to(WidgetId id, RelativeOffset o) { return operate<T>([id, o] { return operation::snap_to(id, o); }); }
template <class T> Task<T> scroll_by(WidgetId id, AbsoluteOffset d) { return operate<T>([id, d] { return operation::scroll_by(id, d); }); }

// Tasks on the platform that end without output.
template <class T>
Task<T> platform_action(std::function<void(Platform&)> act) {
  return Task<T>([act = std::move(act)](TaskContext& ctx, typename Task<T>::Emit, typename Task<T>::Done done) {
    act(ctx.platform());
    done();
  });
}

}  // namespace task

namespace window {

Task<std::optional<uint64_t>> latest();
Task<Screenshot> screenshot(uint64_t window);
template <class T> Task<T> begin_move(uint64_t w) { return task::platform_action<T>([w](Platform& p) { p.begin_move(w); }); }
template <class T> Task<T> toggle_maximize(uint64_t w) { return task::platform_action<T>([w](Platform& p) { p.toggle_maximize(w); }); }
template <class T> Task<T> set_mode(uint64_t w, WindowMode m) { return task::platform_action<T>([w, m](Platform& p) { p.set_mode(w, m); }); }
template <class T> Task<T> close(uint64_t w) { return task::platform_action<T>([w](Platform& p) { p.close(w); }); }

}  // namespace window

namespace clipboard {

Task<std::optional<std::string>> read();
template <class T> Task<T> write(std::string text) {
  return task::platform_action<T>([text = std::move(text)](Platform& p) { p.write_clipboard(text); });
}

}  // namespace clipboard

namespace appearance {

// The system's light (true) or dark preference, asked once; the
// `subscription::appearance_changes` stream reports later changes.
Task<bool> system_is_light();

}  // namespace appearance

namespace dialog {

Task<std::optional<std::filesystem::path>> open_file(OpenFileDialog d);
Task<std::optional<std::filesystem::path>> save_file(SaveFileDialog d);
Task<std::optional<std::filesystem::path>> pick_folder(FolderDialog d);
Task<MessageAnswer> message(MessageDialog d);

}  // namespace dialog

}  // namespace qirt::gui
