/*
 * Writes a comparison and its entries as text, leaving out the old script and the creation time.
 */
#include "app/state/comparison.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& out, const ChangeEntry& entry) {
  // An entry that is no heading must hold a `BlockChange`, so the `std::get` below cannot throw.
  if (const auto* heading = std::get_if<ChangeHeading>(&entry)) return out << "Heading{" << heading->text << "}";
  return out << std::get<diff::BlockChange>(entry);
}

std::ostream& operator<<(std::ostream& out, const Comparison& c) {
  out << "Comparison{" << c.label << ", id=" << c.version_id << ", rewritten=" << c.rewritten
      << ", new=" << c.added << ", cut=" << c.cut << ", at revision " << c.revision << ", entries=[";
  for (std::size_t i = 0; i < c.entries.size(); ++i) out << (i ? ", " : "") << c.entries[i];
  return out << "]}";
}

}  // namespace qirt
