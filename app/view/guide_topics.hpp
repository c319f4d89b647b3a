#pragma once
// The built-in guide: five chapters of short topics, each in English and
// Urdu, with the keys it teaches and whether it can be tried in the script.

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace qirt::view {

struct GuideTopic {
  std::string_view key;
  bool can_try = false;  // "Try it" shows it in the writer's script; else "Got it"
  std::string_view title, body;            // English
  std::string_view urdu_title, urdu_body;  // Urdu
  std::vector<std::string_view> shortcuts;
};

struct GuideChapter {
  std::string_view title, urdu_title;
  std::vector<GuideTopic> topics;
};

inline constexpr std::size_t kGuideChapters = 5;
inline constexpr std::size_t kGuideTopics = 26;

const std::array<GuideChapter, kGuideChapters>& guide_chapters();

}  // namespace qirt::view
