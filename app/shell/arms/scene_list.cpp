#include "app/shell/arms.hpp"

namespace qirt::arms {

Task scene_list(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
