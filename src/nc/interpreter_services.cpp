/*
 * Gives these services empty bodies, so calling them changes nothing.
 */
#include "nc/interpreter_services.h"

void ClearLineInterferenceState() {}

void SetInterferenceLastLoggedLine(int) {}

void MarkUsedNcCode(char, int) {}
