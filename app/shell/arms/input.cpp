#include "app/shell/arms.hpp"

namespace qirt::arms {

Task input(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
