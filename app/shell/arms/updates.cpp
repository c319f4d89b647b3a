#include "app/shell/arms.hpp"

namespace qirt::arms {

Task updates(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
