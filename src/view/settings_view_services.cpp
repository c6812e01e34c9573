/*
 * Writes settings values straight into the shared view, light and panel state; nothing here draws,
 * checks or normalises, so a changed value shows only once something redraws.
 */
#include "view/settings_view_services.h"

#include "view/info_panel.h"
#include "view/view_camera.h"

void ResetViewForSettingsRead() {
  gView.perspective = 1;
  gInfoPanelState.ncCellMode = 0;
}

void SetViewLight(const double direction[3], double azimuth, double polar) {
  gLight.direction = {direction[0], direction[1], direction[2]};
  gLight.azimuth = azimuth;
  gLight.polar = polar;
}

void TurnViewPerspectiveOff() { gView.perspective = 0; }

void SetHomeViewAngles(float azimuth, float tilt) {
  gView.azimuth = gView.homeAzimuth = azimuth;
  gView.tilt = gView.homeTilt = tilt;
}
