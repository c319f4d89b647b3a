#pragma once
// An unbounded channel with many senders and one receiver. The channel
// closes when the last sender is dropped; sending to a channel whose
// receiver is gone drops the value. Sending never blocks for long.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace qirt::readthrough {

template <class T>
struct ChannelState {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> values;
  bool closed = false;    // every sender is gone
  bool receiver_gone = false;
};

template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<ChannelState<T>> state)
      : token_(std::make_shared<Token>(std::move(state))) {}
  // False when the receiver is gone.
  bool send(T value) const {
    auto& state = *token_->state;
    {
      std::lock_guard lock(state.mutex);
      if (state.receiver_gone) return false;
      state.values.push_back(std::move(value));
    }
    state.ready.notify_one();
    return true;
  }

 private:
  // One per channel's senders; the channel closes when it goes.
  struct Token {
    explicit Token(std::shared_ptr<ChannelState<T>> s) : state(std::move(s)) {}
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    std::shared_ptr<ChannelState<T>> state;
    ~Token() {
      {
        std::lock_guard lock(state->mutex);
        state->closed = true;
      }
      state->ready.notify_all();
    }
  };
  std::shared_ptr<Token> token_;
};

enum class Received { Value, Empty, Closed };

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) noexcept = default;
  ~Receiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
    state_->values.clear();
  }
  // Waits at most `limit` (forever when none); Empty when the time ran out.
  Received receive(std::optional<T>& into, std::optional<std::chrono::milliseconds> limit) {
    std::unique_lock lock(state_->mutex);
    auto has = [&] { return !state_->values.empty() || state_->closed; };
    if (limit) state_->ready.wait_for(lock, *limit, has);
    else state_->ready.wait(lock, has);
    if (!state_->values.empty()) {
      into.emplace(std::move(state_->values.front()));
      state_->values.pop_front();
      return Received::Value;
    }
    return state_->closed ? Received::Closed : Received::Empty;
  }
  Received try_receive(std::optional<T>& into) { return receive(into, std::chrono::milliseconds(0)); }

 private:
  std::shared_ptr<ChannelState<T>> state_;
};

template <class T>
struct Channel {
  Sender<T> sender;
  Receiver<T> receiver;
};

template <class T>
Channel<T> make_channel() {
  auto state = std::make_shared<ChannelState<T>>();
  return Channel<T>{Sender<T>(state), Receiver<T>(state)};
}

}  // namespace qirt::readthrough
