/*
 * Writes the serial's records to a stream as one-line text, the larger through the smaller: a row
 * prints its summary, a summary its characters. Stored episodes appear by id alone, so two serials
 * that differ only in carets, summaries or histories print the same.
 */
#include "app/state/serial_state.hpp"

namespace qirt::serial {

std::ostream& operator<<(std::ostream& os, const CharacterWords& c) {
  return os << c.name << " (" << c.words << " words, " << c.cues << " cues)";
}

std::ostream& operator<<(std::ostream& os, const EpisodeSummary& s) {
  os << "EpisodeSummary{" << s.words << " words, headings [";
  // The separator goes before every heading but the first, so an empty list prints as [].
  for (std::size_t i = 0; i < s.headings.size(); ++i) os << (i ? ", " : "") << s.headings[i];
  os << "], characters [";
  for (std::size_t i = 0; i < s.characters.size(); ++i) os << (i ? ", " : "") << s.characters[i];
  return os << "]}";
}

std::ostream& operator<<(std::ostream& os, const Caret& c) { return os << "Caret{" << c.block << ", " << c.offset << "}"; }

std::ostream& operator<<(std::ostream& os, const Serial& s) {
  os << "Serial{before [";
  for (std::size_t i = 0; i < s.before.size(); ++i) os << (i ? ", " : "") << s.before[i].id;
  os << "], open " << s.current_id << ", after [";
  for (std::size_t i = 0; i < s.after.size(); ++i) os << (i ? ", " : "") << s.after[i].id;
  return os << "], next " << s.next_id << "}";
}

std::ostream& operator<<(std::ostream& os, const PendingEpisode& p) {
  return os << "PendingEpisode{id " << p.image.id << ", position " << p.position << "}";
}

std::ostream& operator<<(std::ostream& os, const EpisodeRow& r) {
  // The position is printed as stored, from 0: the row the list shows as 1 prints as position 0.
  os << "EpisodeRow{position " << r.position << ", id " << r.id << (r.is_open ? ", open" : "");
  // A row may have no summary; the pointer is tested before it is read.
  if (r.summary) os << ", " << *r.summary;
  return os << "}";
}

}  // namespace qirt::serial
