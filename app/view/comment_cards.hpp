#pragma once
// The comment thread of the main view: which comments it shows and one card
// per comment with its scene, quote, text, day and the Resolve (or Reopen),
// Edit and Delete buttons.

#include <string_view>
#include <vector>

#include "app/ui/texts.hpp"
#include "app/view/collectors.hpp"
#include "qirt/core/model.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// All entries while resolved comments are shown, else the open ones; in order.
std::vector<const palette::CommentEntry*> collect_shown_comments(const std::vector<palette::CommentEntry>& entries,
                                                                 bool show_resolved);

// The tooltips of the card's buttons, in the interface language.
struct CommentTooltips {
  std::string_view resolve, reopen, edit, remove;
};

// The place of the scene heading at or before `block` (the trimmed heading
// when it has no place), upper-cased; empty before the first heading.
std::string comment_scene_line(const Script& script, std::size_t block);

// `today` is the local date ("2024-03-05") the day labels count from.
std::vector<gui::Element> comment_cards(const std::vector<const palette::CommentEntry*>& shown,
                                        const ui::UiText& texts, bool urdu, const Script& script,
                                        const CommentTooltips& tooltips, std::string_view today);

}  // namespace qirt::view
