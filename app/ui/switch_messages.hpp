#pragma once
// What each settings switch sends when flipped: a function of the switch's
// new value that builds the application's message.

#include <cstdint>
#include <functional>

#include "app/state/message.hpp"

namespace qirt::msg {

Message set_scene_per_page(bool on);
Message show_resolved_comments(bool on);
Message set_export_one_pdf(bool on);
Message set_check_updates(bool on);
Message set_night_page(bool on);
Message lock_pages(bool on);
Message lock_scene_numbers(bool on);
Message set_mark_changes(bool on);
Message set_contrast(bool on);
Message set_read_fast(bool on);
Message set_episode_header(bool on);
Message set_scene_numbers(bool on);
Message set_find_every_episode(bool on);
// These two toggle: the switch's new value is not needed.
Message toggle_urdu_keys(bool on);
Message toggle_typewriter(bool on);
// The switch of one standard title-page field, its kind captured when built.
std::function<Message(bool)> show_title_field(std::uint64_t field_kind);

}  // namespace qirt::msg
