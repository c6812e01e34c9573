// The orientation triad in the view's bottom-left corner.
#pragma once
#include "view/device_context.h"

void DrawViewAxisTriad(HDC dc);
extern int gDrawViewAxisTriadCalls;

void ResetAxisTriadGlobals();
