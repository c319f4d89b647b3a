#pragma once
// Payloads of read-through voices and keys. AccountVoicesLoaded,
// SubscriptionLoaded, LibraryVoicesLoaded and LibraryVoiceAdded carry the
// voice service's results and join with the online services.

#include "app/state/messages/payload.hpp"
#include "qirt/online/eleven.hpp"
#include "qirt/online/voices.hpp"

namespace qirt::msg {

struct ElevenLabsKeyChanged { QIRT_PAYLOAD(ElevenLabsKeyChanged); std::string text; };
// Narrator, closed, or a character's name.
struct ToggleVoicePicker {
  QIRT_PAYLOAD(ToggleVoicePicker);
  struct Narrator { bool operator==(const Narrator&) const = default; };
  struct Closed { bool operator==(const Closed&) const = default; };
  std::variant<Closed, Narrator, std::string> target;
};
struct SetNarratorVoice { QIRT_PAYLOAD(SetNarratorVoice); std::optional<std::string> voice; };
struct SetCharacterVoice { QIRT_PAYLOAD(SetCharacterVoice); std::string character; std::optional<std::string> voice; };
struct SetReadFast { QIRT_PAYLOAD(SetReadFast); bool on = false; };
struct SetVoiceGenderFilter { QIRT_PAYLOAD(SetVoiceGenderFilter); std::optional<std::string> filter; };
struct SetVoiceStyleFilter { QIRT_PAYLOAD(SetVoiceStyleFilter); std::optional<std::string> filter; };
struct PlayVoiceSample { QIRT_PAYLOAD(PlayVoiceSample); std::string voice; };
// Sorted as `eleven::sort_voices` orders them.
struct AccountVoicesLoaded { QIRT_PAYLOAD(AccountVoicesLoaded); ElevenResult<std::vector<Voice>> result; };
struct SubscriptionLoaded { QIRT_PAYLOAD(SubscriptionLoaded); ElevenResult<Subscription> result; };
struct LibraryVoicesLoaded { QIRT_PAYLOAD(LibraryVoicesLoaded); ElevenResult<std::vector<Voice>> result; };
struct AddLibraryVoice { QIRT_PAYLOAD(AddLibraryVoice); std::string voice; std::optional<std::string> character; };
// The new account voice's id, the library voice it came from and the
// character it is for (none: the narrator).
struct LibraryVoiceAdded {
  QIRT_PAYLOAD(LibraryVoiceAdded);
  ElevenResult<std::string> result;
  std::string library_voice;
  std::optional<std::string> character;
};

}  // namespace qirt::msg
