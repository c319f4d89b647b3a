#pragma once
// Changing which episodes a serial has and in what order: adding one after
// the open episode, cutting the open one, restoring the cut one, moving the
// open one, and keeping the episode labels of the title pages in step.

#include <cstdint>
#include <vector>

#include "app/state/app.hpp"

namespace qirt::serial {

Task add_episode(App& app);
Task delete_episode(App& app);
Task switch_to_pending_episode(App& app);
Task move_episode(App& app, std::int64_t step);

// Renumbers every episode's title page for its position after the order changed.
void renumber_title_pages(App& app);
// A copy whose episode labels ("Episode 3", "قسط ۳") carry `number`, in the label's own digits.
TitlePage renumber_title_page(const TitlePage& page, std::uint32_t number);
// A new episode's blocks: the centred act markers of `script`, each with an
// empty scene after it where one followed, and at least one empty scene heading.
std::vector<Block> opening_blocks(const Script& script);
bool is_not_episode_title_key(std::string_view key);
void drop_episode_title_field(TitlePage& page);
// "Episode {n} cut from the serial." with its Restore button, staying until replaced.
void show_cut_toast(App& app, std::uint64_t position);

}  // namespace qirt::serial

namespace qirt::main {

// Removes the toast once the clock reached its expiry; a toast that stays is
// kept. The toast waiting behind it comes next, else a cut episode's Restore
// comes back once the toasts after it are gone.
void expire_toast(App& app);

}  // namespace qirt::main
