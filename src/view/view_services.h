// Restores every view record defined so far to its start values (tests).
#pragma once

void ResetViewServices();
