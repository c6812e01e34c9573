// Drawing on a device context. Lines are cosmetic and end-exclusive: the last
// point of each segment is not drawn, so joined segments never double a pixel.
// Polygons are filled under a top-left rule with integer vertices: a pixel
// (x, y) is inside when the point (x, y) is, with points on left and top edges
// inside and on right and bottom edges outside, so polygons that share an edge
// tile with no gap and no pixel drawn twice.
#pragma once
#include "platform/canvas/device_context.h"

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// counts[k] points of polyline k after those of the ones before; each starts
// its pen's pattern afresh, as after MoveToEx.
BOOL PolyPolyline(HDC dc, const POINT* points, const int* counts, int polylineCount);

// Fills with the selected brush under the DC's fill mode, then outlines with the
// selected pen (nothing for the null pen).
BOOL Polygon(HDC dc, const POINT* points, int count);
// A batch of polygons; counts[k] vertices each, following one another in points.
// Each polygon is filled as its own area, so two overlapping polygons of one batch
// both cover their overlap.
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygonCount);

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);  // [left, right) x [top, bottom)
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// The ellipse inscribed in [left, right) x [top, bottom): filled and outlined.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Its outline counter-clockwise from the radial through (xStart, yStart) to the one
// through (xEnd, yEnd); equal radials give the full ellipse.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // 0xFFFFFFFF outside the clip
COLORREF GetPixel(HDC dc, int x, int y);                  // 0xFFFFFFFF outside the surface

// Copies width x height from (srcX, srcY) of src to (x, y) of dst, clipped to both
// surfaces and to the destination's clip. Only SRCCOPY exists.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, uint32_t rop);
// Scales by nearest pixel (printing).
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, uint32_t rop);
// Copies a block of pixels (rows top first, width words apart) the same way.
int StretchImageToDc(HDC dst, int x, int y, int width, int height, const Image& source);
