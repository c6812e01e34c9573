// The colour dialogs of the view that commands open: the discolouration range
// (dialog 217). 1 on OK.
#pragma once
#include "platform/window/window_types.h"

int ShowDiscolorationDialog(HWND owner);
