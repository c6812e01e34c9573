// Stand-ins for what the block driver reads from units that have not landed
// yet. Each goes when its owner's code arrives.
#include "nc/check_pass.h"

// Set by the check pass while it runs.
int gCheckPassActive = 0;
