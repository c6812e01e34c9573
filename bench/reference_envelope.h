// The yardstick of the cutting benchmarks: the plainest height-map loop that
// does the same geometric work as the engines on a finishing path, a ball's
// lower envelope min-updated into every node under it at every feed point,
// on one thread, left to the compiler to vectorise. The program never uses
// it; the benchmarks divide the engines' times by its time, measured in the
// same run, so the distance to the machine's limit shows on any machine.
#pragma once
#include <string>
#include <vector>

struct FeedPoint {
  double x, y, z;  // tool tip, program coordinates
};

// The end points of the G1 moves of a plain G0/G1 program (modal G code,
// absolute X, Y, Z words); the rapids are left out.
std::vector<FeedPoint> ReadFeedPoints(const std::string& path);

// Lowers heights (nx by ny nodes, node (i, j) at origin + (i, j) * pitch) to
// the lower envelope of a ball of the radius whose tip stands at each point.
void CutBallEnvelope(float* heights, int nx, int ny, double originX, double originY, double pitch,
                     double radius, const std::vector<FeedPoint>& points);

// The same on `threads` threads, the grid's rows split into as many bands of
// consecutive rows, each thread going over every point for its own rows (the
// heights are the same: each node takes the least of its envelopes).
void CutBallEnvelopeInBands(float* heights, int nx, int ny, double originX, double originY, double pitch,
                            double radius, const std::vector<FeedPoint>& points, int threads);
