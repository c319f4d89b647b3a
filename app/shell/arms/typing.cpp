#include "app/shell/arms.hpp"

namespace qirt::arms {

Task typing(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
