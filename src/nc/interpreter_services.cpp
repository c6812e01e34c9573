#include "nc/interpreter_services.h"

void ApplyPluginToolForLine() {}

void ClearLineInterferenceState() {}

void SetInterferenceLastLoggedLine(int) {}

void MarkUsedNcCode(char, int) {}
