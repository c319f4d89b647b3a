#include "app/readthrough/jobs.hpp"

#include "app/shell/messages/read_voices.hpp"
#include "qirt/online/eleven.hpp"

namespace qirt::readthrough_jobs {
namespace {

const ElevenError stopped{ElevenError::Kind::Other, "stopped"};

template <class R, class Body, class Map>
Task job(Body body, Map map, Message fallback) {
  return gui::task::thread_job<Message, R>(std::move(body), std::move(map), std::move(fallback));
}

using Voices = ElevenResult<std::vector<Voice>>;

}  // namespace

Task account_voices(const Endpoints& at, std::string key) {
  return job<Voices>(
      [at, key = std::move(key)](gui::Sender<Voices> reply) {
        auto voices = eleven::fetch_voices(at, key);
        if (voices) eleven::sort_voices(voices.value());
        reply.send(std::move(voices));
      },
      [](Voices r) { return Message(msg::AccountVoicesLoaded{std::move(r)}); },
      Message(msg::AccountVoicesLoaded{stopped}));
}

Task subscription(const Endpoints& at, std::string key) {
  using Plan = ElevenResult<Subscription>;
  return job<Plan>(
      [at, key = std::move(key)](gui::Sender<Plan> reply) { reply.send(eleven::fetch_subscription(at, key)); },
      [](Plan r) { return Message(msg::SubscriptionLoaded{std::move(r)}); },
      Message(msg::SubscriptionLoaded{stopped}));
}

Task library_voices(const Endpoints& at, std::string key) {
  return job<Voices>(
      [at, key = std::move(key)](gui::Sender<Voices> reply) { reply.send(eleven::fetch_voice_library(at, key)); },
      [](Voices r) { return Message(msg::LibraryVoicesLoaded{std::move(r)}); },
      Message(msg::LibraryVoicesLoaded{stopped}));
}

}  // namespace qirt::readthrough_jobs
