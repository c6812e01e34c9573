// Stand-ins for interpreter services that are declared but not built yet:
// the program then ends at once and the blocks pass unchanged.
#include "nc/block_driver.h"
#include "nc/check_pass_services.h"
#include "nc/nc_state.h"

void FetchNextNcBlock() { gNcReader.readState = NC_READ_END; }

int IsBlockHeldByLookAhead() { return 0; }
void TransformBlockPoints() {}
void TransformNurbsControlPoints() {}
double MeasureNurbsLength() { return 0.0; }
void FreeNurbsBuffers() {}
