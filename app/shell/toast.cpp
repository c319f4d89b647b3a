/*
 * Prints a toast, giving its action only as its index in ToastAction: 0 for ShowInFolder, 6 for
 * Release.
 */
#include "app/shell/toast.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& out, const Toast& toast) {
  out << (toast.kind == ToastKind::Success ? "success" : "problem") << " toast \"" << toast.text << '"';
  if (toast.action) out << " with action " << toast.action->index();
  if (!toast.expires) out << " (stays)";
  return out;
}

}  // namespace qirt
