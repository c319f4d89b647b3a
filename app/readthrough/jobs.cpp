/*
 * Runs account calls to the voice service as tasks. Each function hands the job helper three
 * things: a body that makes the call and sends its result, a map that wraps the result in a
 * message, and a fallback message. Failures travel the same way as results, inside the message, so
 * the receiver has one place to handle both.
 */
#include "app/readthrough/jobs.hpp"

#include "app/state/messages/read_voices.hpp"
#include "qirt/online/eleven.hpp"

namespace qirt::readthrough_jobs {
namespace {

// The error in the fallback messages, which gives the receiver a failed result of the usual type.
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
        // Only a list can be sorted; an error goes on as it came.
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

Task add_library_voice(const Endpoints& at, std::string key, std::string owner_id, std::string voice_id,
                       std::string name, std::optional<std::string> character) {
  using Added = ElevenResult<std::string>;
  // voice_id is copied, not moved, into the body, because the map and the fallback need it as
  // well; those two also share character. The answer thus names its voice and character on failure
  // too.
  return job<Added>(
      [at, key = std::move(key), owner_id = std::move(owner_id), voice_id, name = std::move(name)](
          gui::Sender<Added> reply) { reply.send(eleven::add_library_voice(at, key, owner_id, voice_id, name)); },
      [voice_id, character](Added r) { return Message(msg::LibraryVoiceAdded{std::move(r), voice_id, character}); },
      Message(msg::LibraryVoiceAdded{stopped, voice_id, character}));
}

}  // namespace qirt::readthrough_jobs
