// What the settings dialogs offer the other dialogs: the number fields, the
// thousands separators, and the pitch (139) and control-point (155) dialogs.
#pragma once
#include <string>

#include "platform/window/window_types.h"

// Writes value into the field by a printf format with one floating conversion.
void SetDlgItemDouble(HWND dialog, int id, const char* format, double value);
// The field's number, read from at most 24 characters; 0 when it holds none.
double GetDlgItemDouble(HWND dialog, int id);
// "1234567" -> "1,234,567" (a leading minus stays in front).
std::string InsertThousandsSeparators(const std::string& digits);

// Dialog 139 on the PITCH(WORK) settings; 1 on OK.
int ShowPitchDialog(HWND owner);
// Dialog 155 on a copy of point; on OK the point is written back and 1 returned.
int ShowControlPointDialog(HWND owner, double point[3]);
