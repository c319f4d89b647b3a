#include "app/shell/arms.hpp"

namespace qirt::arms {

Task screens(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
