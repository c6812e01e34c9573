// What the settings reader hands to the units above it: the view's perspective
// and the panel's NC cells as every read starts, the light of LIGHT VECTOR, the
// PERSPECTIVE switch, the home angles ANGLE-A / ANGLE-B, and [ExecEditor]
// EXEC_PROGRAM and EXEC_OPTION for the editor-bridge plug-in. Each unit installs
// its hooks as it loads (view/view_camera.cpp, view/info_panel.cpp,
// shell/outside/editor_bridge.cpp), so a program holding that state has them;
// without a hook that part of the settings goes nowhere.
#pragma once
#include <string>

struct SettingsViewHooks {
  void (*perspective)(int on) = nullptr;
  void (*light)(const double direction[3], double azimuth, double polar) = nullptr;
  void (*homeAngles)(float azimuth, float tilt) = nullptr;
};
void SetSettingsViewHooks(const SettingsViewHooks& hooks);
// The panel shows no NC cells until a run asks for them.
void SetSettingsPanelHook(void (*clearNcCells)());
// The editor-bridge plug-in is told the program and its option; once it took
// the program the linked editor is the plug-in's.
void SetSettingsEditorHook(void (*pass)(const std::string& program, const std::string& option));

// The hooks as the settings reader calls them; each does nothing without its hook.
// Perspective on and no NC cells in the panel, as every read of the settings starts.
void ResetViewForSettingsRead();
// [Define] LIGHT VECTOR: the unit direction towards the light and its angles in degrees.
void SetViewLight(const double direction[3], double azimuth, double polar);
// [Define] PERSPECTIVE OFF.
void TurnViewPerspectiveOff();
// [Define] ANGLE-A and ANGLE-B: the view's angles and the home it returns to.
void SetHomeViewAngles(float azimuth, float tilt);
// [ExecEditor] EXEC_PROGRAM and EXEC_OPTION, just read.
void PassEditorSettingsToPlugin(const std::string& program, const std::string& option);
