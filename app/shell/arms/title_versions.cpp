#include "app/shell/arms.hpp"

namespace qirt::arms {

Task title_versions(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
