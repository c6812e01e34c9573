// What the settings reader sets in the view and its panel: the start values
// before a read, the light of LIGHT VECTOR, the PERSPECTIVE switch and the home
// angles ANGLE-A / ANGLE-B.
#pragma once

// Perspective on and no NC cells in the panel, as every read of the settings starts.
void ResetViewForSettingsRead();
// [Define] LIGHT VECTOR: the unit direction towards the light and its angles in degrees.
void SetViewLight(const double direction[3], double azimuth, double polar);
// [Define] PERSPECTIVE OFF.
void TurnViewPerspectiveOff();
// [Define] ANGLE-A and ANGLE-B: the view's angles and the home it returns to.
void SetHomeViewAngles(float azimuth, float tilt);
