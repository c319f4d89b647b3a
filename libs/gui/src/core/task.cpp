/*
 * Wraps platform services as tasks and logs failures. Each task does nothing until it is run with
 * a TaskContext, then calls the platform, emits one result per answer and reports done after it.
 * Some answers are ready at once; others arrive through a callback.
 */
#include "qirt/gui/task.hpp"

#include <spdlog/spdlog.h>

namespace qirt::gui {

namespace detail {

std::string log_failure(const char* where, std::exception_ptr failure) {
  std::string what = "an exception that is not a std::exception";
  try {
    // Rethrowing is the way to look inside an exception_ptr. A null one, or a type not derived
    // from std::exception, keeps the default text.
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  spdlog::error("{} failed: {}", where, what);
  return what;
}

}  // namespace detail

namespace appearance {

Task<bool> system_is_light() {
  return Task<bool>([](TaskContext& ctx, Task<bool>::Emit emit, Task<bool>::Done done) {
    // Answered within the call, so no callback is needed.
    emit(ctx.platform().system_is_light());
    done();
  });
}

}  // namespace appearance

namespace window {

Task<std::optional<uint64_t>> latest() {
  using T = std::optional<uint64_t>;
  return Task<T>([](TaskContext& ctx, Task<T>::Emit emit, Task<T>::Done done) {
    emit(ctx.platform().latest_window());
    done();
  });
}

Task<Screenshot> screenshot(uint64_t w) {
  return Task<Screenshot>([w](TaskContext& ctx, Task<Screenshot>::Emit emit, Task<Screenshot>::Done done) {
    // emit and done are captured by copy, so the callback can still use them after this lambda has
    // returned.
    ctx.platform().screenshot(w, [emit, done](Screenshot s) {
      emit(std::move(s));
      done();
    });
  });
}

}  // namespace window

namespace clipboard {

Task<std::optional<std::string>> read() {
  using T = std::optional<std::string>;
  return Task<T>([](TaskContext& ctx, Task<T>::Emit emit, Task<T>::Done done) {
    ctx.platform().read_clipboard([emit, done](T text) {
      emit(std::move(text));
      done();
    });
  });
}

}  // namespace clipboard

namespace dialog {

namespace {
using PathTask = Task<std::optional<std::filesystem::path>>;
template <class D, class F>
PathTask path_dialog(D d, F call) {
  // The dialog settings live in the task itself and are passed by reference at each run. call
  // picks the platform method, which lets the three path dialogs share the emit and done handling.
  return PathTask([d = std::move(d), call](TaskContext& ctx, PathTask::Emit emit, PathTask::Done done) {
    call(ctx.platform(), d, [emit, done](std::optional<std::filesystem::path> p) {
      emit(std::move(p));
      done();
    });
  });
}
}  // namespace

PathTask open_file(OpenFileDialog d) {
  return path_dialog(std::move(d), [](Platform& p, const OpenFileDialog& x, auto cb) { p.open_file(x, cb); });
}
PathTask save_file(SaveFileDialog d) {
  return path_dialog(std::move(d), [](Platform& p, const SaveFileDialog& x, auto cb) { p.save_file(x, cb); });
}
PathTask pick_folder(FolderDialog d) {
  return path_dialog(std::move(d), [](Platform& p, const FolderDialog& x, auto cb) { p.pick_folder(x, cb); });
}
// Kept apart from path_dialog because its answer is a MessageAnswer, not an optional path.
Task<MessageAnswer> message(MessageDialog d) {
  return Task<MessageAnswer>([d = std::move(d)](TaskContext& ctx, Task<MessageAnswer>::Emit emit,
                                                Task<MessageAnswer>::Done done) {
    ctx.platform().message(d, [emit, done](MessageAnswer a) {
      emit(a);
      done();
    });
  });
}

}  // namespace dialog

}  // namespace qirt::gui
