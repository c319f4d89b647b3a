#pragma once
// Under the sidebar's lists: where the writer is and how much is written
// (the status line that opens the report, and a thin progress bar); over
// its tabs, in a serial, the episode bar.

#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// "Page 3 of 120" (page labels where set by hand); "Page 3 of …" while the
// rest of the script is still being laid out.
std::string page_position_text(const App& app);
// "2,340 words", or "3 of 2,340 words" while text is selected.
std::string word_count_text(const App& app);
// The page, activity and minutes parts joined; with a width, the last parts
// left out (the minutes first, never the page) until the line fits in it.
std::string sidebar_status_text(const App& app);
std::string sidebar_status_text(const App& app, float width);
// How far the bar is filled, never below 0.001.
float sidebar_progress(const App& app);
// Days in a row of meeting the goal, ending today or yesterday; the footer
// shows its flame from 2 on, with the count ("12", Urdu "۱۲ دن").
std::uint32_t footer_streak(const App& app);
std::string streak_days_text(bool urdu, std::uint32_t days);

gui::Element sidebar_footer(const App& app);
gui::Element episode_step_button(bool urdu, int step, bool enabled);
// A zero-height space outside a serial.
gui::Element episode_bar(const App& app);

}  // namespace qirt::view
