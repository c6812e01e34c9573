// Every record the interpreter's units read, back at its program-start value.
#pragma once
#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/offset_memory.h"
#include "nc/nc_state.h"
#include "nc/reader_path.h"
#include "shell/neighbour_services.h"

inline void ResetNcTestState() {
  ResetNcStateGlobals();
  ResetReaderPathGlobals();
  ResetControllerGlobals();
  ResetAxisMappingGlobals();
  ResetOffsetMemoryGlobals();
  ResetDefinitionFileGlobals();
  ResetNeighbourServices();
}
