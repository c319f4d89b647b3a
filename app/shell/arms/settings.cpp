#include "app/shell/arms.hpp"

namespace qirt::arms {

Task settings(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
