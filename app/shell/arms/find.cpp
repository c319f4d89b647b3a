#include "app/shell/arms.hpp"

namespace qirt::arms {

Task find(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
