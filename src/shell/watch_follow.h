// The windows' side of the change watch (definitions/definition_watch.h):
// installed with the shell's other services.
#pragma once

void InstallWatchFollow();
