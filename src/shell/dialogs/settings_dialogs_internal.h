// What the settings dialog units share: opening a dialog in the user's
// language and the reading of a leading number.
#pragma once
#include "shell/dialogs/stock_dialogs_internal.h"

// Strtod in the C locale: leading blanks skipped, the longest number read;
// 0 with *end = text when there is none.
double LeadingNumber(const char* text, const char** end = nullptr);

// The number as an int, saturated at the ends of the int range.
int SaturatedInt(double value);
