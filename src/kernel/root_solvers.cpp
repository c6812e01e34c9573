/*
 * Finds polynomial roots in closed form. Each solver divides by its leading coefficient, or hands
 * over to the next lower degree when that is zero. The quartic solves a resolvent cubic, builds up
 * to two candidate sets from its first root and keeps one by its residual, so it relies on that
 * root being real. Nothing is kept between calls.
 */
#include "kernel/root_solvers.h"

#include <cmath>

namespace {

// Used as an absolute threshold for the cubic's discriminant and the quartic's residual; it is not
// scaled to the coefficients.
constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kNinth = 1.0 / 9.0;
constexpr double kFiftyFourth = 1.0 / 54.0;
constexpr double kThird = 0.3333333333333333;
constexpr double kHalfSqrt3 = 0.8660254037844386;
constexpr double kThirdPi = 1.0471975511965976;

double RealCubeRoot(double x) {
  // std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken off
  // and put back: -8 gives -2.
  double r = std::pow(std::fabs(x), kThird);
  return x < 0.0 ? -r : r;
}

Complex Times4(Complex z) { return {4.0 * z.re, 4.0 * z.im}; }

// The four roots of one Ferrari candidate, shifted back by -B/4.
void FerrariSet(Complex m, Complex w1, Complex w2, double B, Complex out[4]) {
  const Complex minusM = {-m.re, -m.im};
  // Each entry is twice a root of the quartic without its cubic term, hence the halving below.
  const Complex raw[4] = {AddComplex(m, w1), SubtractComplex(m, w1), AddComplex(minusM, w2),
                          SubtractComplex(minusM, w2)};
  for (int k = 0; k < 4; ++k) out[k] = {raw[k].re * 0.5 - 0.25 * B, raw[k].im * 0.5};
}

// |p(x)| at the first exactly real root of the set; 0 when none is real.
double FerrariResidual(const Complex roots[4], double B, double C, double D, double E) {
  for (int k = 0; k < 4; ++k) {
    if (roots[k].im == 0.0) {
      const double x = roots[k].re;
      return std::fabs((((x + B) * x + C) * x + D) * x + E);
    }
  }
  // A set without a real root thus passes the threshold in SolveQuartic and is accepted at once.
  return 0.0;
}

}  // namespace

Complex AddComplex(Complex z, Complex w) { return {z.re + w.re, z.im + w.im}; }

Complex SubtractComplex(Complex z, Complex w) { return {z.re - w.re, z.im - w.im}; }

double ComputeComplexModulus(Complex z) { return std::sqrt(z.re * z.re + z.im * z.im); }

Complex ComputeComplexSqrt(Complex z) {
  const double m = ComputeComplexModulus(z);
  // For 3 + 4i the modulus is 5, which gives the parts 2 and 1.
  const double im = std::sqrt((m - z.re) * 0.5);
  return {std::sqrt((m + z.re) * 0.5), z.im > 0.0 ? im : -im};
}

Complex ComputeComplexSqrtNegated(Complex z) {
  const Complex s = ComputeComplexSqrt(z);
  return {-s.re, -s.im};
}

void SolveLinear(double b, double c, double* out) { *out = b == 0.0 ? 0.0 : -c / b; }

void SolveQuadratic(double a, double b, double c, Complex out[2]) {
  if (a == 0.0) {
    double x = 0.0;
    SolveLinear(b, c, &x);
    out[0] = {x, 0.0};
    return;
  }
  // For x^2 - 3x + 2, h is 1.5 and D is 1, so the roots come out as 2, then 1.
  const double h = -b / (2.0 * a);
  const double ba = b / a;
  const double D = ba * ba - 4.0 * (c / a);
  if (D >= 0.0) {
    const double s = std::sqrt(D) / 2.0;
    out[0] = {h + s, 0.0};
    out[1] = {h - s, 0.0};
  } else {
    const double s = std::sqrt(-D) / 2.0;
    out[0] = {h, s};
    out[1] = {h, -s};
  }
}

