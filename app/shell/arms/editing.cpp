#include "app/shell/arms.hpp"

namespace qirt::arms {

Task editing(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
