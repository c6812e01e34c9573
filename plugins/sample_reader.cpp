// A reader module that delivers a short fixed program: a rapid, a line, a tool
// change to pot 5 and an arc. Built in several spellings for the host's tests.
#include "sample_entry.h"

namespace {

struct Record {
  int blockNumber;
  int motion;
  double end[3];
  double ijk[3];
  int plane;
  double feed;
  const char *text;
  int colourIndex;
};

const Record kProgram[] = {
    {10, 0, {0, 0, 10}, {0, 0, 0}, 17, 0, "G0 Z10", 0},
    {0, 1, {20, 0, -1}, {0, 0, 0}, 17, 500, "G1 X20 Z-1 F500", 1},
    {0, 1005, {0, 0, 0}, {0, 0, 0}, 17, 0, "T5 M6", 0},
    {40, 3, {20, 20, -1}, {0, 10, 0}, 17, 400, "G3 Y20 J10", 1},
};
constexpr int kRecords = static_cast<int>(sizeof kProgram / sizeof kProgram[0]);

int gNext = 0;
int gOpenCount = 0;
int gCloseCount = 0;
int gFreeCount = 0;

}  // namespace

PROBE_ENTRY(VKREADSUFFIX)(char *suffixes) { SampleCopy(suffixes, 10, ".snc;.sam"); }

ENTRY(VKREADINIT)(int *ok) {
#ifdef SAMPLE_REFUSE_INIT
  *ok = 0;
#else
  *ok = 1;
#endif
}

ENTRY(VKREADKIND)(int *english, char *name) {
  SampleCopy(name, 50, *english ? "Sample reader" : "サンプルリーダー");
}

ENTRY(VKREADPATHCOLOR)(int *count, unsigned int *colours) {
  colours[0] = 0x0000FF;
  colours[1] = 0x00FF00;
  *count = 2;
}

ENTRY(VKREADTOTALBLOCK)(const char *, int *total) { *total = kRecords; }

ENTRY(VKREADOPEN)(const char *) {
  gNext = 0;
  ++gOpenCount;
}

ENTRY(VKREADTOOL)(int *type, float *diameter, float *pairA, float *, float *, float *, float *,
                  float *, float *effectiveLength, char *name, float *shift, int *pen) {
  *type = 2;
  *diameter = 6.0f;
  pairA[0] = 0.0f;
  *effectiveLength = 20.0f;
  SampleCopy(name, 256, "SAMPLE FLAT 6");
  *shift = -0.0123f;
  *pen = 3;
}

ENTRY(VKREADSTARTPOINT)(double *point) {
  point[0] = 0.0;
  point[1] = 0.0;
  point[2] = 50.0;
}

#ifdef SAMPLE_DATA_PATH
// A broken variant: the path entry is a table, not a function.
extern "C" {
__attribute__((visibility("default"))) int SAMPLE_CAT(SAMPLE_PREFIX, VKREADPATH)[16] = {1};
}
#else
ENTRY(VKREADPATH)(int *blockNumber, int *motion, double *, double *end, double *ijk, int *plane,
                  double *feed, char *text, int *colourIndex, int *result) {
  if (gNext >= kRecords) {
    *result = 0;
    return;
  }
  const Record &r = kProgram[gNext++];
  *blockNumber = r.blockNumber;
  *motion = r.motion;
  for (int k = 0; k < 3; ++k) {
    end[k] = r.end[k];
    ijk[k] = r.ijk[k];
  }
  *plane = r.plane;
  *feed = r.feed;
  SampleCopy(text, 800, r.text);
  *colourIndex = r.colourIndex;
  *result = 1;
}
#endif

ENTRY(VKREADCLOSE)() { ++gCloseCount; }
ENTRY(VKREADFREE)() { ++gFreeCount; }

// Not part of the interface: lets a test see which entries the host called.
SAMPLE_EXPORT void SampleReaderCalls(int *opens, int *closes, int *frees) {
  *opens = gOpenCount;
  *closes = gCloseCount;
  *frees = gFreeCount;
}
