// What start-up found of the window system's frames: a system of the newer
// family, and desktop composition (a window's outer rectangle then includes
// the frame the compositor draws). Here no compositor is asked: both stay as
// start-up sets them (ProbeDesktopComposition of shell/startup/win_main.h).
#pragma once

extern int gVistaOrLater;
extern int gDesktopComposition;
