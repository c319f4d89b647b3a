#pragma once
// Where the online services are: the two API bases, the release feed and the
// web pages the program sends the writer to. The defaults are the build's
// constants; the application holds one record and tests aim it at a local
// server.

#include <string>
#include <string_view>

namespace qirt {

struct Endpoints {
  // "https://" and the API host, no trailing slash.
  std::string eleven_api = "https://api.elevenlabs.io";
  // Ends in "/v1beta".
  std::string gemini_api = "https://generativelanguage.googleapis.com/v1beta";
  std::string release_feed = "https://qirt.app/downloads/qirt/latest.json";
  std::string eleven_key_page = "https://elevenlabs.io/app/settings/api-keys";
  std::string eleven_pricing_page = "https://elevenlabs.io/pricing";
  std::string ai_key_page = "https://aistudio.google.com/app/apikey";
  bool operator==(const Endpoints&) const = default;
};

std::string debug_text(const Endpoints&);

}  // namespace qirt

namespace qirt::build {

inline constexpr std::string_view version = "0.14.1";
inline constexpr std::string_view platform_key = "linux";
inline constexpr std::string_view user_agent = "Qirt/0.14.1";

}  // namespace qirt::build
