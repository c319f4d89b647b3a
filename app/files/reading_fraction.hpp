#pragma once
// The reading place of the open file: where the caret is, and its height over
// the viewport as the place stores it. A fraction that is not a number would
// make every comparison of preferences differ and rewrite the file after each
// message, so it is kept as 0.

#include "app/state/app.hpp"

namespace qirt::prefs {

// `fraction` when finite, else 0. Call where a reading place is recorded and
// where one is read back from the preferences file.
float stored_fraction(float fraction);

}  // namespace qirt::prefs

namespace qirt::main {

// Stamps `position_stamp` and records where the caret is in the open file.
void record_reading_position(App& app);

}  // namespace qirt::main
