// Complex numbers and closed-form polynomial solvers of degree one to four.
//
// The order of the roots is part of the contract: the oval tool's profile takes the
// first root whose real part lies in an interval. With a leading coefficient of
// exactly zero a solver falls back to the next lower degree and writes only the roots
// it finds, from out[0] on, leaving the other entries as the caller set them.
#pragma once

struct Complex {
  double re;
  double im;
};

Complex AddComplex(Complex z, Complex w);
Complex SubtractComplex(Complex z, Complex w);
double ComputeComplexModulus(Complex z);
// A square root with real part >= 0; its imaginary part is negative when im(z) <= 0,
// so sqrt(-4) = 0 - 2i.
Complex ComputeComplexSqrt(Complex z);
// Exactly -ComputeComplexSqrt(z).
Complex ComputeComplexSqrtNegated(Complex z);

// Root of b*x + c = 0 into out; 0 when b is 0.
void SolveLinear(double b, double c, double* out);
// Roots of a*x^2 + b*x + c: out[0] = h + sqrt(D)/2, out[1] = h - sqrt(D)/2 (or the
// conjugate pair, positive imaginary part first).
void SolveQuadratic(double a, double b, double c, Complex out[2]);
// Roots of a*x^3 + b*x^2 + c*x + d; with a != 0, out[0] is always real (and the
// largest of three real roots).
void SolveCubic(double a, double b, double c, double d, Complex out[3]);
// Roots of a*x^4 + ... + e (Ferrari), the candidate set with the smaller residual.
void SolveQuartic(double a, double b, double c, double d, double e, Complex out[4]);
