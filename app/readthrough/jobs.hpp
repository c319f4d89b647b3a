#pragma once
// The voice service's account calls as background jobs, each answering with
// one message.

#include <optional>
#include <string>

#include "app/state/task.hpp"
#include "qirt/online/endpoints.hpp"

namespace qirt::readthrough_jobs {

// Gives `AccountVoicesLoaded`, sorted.
Task account_voices(const Endpoints& at, std::string key);
// Gives `SubscriptionLoaded`.
Task subscription(const Endpoints& at, std::string key);
// Gives `LibraryVoicesLoaded`.
Task library_voices(const Endpoints& at, std::string key);

// Gives `LibraryVoiceAdded` with the library voice and the character.
Task add_library_voice(const Endpoints& at, std::string key, std::string owner_id, std::string voice_id,
                       std::string name, std::optional<std::string> character);

}  // namespace qirt::readthrough_jobs
