/*
 * Tells single, double and triple clicks apart by comparing each press with the one before.
 */
#include "qirt/gui/click.hpp"

namespace qirt::gui {

ClickKind ClickTracker::press(MouseButton button, Point position, ClockInstant at, const ClickSettings& settings) {
  ClickKind kind = ClickKind::Single;
  if (last_ && last_->button == button && at - last_->at <= settings.time && at >= last_->at &&
      position.distance(last_->position) <= settings.distance) {
    // A fourth quick press starts again at Single, as does any press after the clock went back.
    kind = last_->kind == ClickKind::Single ? ClickKind::Double
           : last_->kind == ClickKind::Double ? ClickKind::Triple
                                              : ClickKind::Single;
  }
  last_ = Last{button, position, at, kind};
  return kind;
}

}  // namespace qirt::gui
