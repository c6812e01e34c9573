/*
 * Defines the two start-up flags, both 0 until set elsewhere.
 */
#include "platform/window/desktop_composition.h"

int gVistaOrLater = 0;
int gDesktopComposition = 0;
