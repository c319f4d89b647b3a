#include "app/shell/arms.hpp"

namespace qirt::arms {

Task episodes(App&, Message&) { return Task::none(); }

}  // namespace qirt::arms
