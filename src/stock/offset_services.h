// The stock offset as the stock commands call it.
#pragma once
#include "stock/surface_offset.h"
