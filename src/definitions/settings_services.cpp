/*
 * Passes settings on through function pointers that other units install, so the settings reader
 * need not depend on the view, the panel or the editor bridge. Each call tests its pointer first.
 */
#include "definitions/settings_services.h"

namespace {

// Constant-initialised, so hooks installed while another unit loads stay.
SettingsViewHooks gViewHooks;
void (*gPanelHook)() = nullptr;
void (*gEditorHook)(const std::string& program, const std::string& option) = nullptr;

}  // namespace

// Replaces the whole set: a member left null in the argument drops the hook installed before.
void SetSettingsViewHooks(const SettingsViewHooks& hooks) { gViewHooks = hooks; }
void SetSettingsPanelHook(void (*clearNcCells)()) { gPanelHook = clearNcCells; }
void SetSettingsEditorHook(void (*pass)(const std::string& program, const std::string& option)) {
  gEditorHook = pass;
}

void ResetViewForSettingsRead() {
  // Uses the same hook as TurnViewPerspectiveOff, so this reset must come first in a read.
  if (gViewHooks.perspective != nullptr) gViewHooks.perspective(1);
  if (gPanelHook != nullptr) gPanelHook();
}

void SetViewLight(const double direction[3], double azimuth, double polar) {
  if (gViewHooks.light != nullptr) gViewHooks.light(direction, azimuth, polar);
}

void TurnViewPerspectiveOff() {
  if (gViewHooks.perspective != nullptr) gViewHooks.perspective(0);
}

void SetHomeViewAngles(float azimuth, float tilt) {
  if (gViewHooks.homeAngles != nullptr) gViewHooks.homeAngles(azimuth, tilt);
}

void PassEditorSettingsToPlugin(const std::string& program, const std::string& option) {
  if (gEditorHook != nullptr) gEditorHook(program, option);
}
