#pragma once
// The writer's two API keys live in the desktop's keyring (the Secret
// Service, through libsecret), never in preferences, documents or files.
// Entries: service "Qirt", user "ElevenLabs API key" / "Google AI API key", in
// the default collection. During a scripted QA run (QIRT_QA set, even empty)
// nothing is read or kept.

#include <optional>
#include <string>
#include <string_view>

#include "qirt/core/result.hpp"

namespace qirt::keys {

inline constexpr std::string_view service = "Qirt";
inline constexpr std::string_view elevenlabs_user = "ElevenLabs API key";
inline constexpr std::string_view google_ai_user = "Google AI API key";

// The stored text exactly as stored; none for a missing entry, an unreadable
// keyring, a QA run, or a text that is empty or only white space.
std::optional<std::string> elevenlabs_key();
std::optional<std::string> google_ai_key();

// Replaces the stored key; the failure carries the keyring's own text. The
// caller trims and checks the key first.
Status store_elevenlabs_key(std::string_view key);
Status store_google_ai_key(std::string_view key);

// Silent, also when nothing was stored.
void delete_elevenlabs_key();
void delete_google_ai_key();

}  // namespace qirt::keys
