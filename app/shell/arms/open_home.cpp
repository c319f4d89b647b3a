#include "app/shell/arms.hpp"

namespace qirt::arms {

Task open_home(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
