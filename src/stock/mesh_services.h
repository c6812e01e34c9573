// The mesh side of the stock files that the stock commands call: STL and DME
// kind detection, hole filling and the check drawing of an STL, and the STL
// and VRML writers.
#pragma once
#include "stock/mesh_export.h"
#include "stock/stl_import.h"
