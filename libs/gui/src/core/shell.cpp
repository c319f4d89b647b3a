/*
 * Combines redraw requests and settles which input method request wins: an enabled direct one,
 * else the fallback, else a disabled direct one. The setters raise answers_ only when that winner
 * changes.
 */
#include "qirt/gui/shell.hpp"

namespace qirt::gui {

void RedrawRequest::merge(const RedrawRequest& o) {
  if (o.kind == Kind::None) return;
  if (kind == Kind::None || o.kind == Kind::NextFrame) {
    *this = o;
    return;
  }
  // The earlier time wins; a pending NextFrame is left as it is.
  if (kind == Kind::At && o.kind == Kind::At && o.at < at) at = o.at;
}

void Shell::request_input_method(InputMethodRequest request) {
  // The first enabled request stays, while a disabled one can be replaced.
  if (input_method_ && input_method_->enabled) return;
  const std::optional<InputMethodRequest> before = input_method();
  input_method_ = std::move(request);
  if (input_method() != before) ++answers_;
}

void Shell::request_input_method_fallback(InputMethodRequest request) {
  if (fallback_input_method_) return;
  const std::optional<InputMethodRequest> before = input_method();
  fallback_input_method_ = std::move(request);
  if (input_method() != before) ++answers_;
}

std::optional<InputMethodRequest> Shell::input_method() const {
  if (input_method_ && input_method_->enabled) return input_method_;
  if (fallback_input_method_) return fallback_input_method_;
  return input_method_;
}

}  // namespace qirt::gui
