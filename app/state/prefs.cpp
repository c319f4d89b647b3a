/*
 * Prints a reading place on one line, such as `place(-,4,10,0.5 a.txt)` without an episode.
 */
#include "app/state/prefs.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& out, const ReadingPlace& p) {
  out << "place(";
  if (p.episode) out << *p.episode;
  else out << '-';
  return out << ',' << p.block << ',' << p.offset << ',' << p.fraction << ' ' << p.path << ')';
}

}  // namespace qirt
