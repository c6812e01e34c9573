// What a controller-table read sets in the interpreter: the modal start values
// the table defines (initial plane, axis scales, the OSP's EXOFS-only work
// offset), the in-memory program dropped before a read, and the plane axes and
// work origin taken from the table after it. The interpreter owns that state
// and installs the hooks as its state loads (nc/nc_state.cpp); without them the
// read sets only the controller's own records.
#pragma once

struct ControllerReadHooks {
  // Before a read: plane 17, scales 1 about 0, no local shifts, work offset
  // G54, and the in-memory NC program's index freed.
  void (*beforeRead)() = nullptr;
  void (*axisScale)(int axis, double scale) = nullptr;  // SCALE(X), (Y), (Z)
  void (*initialPlane)(int plane) = nullptr;            // INITIAL PLANE 17, 18, 19
  void (*exofsAlone)() = nullptr;                       // PRODUCT OSP
  // After a read (the axis mapping resolved): the plane's axes and the work
  // origin of the work offset in force.
  void (*afterRead)() = nullptr;
};
void SetControllerReadHooks(const ControllerReadHooks& hooks);

// The hooks as the controller reader calls them; each does nothing without its hook.
void ControllerReadBegins();
void ControllerSetsAxisScale(int axis, double scale);
void ControllerSetsInitialPlane(int plane);
void ControllerSetsExofsAlone();
void ControllerReadEnds();
