#pragma once
// Items worked out in order ahead of the one who uses them: a thread of the
// pool works out the next items while the user is busy with the ones before,
// and the user works out an item itself when no one is at it (no thread of
// the pool free, or none at all), so it never waits on a helper that has not
// begun. No two items are ever worked out at once and they are worked out in
// order, so whatever the working out keeps from one item to the next needs
// no lock and ends as if one thread had done everything.

#include <cstddef>
#include <functional>

namespace qirt::pdf {

// Calls make(k) for k = 0, 1, … and use(k) once make(k) has returned, both in
// order of k, until either gives false (make: k is the last item; use: stop)
// or all `items` are used. make runs at most `ahead` items beyond the last
// used one; `helped` false does everything on the calling thread. An
// exception of either ends the work and is thrown again here.
void work_ahead(std::size_t items, std::size_t ahead, bool helped,
                const std::function<bool(std::size_t)>& make, const std::function<bool(std::size_t)>& use);

}  // namespace qirt::pdf
