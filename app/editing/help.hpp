#pragma once
// The guide's topics: five sections of short explanations in English and
// Urdu, each topic with a link that opens the feature it explains.

#include <span>
#include <string_view>
#include <vector>

#include "app/state/app.hpp"
#include "app/state/command_item.hpp"

namespace qirt {

struct GuideTopic {
  CommandAction action;  // kinds 72 character profile, 73 script settings, 74 nothing
  std::string_view key;
  std::string_view english_title, english_body;
  std::string_view urdu_title, urdu_body;
  std::vector<std::string_view> key_hints;
};

struct GuideSection {
  std::string_view english_title, urdu_title;
  std::vector<GuideTopic> topics;
};
using GuideChapter = GuideSection;  // the guide sheet calls its sections chapters

}  // namespace qirt

namespace qirt::help {

inline constexpr std::uint8_t character_profile_kind = 72, script_settings_kind = 73, no_action_kind = 74;
inline constexpr std::size_t guide_section_count = 5, guide_topic_count = 26;

// A topic with a link can be tried in the writer's script; the rest are only read.
inline bool can_try(const GuideTopic& topic) { return topic.action.kind != no_action_kind; }

// The five sections with their 26 topics, in the guide's order.
const std::vector<GuideSection>& guide_sections();
// The topic with exactly this key, if any.
const GuideTopic* find_topic(std::string_view key);

// Records the key as tried and carries out the topic's link: the settings
// open here, any other link hands back the message of the command it names.
Reply open_guide_topic(App& app, std::string_view key);

}  // namespace qirt::help
