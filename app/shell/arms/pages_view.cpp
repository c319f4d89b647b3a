#include "app/shell/arms.hpp"

namespace qirt::arms {

Task pages_view(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
