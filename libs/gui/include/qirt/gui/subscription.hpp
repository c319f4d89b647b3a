#pragma once
// Subscriptions: the outside sources that feed messages. The runtime asks for
// them after every update; a source still listed keeps its identity and
// rhythm, a dropped one stops, a new one starts afresh.

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qirt/gui/event.hpp"
#include "qirt/gui/platform.hpp"

namespace qirt::gui {

namespace detail {

struct ChannelLink {
  Poster post;
  std::function<void(std::any)> deliver;  // main thread
  std::atomic<bool> closed{false};
};

struct Recipe {
  enum class Kind : uint8_t { Listener, CloseRequests, Appearance, Frames, Drawn, Timer, Channel } kind = Kind::Listener;
  std::string identity;
  std::function<std::optional<std::any>(const Event&, EventStatus)> listen;
  std::function<std::any(uint64_t)> on_close;
  std::function<std::any(bool)> on_appearance;
  std::function<std::any(ClockInstant)> on_frame;
  Duration period{};
  std::function<std::any(ClockInstant)> on_tick;
  // A timer whose ticks change only the program's blink phase.
  bool blinks = false;
  std::function<void(std::shared_ptr<ChannelLink>)> worker;
};

}  // namespace detail

// The sending end a channel's worker thread gets. `send` is false once the
// subscription was dropped: the worker should end then.
template <class M>
class ChannelSender {
 public:
  explicit ChannelSender(std::shared_ptr<detail::ChannelLink> link) : link_(std::move(link)) {}
  bool send(M message) {
    if (link_->closed) return false;
    auto link = link_;
    link->post([link, m = std::move(message)]() mutable {
      if (!link->closed) link->deliver(std::any(std::move(m)));
    });
    return true;
  }
  bool is_closed() const { return link_->closed; }

 private:
  std::shared_ptr<detail::ChannelLink> link_;
};

template <class M>
class Subscription {
 public:
  Subscription() = default;
  static Subscription none() { return {}; }
  static Subscription batch(std::vector<Subscription> all) {
    Subscription s;
    for (auto& x : all)
      for (auto& r : x.recipes_) s.recipes_.push_back(std::move(r));
    return s;
  }
  explicit Subscription(detail::Recipe r) { recipes_.push_back(std::move(r)); }
  const std::vector<detail::Recipe>& recipes() const { return recipes_; }

 private:
  std::vector<detail::Recipe> recipes_;
};

namespace subscription {

// Every event with the status widgets gave it.
template <class M>
Subscription<M> listen(std::function<std::optional<M>(const Event&, EventStatus)> f) {
  detail::Recipe r;
  r.kind = detail::Recipe::Kind::Listener;
  r.listen = [f = std::move(f)](const Event& e, EventStatus s) -> std::optional<std::any> {
    if (auto m = f(e, s)) return std::any(std::move(*m));
    return std::nullopt;
  };
  return Subscription<M>(std::move(r));
}

template <class M>
Subscription<M> close_requests(std::function<M(uint64_t)> f) {
  detail::Recipe r;
  r.kind = detail::Recipe::Kind::CloseRequests;
  r.on_close = [f = std::move(f)](uint64_t id) { return std::any(f(id)); };
  return Subscription<M>(std::move(r));
}

// The system's light or dark appearance as it changes; true means light.
template <class M>
Subscription<M> appearance_changes(std::function<M(bool)> f) {
  detail::Recipe r;
  r.kind = detail::Recipe::Kind::Appearance;
  r.on_appearance = [f = std::move(f)](bool light) { return std::any(f(light)); };
  return Subscription<M>(std::move(r));
}

template <class M>
Subscription<M> frames(std::function<M(ClockInstant)> f) {
  detail::Recipe r;
  r.kind = detail::Recipe::Kind::Frames;
  r.on_frame = [f = std::move(f)](ClockInstant at) { return std::any(f(at)); };
  return Subscription<M>(std::move(r));
}

// A message after each frame is drawn, delivered once the host has finished
// drawing it (where `frames` sends its message before the frame is drawn).
template <class M>
Subscription<M> drawn_frames(M message) {
  detail::Recipe r;
  r.kind = detail::Recipe::Kind::Drawn;
  r.on_frame = [message = std::move(message)](ClockInstant) { return std::any(message); };
  return Subscription<M>(std::move(r));
}

// A periodic timer; its identity is the period and `id`.
template <class M>
Subscription<M> every(Duration period, M message, std::string id = {}) {
  detail::Recipe r;
  r.kind = detail::Recipe::Kind::Timer;
  r.period = period;
  r.identity = "timer/" + std::to_string(period.count()) + "/" + id;
  r.on_tick = [message = std::move(message)](ClockInstant) { return std::any(message); };
  return Subscription<M>(std::move(r));
}

// A periodic timer whose messages change only what the program's
// `blink_shown` reads (a caret's blink): after its ticks the view is not
// built again; only the blinking marks of the frame are drawn again.
template <class M>
Subscription<M> blink(Duration period, M message, std::string id = {}) {
  Subscription<M> s = every(period, std::move(message), std::move(id));
  detail::Recipe r = s.recipes().front();
  r.blinks = true;
  return Subscription<M>(std::move(r));
}

// A worker thread that sends messages while this subscription stays listed.
template <class M>
Subscription<M> channel(std::string id, std::function<void(ChannelSender<M>)> worker) {
  detail::Recipe r;
  r.kind = detail::Recipe::Kind::Channel;
  r.identity = "channel/" + id;
  r.worker = [worker = std::move(worker)](std::shared_ptr<detail::ChannelLink> link) {
    worker(ChannelSender<M>(std::move(link)));
  };
  return Subscription<M>(std::move(r));
}

}  // namespace subscription

}  // namespace qirt::gui
