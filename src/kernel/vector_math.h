// 3D vectors of three doubles (x, y, z). Pure functions, callable from any thread.
#pragma once
#include <cstdint>

// out may be a or b.
void AddVectors(const double a[3], const double b[3], double out[3]);
void SubtractVectors(const double a[3], const double b[3], double out[3]);
// out must be a third array.
void ComputeCrossProduct(const double a[3], const double b[3], double out[3]);
double ComputeDotProduct(const double a[3], const double b[3]);
double ComputeVectorLength(const double v[3]);
double ComputePointDistance(const double a[3], const double b[3]);

// Nearest integer, halves away from zero. Values beyond the int32 range saturate to
// its ends; NaN gives 0.
int32_t RoundToInt(double x);
