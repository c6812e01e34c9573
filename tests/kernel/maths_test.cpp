/*
 * Checks the vector helpers, integer rounding, complex square roots and polynomial solvers against
 * hand-worked values. Most of the tests walk a table of cases and call the kernel function
 * directly, with no fixture or global state. Solver roots are checked in two ways: by position
 * against a list, which pins their order and count, and by putting them back into the polynomial.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "kernel/root_solvers.h"
#include "kernel/vector_math.h"

namespace {

constexpr Complex kUntouched = {99.0, 99.0};
const double kSqrt3 = std::sqrt(3.0);

// Slots past the end of want must still hold kUntouched, so a solver that writes more roots than
// the equation has fails here.
void ExpectRoots(const Complex* got, const std::vector<Complex>& want, int size, const char* what) {
  for (int k = 0; k < size; ++k) {
    const Complex w = k < static_cast<int>(want.size()) ? want[k] : kUntouched;
    EXPECT_NEAR(got[k].re, w.re, 1e-9) << what << " root " << k + 1;
    EXPECT_NEAR(got[k].im, w.im, 1e-9) << what << " root " << k + 1;
  }
}

}  // namespace

TEST(VectorMath, Operations) {
  const double a[3] = {1, 2, 3}, b[3] = {4, -5, 6};
  double out[3];
  ComputeCrossProduct(a, b, out);
  EXPECT_EQ(out[0], 27);
  EXPECT_EQ(out[1], 6);
  EXPECT_EQ(out[2], -13);
  EXPECT_EQ(ComputeDotProduct(a, b), 12);
  double c[3] = {1, 2, 3};
  AddVectors(c, b, c);  // the output may be an input
  EXPECT_EQ(c[1], -3);
  // Undoes the addition in place: 2 + -5 = -3, then -3 - -5 = 2.
  SubtractVectors(c, b, c);
  EXPECT_EQ(c[1], 2);
  const double p[3] = {1, 1, 1}, q[3] = {4, 5, 1};
  EXPECT_EQ(ComputePointDistance(p, q), 5.0);
}

TEST(VectorMath, RoundToIntHalvesAwayFromZeroAndSaturates) {
  const struct { double x; int32_t want; } cases[] = {
      {0.0, 0},         {0.49, 0},         {0.5, 1},          {-0.5, -1},        {2.5, 3},
      {-2.5, -3},       {-2.49, -2},       {2147483646.6, 2147483647},           {2147483647.0, INT_MAX},
      {3e9, INT_MAX},   {1e300, INT_MAX},  {INFINITY, INT_MAX}, {-2147483648.0, INT_MIN},
      {-2147483648.4, INT_MIN},            {-5e9, INT_MIN},   {-INFINITY, INT_MIN}, {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.x), c.want) << c.x;
}

// The root's imaginary part is positive only when the input's is; for zero it is negative, so -4
// gives -2i and 4 gives 2 with -0.0.
TEST(Complex, SquareRootSignRule) {
  const struct { Complex z, want; } cases[] = {
      {{3, 4}, {2, 1}}, {{3, -4}, {2, -1}}, {{-4, 0}, {0, -2}}, {{4, 0}, {2, -0.0}}, {{0, 0}, {0, -0.0}},
  };
  for (const auto& c : cases) {
    const Complex s = ComputeComplexSqrt(c.z);
    EXPECT_EQ(s.re, c.want.re);
    EXPECT_EQ(s.im, c.want.im);
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit needs its own check.
    EXPECT_EQ(std::signbit(s.im), std::signbit(c.want.im)) << c.z.re << " " << c.z.im;
    const Complex n = ComputeComplexSqrtNegated(c.z);
    EXPECT_EQ(n.re, -s.re);
    EXPECT_EQ(n.im, -s.im);
  }
  // Starts at 7 to show that a zero first coefficient makes the solver write 0 rather than leave x
  // alone.
  double x = 7;
  SolveLinear(0, 3, &x);
  EXPECT_EQ(x, 0);
}

TEST(RootSolvers, RootsInTheirOrder) {
  struct Case {
    std::vector<double> coeffs;  // highest degree first; its size picks the solver
    std::vector<Complex> want;   // entries beyond it stay untouched
  };
  // The order within each list matters, and a double root is listed twice: x^3 - 3x + 2 gives -2,
  // 1, 1.
  const Case cases[] = {
      {{1, -3, 2}, {{2, 0}, {1, 0}}},
      {{1, 2, 5}, {{-1, 2}, {-1, -2}}},
      {{0, 2, 3}, {{-1.5, 0}}},
      {{1, -6, 11, -6}, {{3, 0}, {2, 0}, {1, 0}}},
      {{1, 0, 0, -8}, {{2, 0}, {-1, kSqrt3}, {-1, -kSqrt3}}},
      {{1, -1, -2, 0}, {{0, 0}, {2, 0}, {-1, 0}}},
      {{1, 0, 1, 0}, {{0, 0}, {0, 1}, {0, -1}}},
      {{1, 0, -3, 2}, {{-2, 0}, {1, 0}, {1, 0}}},
      {{1, 0, -3, -2}, {{2, 0}, {-1, 0}, {-1, 0}}},
      {{0, 1, -3, 2}, {{2, 0}, {1, 0}}},
      {{1, 0, 0, 0, -1}, {{0, -1}, {0, 1}, {1, 0}, {-1, 0}}},
      {{0, 1, -6, 11, -6}, {{3, 0}, {2, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    Complex out[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    const std::vector<double>& k = c.coeffs;
    // Taken from the list's size, not from the leading coefficient: {0, 2, 3} still goes to
    // SolveQuadratic, which must give -1.5 and leave the second slot alone.
    const int degree = static_cast<int>(k.size()) - 1;
    if (degree == 2) SolveQuadratic(k[0], k[1], k[2], out);
    if (degree == 3) SolveCubic(k[0], k[1], k[2], k[3], out);
    if (degree == 4) SolveQuartic(k[0], k[1], k[2], k[3], k[4], out);
    ExpectRoots(out, c.want, degree, ("degree " + std::to_string(degree) + " a=" + std::to_string(k[0]) +
                                      " b=" + std::to_string(k[1]))
                                         .c_str());
  }
}

TEST(RootSolvers, QuarticRootsSatisfyThePolynomial) {
  const double cases[][5] = {
      {1, -10, 35, -50, 24},  // (x-1)(x-2)(x-3)(x-4): the second candidate is closer
      {2, -3, -11, 3, 9},     // the first candidate is wrong, the second exact
      {1, 0, 0, 1, -1},       // neither exact: the first candidate is written back
      {1, 0, -5, 0, 4},       // x = +-1, +-2
      {1, 2, 3, 4, 5},        // no real root
  };
  for (const auto& k : cases) {
    Complex out[4];
    SolveQuartic(k[0], k[1], k[2], k[3], k[4], out);
    // Every slot is read, so the solver must fill all four, complex roots included.
    for (const Complex& z : out) {
      // p(z) by Horner in complex arithmetic
      double re = k[0], im = 0;
      for (int i = 1; i < 5; ++i) {
        // The coefficients are real, so k[i] joins the real part only; nre waits because the next
        // line still needs the old re. For the first case at x = 2, re runs 1, -8, 19, -12, 0.
        const double nre = re * z.re - im * z.im + k[i];
        im = re * z.im + im * z.re;
        re = nre;
      }
      EXPECT_NEAR(std::hypot(re, im), 0.0, 1e-6) << k[1] << " root " << z.re << " " << z.im;
    }
  }
}
