/*
 * Holds one set of hooks for the whole program and passes each request on to its hook;
 * SetToolViewHooks replaces the set whole, so a hook left null there switches its request off.
 */
#include "definitions/tool_view_services.h"

namespace {

// Constant-initialised, so hooks installed while another unit loads stay.
ToolViewHooks gToolViewHooks;

}  // namespace

void SetToolViewHooks(const ToolViewHooks& hooks) { gToolViewHooks = hooks; }

void PrepareToolFigureBuffers() {
  if (gToolViewHooks.prepareFigure != nullptr) gToolViewHooks.prepareFigure();
}

void ResetToolDisplayScale() {
  if (gToolViewHooks.resetScale != nullptr) gToolViewHooks.resetScale();
}

void RepaintToolDisplayWindow() {
  if (gToolViewHooks.repaint != nullptr) gToolViewHooks.repaint();
}
