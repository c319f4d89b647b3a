#include "app/shell/arms.hpp"

namespace qirt::arms {

Task notes(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