void SolveCubic(double a, double b, double c, double d, Complex out[3]) {
  if (a == 0.0) {
    SolveQuadratic(b, c, d, out);
    return;
  }
  const double B = b / a, C = c / a, D = d / a;
  // Zero is a root here, and the other two solve x^2 + B*x + C = 0.
  if (D == 0.0) {
    const double s = B * B - 4.0 * C;
    out[0] = {0.0, 0.0};
    if (s >= 0.0) {
      out[1] = {(-B + std::sqrt(s)) / 2.0, 0.0};
      out[2] = {(-B - std::sqrt(s)) / 2.0, 0.0};
    } else {
      out[1] = {-B / 2.0, std::sqrt(-s) / 2.0};
      out[2] = {-B / 2.0, -std::sqrt(-s) / 2.0};
    }
    return;
  }
  const double Q = (3.0 * C - B * B) * kNinth;
  const double R = (9.0 * B * C - 27.0 * D - 2.0 * B * B * B) * kFiftyFourth;
  const double delta = Q * Q * Q + R * R;
  const double shift = B * kThird;
  // A discriminant this close to zero is taken as a repeated root, so all three results are real.
  if (std::fabs(delta) <= kEpsilon) {
    const double S = RealCubeRoot(R);
    out[0] = {2.0 * S - shift, 0.0};
    out[1] = {-S - shift, 0.0};
    out[2] = {-S - shift, 0.0};
  } else if (delta > kEpsilon) {
    const double S = RealCubeRoot(R + std::sqrt(delta));
    const double T = RealCubeRoot(R - std::sqrt(delta));
    const double re = -(S + T) / 2.0 - shift;
    const double im = kHalfSqrt3 * (S - T);
    out[0] = {S + T - shift, 0.0};
    out[1] = {re, im};
    out[2] = {re, -im};
  } else {
    // A negative delta means Q < 0 and R^2 < -Q^3, which keeps the root real and the acos argument
    // within range. For x^3 - 6x^2 + 11x - 6, Q is -1/3, R is 0 and shift is -2, giving 3, 2 and 1
    // up to rounding.
    const double theta = std::acos(R / std::sqrt(-(Q * Q * Q)));
    const double k = 2.0 * std::sqrt(-Q);
    out[0] = {k * std::cos(theta * kThird) - shift, 0.0};
    out[1] = {-k * std::cos(theta * kThird + kThirdPi) - shift, 0.0};
    out[2] = {-k * std::cos(theta * kThird - kThirdPi) - shift, 0.0};
  }
}

void SolveQuartic(double a, double b, double c, double d, double e, Complex out[4]) {
  if (a == 0.0) {
    SolveCubic(b, c, d, e, out);
    return;
  }
  const double B = b / a, C = c / a, D = d / a, E = e / a;
  const double B2 = B * B;
  // Substituting x = y - B/4 removes the cubic term and leaves y^4 + p*y^2 + q*y + r.
  const double p = C - 3.0 * B2 / 8.0;
  const double q = B2 * B / 8.0 - B * C / 2.0 + D;
  const double r = E - B * D / 4.0 + B2 * C / 16.0 - 3.0 * B2 * B2 / 256.0;

  Complex resolvent[3] = {};
  SolveCubic(1.0, -p / 2.0, -r, (4.0 * p * r - q * q) / 8.0, resolvent);
  // The leading coefficient passed is 1, so the cubic always fills out[0] with a real root.
  const Complex z = {resolvent[0].re, 0.0};
  const Complex P = {2.0 * z.re - p, 0.0};
  const Complex N = {z.re * z.re - r, 0.0};
  const Complex n = ComputeComplexSqrt(N);
  const Complex w1 = ComputeComplexSqrt(SubtractComplex(P, Times4(AddComplex(z, n))));
  const Complex w2 = ComputeComplexSqrt(SubtractComplex(P, Times4(SubtractComplex(z, n))));

  Complex first[4];
  FerrariSet(ComputeComplexSqrt(P), w1, w2, B, first);
  const double firstResidual = FerrariResidual(first, B, C, D, E);
  if (firstResidual <= kEpsilon) {
    for (int k = 0; k < 4; ++k) out[k] = first[k];
    return;
  }
  Complex second[4];
  // Negating the root of P swaps which of w1 and w2 goes with which sign, the other possible
  // pairing.
  FerrariSet(ComputeComplexSqrtNegated(P), w1, w2, B, second);
  const double secondResidual = FerrariResidual(second, B, C, D, E);
  // If neither set meets the threshold the smaller residual wins, and a tie keeps the first set.
  const Complex* best = (secondResidual <= kEpsilon || secondResidual < firstResidual) ? second : first;
  for (int k = 0; k < 4; ++k) out[k] = best[k];
}
