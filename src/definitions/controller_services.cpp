/*
 * Forwards the steps of a controller-table read to the hooks installed last, so the reader need
 * not know the interpreter. Each hook is tested on its own, so a partly filled set works.
 */
#include "definitions/controller_services.h"

namespace {

// Constant-initialised, so hooks installed while another unit loads stay.
ControllerReadHooks gControllerReadHooks;

}  // namespace

// Replaces the whole set: a hook left null in the new one is switched off.
void SetControllerReadHooks(const ControllerReadHooks& hooks) { gControllerReadHooks = hooks; }

void ControllerReadBegins() {
  if (gControllerReadHooks.beforeRead != nullptr) gControllerReadHooks.beforeRead();
}

void ControllerSetsAxisScale(int axis, double scale) {
  if (gControllerReadHooks.axisScale != nullptr) gControllerReadHooks.axisScale(axis, scale);
}

void ControllerSetsInitialPlane(int plane) {
  if (gControllerReadHooks.initialPlane != nullptr) gControllerReadHooks.initialPlane(plane);
}

void ControllerSetsExofsAlone() {
  if (gControllerReadHooks.exofsAlone != nullptr) gControllerReadHooks.exofsAlone();
}

void ControllerReadEnds() {
  if (gControllerReadHooks.afterRead != nullptr) gControllerReadHooks.afterRead();
}
