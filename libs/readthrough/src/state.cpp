/*
 * Prints a reading's status and session as text, and decides from the same state whether regular
 * ticks are needed.
 */
#include "qirt/readthrough/state.hpp"

namespace qirt {

// Shows only the fields that belong to the current kind; the others may hold values left from
// before.
std::ostream& operator<<(std::ostream& out, const ReadingStatus& status) {
  switch (status.kind) {
    case ReadingStatus::Kind::Ready: return out << "Ready";
    case ReadingStatus::Kind::Playing:
      out << "Playing { current_line: ";
      if (status.current_line) out << "Some(" << *status.current_line << ")"; else out << "None";
      return out << ", paused: " << (status.paused ? "true" : "false") << " }";
    case ReadingStatus::Kind::Finished: return out << "Finished";
    case ReadingStatus::Kind::Failed:
      return out << "Failed { error: " << status.error << ", failed_line: " << status.failed_line << " }";
  }
  return out;
}

// The lines appear as a count, which keeps the output short for long scripts.
std::ostream& operator<<(std::ostream& out, const ReadingSession& s) {
  return out << "ReadingSession { status: " << s.status << ", lines: " << s.lines.size()
             << ", generation: " << s.generation << ", scene_end: " << s.scene_end << ", range: " << s.range_start
             << ".." << s.range_end << ", characters_used: " << s.characters_used
             << ", line_offset: " << s.line_offset << ", interrupted: " << (s.interrupted ? "true" : "false")
             << " }";
}

}  // namespace qirt

namespace qirt::readthrough {

// A paused reading still has the kind Playing and so keeps its ticks. A voice sample needs them
// even without a session.
bool needs_tick(const ReadThroughState& state) {
  return state.sample_voice || (state.session && state.session->status.kind == ReadingStatus::Kind::Playing);
}

}  // namespace qirt::readthrough
