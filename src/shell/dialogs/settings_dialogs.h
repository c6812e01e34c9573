// The settings dialogs (optional block skip, pitch, optimisation, point,
// refit on resize, zoom rate, hand tools, start-up state, the tool and work
// offset tables) and the number-field helpers that other dialogs use as well.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window/window_types.h"

// Writes value into the field by a printf format with one floating conversion.
void SetDlgItemDouble(HWND dialog, int id, const char* format, double value);
// The field's number, read from at most 24 characters; 0 when it holds none.
double GetDlgItemDouble(HWND dialog, int id);
// The field's text (at most 24 characters) evaluated as "a op b".
double GetDlgItemExpression(HWND dialog, int id);
// out = a + b, a - b, a * b or a / b (a when b is 0) of "a op b", and 1; or
// out = the leading number (0 when none) and 0 when there is no operator.
int EvaluateSimpleExpression(const char* text, double& out);
// "1234567" -> "1,234,567" (a leading minus stays in front).
std::string InsertThousandsSeparators(const std::string& digits);

// The point dialog 155 edits; the opener copies its point in and back.
extern double gPointDialogValues[3];
// 1: OK of the offset table dialogs rewrites the controller file when a value changed.
extern int gModifyControllerFile;
void ResetSettingsDialogGlobals();

intptr_t OptionalBlockSkipDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t PitchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t OptimizeNcDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t ControlPointDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t AutoResizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t ZoomRateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t HandToolParamsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t StartupStateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t OffsetTableDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t WorkCoordinatesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog 139 on the pitch settings; 1 on OK.
int ShowPitchDialog(HWND owner);
// Dialog 155 on a copy of point; on OK the point is written back and 1 returned.
int ShowControlPointDialog(HWND owner, double point[3]);
