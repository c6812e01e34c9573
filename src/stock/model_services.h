// The merge model and the difference paint as the stock commands call them.
#pragma once
#include "stock/difference.h"
#include "stock/reference_model.h"
