// The `qirt` executable: `qirt [FILE]`.

#include <malloc.h>

#include "app/shell/entry.hpp"

int main(int argc, char** argv) {
  // Page images (14 MB each) always get pages of their own, given back the
  // moment one is freed: glibc would otherwise raise its threshold past their
  // size after the first is freed and serve the next from a heap it keeps.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  return qirt::main::run(argc, argv);
}
