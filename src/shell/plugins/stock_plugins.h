// The stock loader, saver and modifier plug-ins as the stock commands see them:
// the tables of the plug-in host (a missing entry is a null pointer), filled at
// start-up.
#pragma once
#include "definitions/plugin_tables.h"
