#pragma once
// The on/off switches of the settings and panels: the toolkit's toggle at
// 18 px, showing the state its caller reads, sending its setting's message.

#include <cstdint>
#include <functional>

#include "app/state/message.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// A switch showing `on` whose flip sends `message(new state)`.
gui::Element switch_for(bool on, std::function<Message(bool)> message);

gui::Element toggle_daily_update_check(bool on);
gui::Element toggle_mark_changes(bool on);
gui::Element toggle_phonetic_keyboard(bool on);
gui::Element toggle_show_resolved(bool on);
gui::Element toggle_dark_page(bool on);
gui::Element toggle_fast_english(bool on);
gui::Element toggle_episode_header(bool on);
gui::Element toggle_lock_pages(bool on);
gui::Element toggle_lock_numbers(bool on);
gui::Element toggle_scene_numbers(bool on);
gui::Element toggle_contrast(bool on);
gui::Element toggle_find_every_episode(bool on);
gui::Element toggle_one_pdf(bool on);
gui::Element toggle_typewriter(bool on);
gui::Element toggle_scene_per_page(bool on);
// Shows or hides the title-page field of kind `kind` (0-6).
gui::Element title_field_switch(bool on, std::uint8_t kind);

}  // namespace qirt::view
