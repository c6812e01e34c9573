// The drawing surfaces the view's services take. The canvas layer defines the
// record; the view's interfaces only pass the handle along.
#pragma once

struct DeviceContext;
using HDC = DeviceContext*;
