/*
 * Defines the single shared path string; empty means no program is chosen.
 */
#include "definitions/nc_file_path.h"

std::string gNcFilePath;

void ResetNcFilePath() { gNcFilePath.clear(); }
