// Every benchmark reaches only this machine, however it is started: the
// online library refuses any other address in a run that says so (see
// qirt/online/loopback.hpp). Set before main, so before any thread.

#include <cstdlib>

namespace {

const bool loopback_only = [] { return ::setenv("QIRT_LOOPBACK_ONLY", "1", 1) == 0; }();

}  // namespace
