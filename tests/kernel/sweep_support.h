// The world of the sweep tests: moves handed to the sweep as the fast loop
// hands them, and a brute-force oracle that finds, for every node, the lowest
// envelope height over a densely sampled path of the same move.
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "cut_test_support.h"
#include "kernel/node_update.h"
#include "kernel/sweep_cutter.h"
#include "kernel/tool_envelope.h"

namespace sweeptest {

using namespace cuttest;
constexpr double kPi = std::numbers::pi;

// Tip position of the move at t in [0, 1].
struct PathPoint {
    double x, y, z;
};
using Path = std::function<PathPoint(double)>;

// A line move from a to b.
inline Path SetLine(int motion, const std::array<double, 3>& a, const std::array<double, 3>& b) {
    gNcBlock.motion = motion;
    for (int k = 0; k < 3; ++k) {
        gNcBlock.start[k] = a[k];
        gNcBlock.end[k] = b[k];
    }
    gPreviousToolPosition = a;
    gControlPoint = b;
    return [a, b](double t) {
        return PathPoint{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
    };
}

// An arc in the plane code's plane (17, 18, 19) about centre, starting at
// angle theta0 (measured from the plane's first axis toward its second) and
// turning by sweep, clockwise (motion 2) or counter-clockwise (motion 3).
inline Path SetArc(int planeCode, int motion, const std::array<double, 3>& centre, double r, double theta0,
                   double sweep) {
    gNcModal.plane = planeCode;
    gPlaneAxes = planeCode == 17 ? PlaneAxes{0, 1, 2} : planeCode == 18 ? PlaneAxes{2, 0, 1} : PlaneAxes{1, 2, 0};
    const PlaneAxes ax = gPlaneAxes;
    const double sense = motion == MOTION_CW_ARC ? -1 : 1;
    auto at = [=](double theta) {
        std::array<double, 3> q = centre;
        q[ax.first] += r * std::cos(theta);
        q[ax.second] += r * std::sin(theta);
        return q;
    };
    const auto s = at(theta0), e = at(theta0 + sense * sweep);
    NcBlock& b = gNcBlock;
    b.motion = motion;
    for (int k = 0; k < 3; ++k) {
        b.start[k] = s[k];
        b.end[k] = e[k];
        b.centre[k] = centre[k];
        b.startDirection[k] = (s[k] - centre[k]) / r;
        b.endDirection[k] = (e[k] - centre[k]) / r;
    }
    b.startRadius = b.endRadius = r;
    b.arcAngle = sweep;
    gPreviousToolPosition = s;
    gControlPoint = e;
    return [=](double t) {
        const auto q = at(theta0 + sense * sweep * t);
        return PathPoint{q[0], q[1], q[2]};
    };
}

inline int Sweep(int runMode = RUN_MODE_SKIP_CUT) {
    const StockGrid& g = gStockGrid;
    return SweepToolAlongMove(g.heights, g.paint, g.nx, g.ny, g.maxI, g.maxJ, g.pitch, runMode);
}

// The lowest envelope over the path for a node, and whether the move's start
// already reaches it as low (the previous move's part, which a sweep of a
// line or an XY arc leaves alone).
struct OracleValue {
    double z = std::numeric_limits<double>::infinity();
    bool startOwned = false;
    bool boundary = false;  // the path comes within a rounding of the footprint's edge only
};

class Oracle {
public:
    Oracle(Path path, double footprint) : path_(std::move(path)), footprint_(footprint) {
        PrepareToolShape(shape_);
        for (int s = 0; s <= kSamples; ++s) {
            const PathPoint q = path_(static_cast<double>(s) / kSamples);
            samples_.push_back(q);
            xLo_ = std::min(xLo_, q.x - footprint - 0.01);
            xHi_ = std::max(xHi_, q.x + footprint + 0.01);
            yLo_ = std::min(yLo_, q.y - footprint - 0.01);
            yHi_ = std::max(yHi_, q.y + footprint + 0.01);
        }
    }

    OracleValue At(double x, double y) {
        OracleValue v;
        if (x < xLo_ || x > xHi_ || y < yLo_ || y > yHi_) return v;
        // The first and the last of equal least samples: a closed path has
        // its least value at both ends.
        double best = kInf, bestT = 0, lastBestT = 0, nearest = kInf, nearestT = 0, lastNearestT = 0;
        for (int s = 0; s <= kSamples; ++s) {
            const double t = static_cast<double>(s) / kSamples;
            const double z = Height(samples_[s], x, y);
            if (z < kOutside && z <= best) {
                if (z < best) bestT = t;
                best = z;
                lastBestT = t;
            }
            const double d2 = Distance2(samples_[s], x, y);
            if (d2 <= nearest) {
                if (d2 < nearest) nearestT = t;
                nearest = d2;
                lastNearestT = t;
            }
        }
        auto distance2 = [&](double t) { return Distance2(path_(t), x, y); };
        const double dMin = std::sqrt(std::min(Refine(nearestT, distance2), Refine(lastNearestT, distance2)));
        v.boundary = dMin >= footprint_ - kEdge;
        auto height = [&](double t) { return Height(t, x, y); };
        double z = std::min({best, Refine(bestT, height), Refine(lastBestT, height), Refine(nearestT, height),
                             Refine(lastNearestT, height)});
        if (z >= kOutside) return v;
        v.z = z;
        v.startOwned = Height(0, x, y) <= v.z + 1e-7;
        return v;
    }

private:
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    static constexpr double kEdge = 1e-6;
    static constexpr double kOutside = 1e9;
    // Golden-section search for the least f within one sample of t.
    template <typename F>
    static double Refine(double t, F f) {
        double lo = std::max(0.0, t - 1.0 / kSamples), hi = std::min(1.0, t + 1.0 / kSamples);
        const double g = (std::sqrt(5.0) - 1) / 2;
        double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        double fa = f(a), fb = f(b);
        for (int k = 0; k < 60; ++k) {
            if (fa < fb) {
                hi = b;
                b = a;
                fb = fa;
                a = hi - g * (hi - lo);
                fa = f(a);
            } else {
                lo = a;
                a = b;
                fa = fb;
                b = lo + g * (hi - lo);
                fb = f(b);
            }
        }
        return std::min({f(t), fa, fb});
    }
    static double Distance2(const PathPoint& q, double x, double y) {
        return (q.x - x) * (q.x - x) + (q.y - y) * (q.y - y);
    }
    static constexpr int kSamples = 400;
    double Height(double t, double x, double y) { return Height(path_(t), x, y); }
    double Height(const PathPoint& q, double x, double y) {
        const double d2 = Distance2(q, x, y);
        // Outside the footprint a value that falls toward it, so that the
        // search finds a path that only just reaches the node.
        if (d2 > (footprint_ + kEdge) * (footprint_ + kEdge)) return kOutside + d2;
        return ToolEnvelopeHeightOf(shape_, q.z, q.z + shape_.p.cornerCentreHeight, std::sqrt(d2), d2);
    }
    Path path_;
    double footprint_;
    std::vector<PathPoint> samples_;
    double xLo_ = kInf, xHi_ = -kInf, yLo_ = kInf, yHi_ = -kInf;
    NodeRule shape_;
};

// Fills the stock with heights between top - depth and top (depth 0: flat).
inline void RoughenStock(std::mt19937& rng, double top, double depth) {
    std::uniform_real_distribution<double> u(0, depth);
    for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.heights[k] = static_cast<float>(top - u(rng));
}

// Compares the grid after a sweep with the oracle; returns the number of
// nodes that break the rule, reporting the first few. With startExempt the
// nodes the start reaches as low may also keep their height.
inline int CompareWithOracle(const std::vector<float>& before, Oracle& oracle, bool startExempt) {
    const StockGrid& g = gStockGrid;
    int bad = 0;
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const int idx = i + j * g.nx;
            const double h0 = before[idx], h = g.heights[idx];
            const OracleValue v = oracle.At(g.coords[i], g.coords[j]);
            const double expected = std::min(h0, v.z);
            bool ok;
            if (v.boundary)
                ok = h <= h0 && h >= expected - 1e-5;  // cut or not, never below
            else if (v.z >= h0 - 1e-4)
                ok = h <= h0 && h >= expected - 1e-5;  // at most a rounding's worth of cut
            else if (startExempt && v.startOwned && h == h0)
                ok = true;
            else
                ok = h >= expected - 1e-5 && h <= expected + 1e-4;
            if (!ok && ++bad <= 5)
                ADD_FAILURE() << "node " << i << "," << j << " height " << h << " was " << h0 << " oracle " << v.z
                              << (v.startOwned ? " (start)" : "");
        }
    return bad;
}

}  // namespace sweeptest
