#include "app/shell/arms.hpp"

namespace qirt::arms {

Task appearance(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
