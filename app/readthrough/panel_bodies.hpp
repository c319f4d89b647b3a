#pragma once
// The bodies of the read-through panel once reading has started, and the
// ways out of a failed reading.

#include <cstdint>
#include <vector>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::readthrough {

gui::Element playing_body(const App& app, const ReadingSession& session);
gui::Element finished_body(const App& app, const ReadingSession& session);
gui::Element failed_body(const App& app, const ReadingSession& session);

enum class Remedy : std::uint8_t { TryAgain, ChangeVoice, Settings, Plans };
// What a failed reading offers, in order; changing the voice needs the line
// that failed to be one of the session's.
std::vector<Remedy> failed_remedies(ElevenError::Kind kind, bool line_inside);

}  // namespace qirt::readthrough
