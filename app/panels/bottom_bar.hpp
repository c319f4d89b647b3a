#pragma once
// The bars at the foot of the pages: zoom (and, with the sidebar hidden, the
// page and word status) at the trailing end; the format bar with the
// element-kind picker, the phonetic keyboard and Bold / Italic / Underline,
// floating centred in a wide pages view or joining the bottom bar's start.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Below this pages-view width the format bar joins the bottom bar.
inline constexpr float floating_format_bar_width = 760;

// "Page 3 of 13   ·   2,340 words" while the sidebar is hidden.
std::string bottom_status_text(const App& app);
// "100%" / "١٠٠٪" of the effective zoom.
std::string zoom_percent_text(const App& app);

gui::Element format_button(bool urdu, std::uint32_t bit, bool active, std::string_view name, std::string_view key);
gui::Element keyboard_badge_label(bool urdu_keys, std::string_view text, bool names_keyboard_in_use);
gui::Element format_bar(const App& app);
gui::Element bottom_bar(const App& app);
// The format bar as a layer of its own, centred at the foot.
gui::Element floating_format_bar(const App& app);

}  // namespace qirt::view
