// The watch that reloads a definition file changed on disk.
#pragma once
#include "platform/window/window_types.h"

void ReloadChangedDefinitionFiles(HWND mainWindow);
