// The tool display's side view of one tool: the silhouette of the cutting
// profile that SelectTool built (the caller selects the pot first), its neck,
// shank and holder, to scale in a rectangle, with the diameter, the overall
// length, the pot number, the base point and the last contact points.
#pragma once
#include <vector>

#include "definitions/tool_table.h"
#include "platform/canvas/gdi_types.h"

// Outline points in pixels relative to the tip, x outward, y upward; a point
// is added only when it differs from the one before.
using FigureOutline = std::vector<POINT>;

// The elliptic quadrant of semi-axes radialRadius and heightRadius from the
// tip, in 10 steps, up to 90 degrees or to where it meets the bottom end radius.
void BuildCornerArcOutline(double diameter, double radialRadius, double heightRadius, FigureOutline& points,
                           double scale);
// The corner arc of the cutting profile for the tool's type and angles.
void BuildProfileCornerOutline(const ToolRecord& tool, FigureOutline& points, double scale);
// The concave corner of a negative corner radius r; nothing for r >= 0.
void BuildConcaveCornerOutline(double r, FigureOutline& points, double scale);

// The outline through its points on the right of the axis (x0, y0 the tip),
// and mirrored on the left, walked from the last point back to the first.
void DrawOutlinePolyline(HDC dc, int x0, int y0, const FigureOutline& points);
void DrawMirroredOutlinePolyline(HDC dc, int x0, int y0, const FigureOutline& points);

// Draws the figure of the pot into rect of dc. Nothing in batch mode, for a
// tool that is not defined, or for a tool without width.
void DrawToolFigure(HDC dc, RECT rect, int pot, ToolRecord tool, ToolLengthRecord length, ArborRecord arbor,
                    float shift, int pen);
