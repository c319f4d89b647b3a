#pragma once
// The guide sheet: the chapters with their progress, the current chapter's
// topics with their keys and "Try it", and the progress over all topics.

#include <string>
#include <string_view>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The chapter shown: the stored one, at most the last.
std::size_t shown_guide_chapter(const App& app);
// How many of the guide's own topics have been tried (other keys do not count).
std::size_t tried_topic_count(const App& app);
// The keys of a topic as this platform names them (`ui::shortcut_label`),
// two spaces apart.
std::string printable_keys(const std::vector<std::string_view>& shortcuts);
gui::Element view_guide_sheet(const App& app);

}  // namespace qirt::view
