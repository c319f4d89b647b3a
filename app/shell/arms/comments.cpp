#include "app/shell/arms.hpp"

namespace qirt::arms {

Task comments(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
