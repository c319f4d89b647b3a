#pragma once
// The caret's height over the viewport as a reading place stores it. A
// fraction that is not a number would make every comparison of preferences
// differ and rewrite the file after each message, so it is kept as 0.

namespace qirt::prefs {

// `fraction` when finite, else 0. Call where a reading place is recorded and
// where one is read back from the preferences file.
float stored_fraction(float fraction);

}  // namespace qirt::prefs
