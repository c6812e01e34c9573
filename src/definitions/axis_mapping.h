// How the NC address letters drive the machine axes, and what follows from it:
// the signed orientation code of each working plane and which machine axes lie
// along the stock grid's columns, rows and heights.
#pragma once

constexpr int AXIS_X = 0;
constexpr int AXIS_Y = 1;
constexpr int AXIS_Z = 2;

struct AxisMapping {
  char axisLetters[3] = {'X', 'Y', 'Z'};  // NC letter that drives machine X, Y, Z
  char arcLetters[3] = {'I', 'J', 'K'};   // arc-centre letter of machine X, Y, Z
  char charLetters[3] = {'X', 'Y', 'Z'};  // letters given by CHAR(X/Y/Z)
  int signFlags[3] = {0, 0, 0};           // 1: NC letter X, Y or Z drives its axis negatively
  int planeCodes[3] = {17, 18, 19};       // signed codes of G17, G18, G19 (derived)
  int gridColumnAxis = AXIS_X;            // machine axes along grid columns, rows, heights (derived)
  int gridRowAxis = AXIS_Y;
  int gridHeightAxis = AXIS_Z;
};

extern AxisMapping gAxisMapping;

// Derives planeCodes and the grid axes from the letters and sign flags.
void ResolveAxisMapping();

void ResetAxisMappingGlobals();
