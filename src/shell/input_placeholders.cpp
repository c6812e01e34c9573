// Stand-ins for the services the mouse handlers call whose units are not
// built yet. Each body goes when its owner's code lands; nothing here is
// behaviour to keep.
#include "shell/input_placeholders.h"

InputPlaceholderCalls gInputPlaceholderCalls;

void ResetInputPlaceholders() { gInputPlaceholderCalls = InputPlaceholderCalls{}; }

