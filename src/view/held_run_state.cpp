/*
 * Defines the wait state of a held run, zero at start.
 */
#include "view/held_run_state.h"

int gWaitingForRelease = 0;
int gWaitedMCode = 0;
