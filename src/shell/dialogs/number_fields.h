// Number fields a person must fill: the text read whole as a number, or a
// warning that names the field and leaves the dialog open with the focus in it.
// Letters, an empty field or a number with more text behind it are no number
// (the plain reading takes them as 0, or as the number in front).
#pragma once
#include "platform/window/window_types.h"

// The field's text (at most 24 characters) as a number, with blanks around it;
// false when it is none.
bool DlgItemHoldsNumber(HWND dialog, int id, double* value = nullptr);
// The same, and on false a warning box over the dialog ("<label> must be a
// number.", the field's label from the control before it) and the focus in the
// field.
bool ReadDlgItemNumber(HWND dialog, int id, double* value);
