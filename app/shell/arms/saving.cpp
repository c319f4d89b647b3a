#include "app/shell/arms.hpp"

namespace qirt::arms {

Task saving(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
