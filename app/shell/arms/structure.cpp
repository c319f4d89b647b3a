#include "app/shell/arms.hpp"

namespace qirt::arms {

Task structure(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
