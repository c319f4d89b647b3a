/*
 * Guards one file's mark and hold with a single mutex, so jobs on several threads can read and
 * replace them; marks go out as copies.
 */
#include "app/state/known_file.hpp"

#include <utility>

namespace qirt::files {

std::optional<store::FileMark> KnownFile::mark() const {
  std::lock_guard guard(lock_);
  return mark_;
}

void KnownFile::set_mark(std::optional<store::FileMark> mark) {
  std::lock_guard guard(lock_);
  mark_ = std::move(mark);
}

// The old pointer moves into a local that outlives the guard, so whatever its deleter does cannot
// wait on lock_. A null hold simply lets go of the current one.
void KnownFile::keep_hold(std::shared_ptr<void> hold) {
  std::shared_ptr<void> old;
  {
    std::lock_guard guard(lock_);
    old = std::exchange(hold_, std::move(hold));
  }
  // The old hold is given up outside the lock.
}

std::ostream& operator<<(std::ostream& out, const FileConflict& c) {
  return out << "FileConflict{" << c.path << (c.missing ? ", missing" : ", changed") << (c.asking ? ", asking" : "")
             << "}";
}

}  // namespace qirt::files
