// The printer set-up the print command keeps between prints.
#pragma once

// Frees the held printer set-up, if any (at WM_DESTROY).
void ReleasePrintSetup();
