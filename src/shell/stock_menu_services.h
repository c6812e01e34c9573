// The menu services the stock commands call.
#pragma once
#include "platform/window/window_types.h"

// A stock came into being: the paint, edit, save, print and image items enabled.
void EnableStockMenus();
