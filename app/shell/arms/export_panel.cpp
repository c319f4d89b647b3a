#include "app/shell/arms.hpp"

namespace qirt::arms {

Task export_panel(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
