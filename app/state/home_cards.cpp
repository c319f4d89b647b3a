/*
 * Writes the home screen's records as text, leaving out a card's paper, typeface and preview
 * content.
 */
#include "app/state/home_cards.hpp"

namespace qirt::home {

std::ostream& operator<<(std::ostream& os, const PreviewLine& line) {
  return os << "PreviewLine{" << static_cast<int>(line.kind) << ", " << line.text << "}";
}

std::ostream& operator<<(std::ostream& os, const RecentCard& card) {
  // Indexed by the variant, so the names must keep the order of `CardContent`'s alternatives.
  static constexpr const char* kinds[] = {"titled", "opening", "unreadable"};
  os << "RecentCard{" << card.path << ", " << card.name << ", " << kinds[card.content.index()] << ", "
     << card.words << " words";
  if (card.episodes) os << ", " << *card.episodes << " episodes";
  if (card.stamp) os << ", stamp " << *card.stamp;
  return os << "}";
}

std::ostream& operator<<(std::ostream& os, RecentAction action) {
  static constexpr const char* names[] = {"ShowInFolder", "Duplicate", "Forget"};
  const auto i = static_cast<std::size_t>(action);
  // A value cast from outside the enum prints a placeholder instead of reading past the names.
  return os << (i < 3 ? names[i] : "RecentAction?");
}

}  // namespace qirt::home
