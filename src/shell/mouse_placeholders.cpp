// Stand-in for the mouse handling's record until its unit lands; nothing here
// is behaviour to keep.
#include "shell/main_mouse.h"

MouseInputState gMouseInput;
