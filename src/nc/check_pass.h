// The check pass over an NC program, as the units it drives see it.
#pragma once

// 1 while the check pass runs (no cutting: rapids are not split).
extern int gCheckPassActive;
