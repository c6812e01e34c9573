// The services of the view that the stock edits call after they changed the
// grid's size or place.
#pragma once
#include "view/view_camera.h"
