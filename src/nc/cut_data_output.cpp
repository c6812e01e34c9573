// The cut-monitoring data: one record per cutting step, as a text line or as a
// binary record that carries only the fields changed since the last one.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "definitions/control_point.h"
#include "definitions/controller_table.h"
#include "definitions/reader_values.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/cut_results.h"
#include "nc/nc_state.h"
#include "nc/opt_nc_writer.h"
#include "platform/os/c_locale_numbers.h"

namespace {

// Settings 1 and 2 give text and 3 or above gives binary; WriteCutDataStartPosition writes nothing
// at 0 or below.
bool BinaryCutData() { return gOptimizeSettings.cutData >= 3; }

// Both formats write through here. With no stream open the bytes are dropped silently.
void PutBytes(const void* data, size_t size) {
  std::FILE* f = gCutDataFile.Stream();
  if (!f) return;
  // A stream keeps its error state, so ferror also catches a failure left by an earlier write
  // whose own count looked complete.
  if (std::fwrite(data, 1, size, f) != size || std::ferror(f)) FailOptNcOutputs(gOptNcWriter.cutDataPath, errno);
}

// A figure of the binary records: no infinity or NaN, whatever the step.
float FiniteFloat(double v) {
  // NaN has to go first: its comparisons are all false, so clamp would hand it back unchanged. An
  // infinity is caught by the clamp and becomes plus or minus FLT_MAX.
  if (std::isnan(v)) return 0.0f;
  return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// Little-endian whatever the host: the file is read on other machines.
template <typename T>
void PutLittleEndian(T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) {
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  }
  PutBytes(bytes, sizeof(T));
}

void PutText(const std::string& text) { PutBytes(text.data(), text.size()); }

int32_t ProgrammedFeed() { return TruncateToInt(gNcBlock.feed); }

CutDataRecord BuildRecord() {
  CutDataRecord r;
  // The field has 16 bits, so tool 40000 is stored as 32767 instead of wrapping to a negative
  // number.
  r.tool = static_cast<int16_t>(std::clamp(gCurrentToolNo, -32768, 32767));
  r.line = gNcReader.blockNo;
  r.motion = static_cast<uint8_t>(gNcBlock.motion);
  r.x = FiniteFloat(gControlPoint[0]);
  r.y = FiniteFloat(gControlPoint[1]);
  r.z = FiniteFloat(gControlPoint[2]);
  r.feed = ProgrammedFeed();
  const int summary = gCutResult.cutDirectionSummary;
  // A summary outside 0 to 3 is stored as -1, the case for which the text record prints (N).
  r.criterion = static_cast<int8_t>(summary >= 0 && summary <= 3 ? summary : -1);
  // The record does not say which of the two quantities it holds, so whoever reads the file has to
  // know the vValue setting.
  r.removal = FiniteFloat(gOptimizeSettings.vValue == 1 ? gMomentPerLength : gVolumePerLength);
  r.feedUsed = gOptNcWriter.feedUsed;
  return r;
}

// The comparison is exact and uses the stored values, so a move too small to alter the stored
// coordinate sets no bit. FiniteFloat keeps NaN out; a NaN would differ from itself and mark its
// field as changed at every step.
uint16_t ChangeMask(const CutDataRecord& a, const CutDataRecord& b) {
  uint16_t mask = 0;
  if (a.tool != b.tool) mask |= CUT_MASK_TOOL;
  if (a.line != b.line) mask |= CUT_MASK_LINE;
  if (a.motion != b.motion) mask |= CUT_MASK_G;
  if (a.x != b.x) mask |= CUT_MASK_X;
  if (a.y != b.y) mask |= CUT_MASK_Y;
  if (a.z != b.z) mask |= CUT_MASK_Z;
  if (a.feed != b.feed) mask |= CUT_MASK_F;
  if (a.criterion != b.criterion) mask |= CUT_MASK_CRITERION;
  if (a.removal != b.removal) mask |= CUT_MASK_REMOVAL;
  if (a.feedUsed != b.feedUsed) mask |= CUT_MASK_FEED_USED;
  return mask;
}

void WriteBinaryRecord() {
  OptNcWriter& w = gOptNcWriter;
  // The start position goes out once, just before the first record, because the later records give
  // only changes from it. It must be written before previousRecord is replaced at the end of this
  // method.
  if (w.binaryHeaderPending) {
    PutLittleEndian(w.previousRecord.x);
    PutLittleEndian(w.previousRecord.y);
    PutLittleEndian(w.previousRecord.z);
    w.binaryHeaderPending = 0;
  }
  const CutDataRecord r = BuildRecord();
  w.currentRecord = r;
  const uint16_t mask = ChangeMask(r, w.previousRecord);
  // The mask goes low byte first, then the marked fields in the fixed order below, which a reader
  // must follow. A step that changes only X and Z writes the mask, x and z; a step that changes
  // nothing still writes its two zero mask bytes.
  PutLittleEndian(static_cast<uint8_t>(mask & 0xFF));
  PutLittleEndian(static_cast<uint8_t>(mask >> 8));
  if (mask & CUT_MASK_TOOL) PutLittleEndian(r.tool);
  if (mask & CUT_MASK_LINE) PutLittleEndian(r.line);
  if (mask & CUT_MASK_G) PutLittleEndian(r.motion);
  if (mask & CUT_MASK_X) PutLittleEndian(r.x);
  if (mask & CUT_MASK_Y) PutLittleEndian(r.y);
  if (mask & CUT_MASK_Z) PutLittleEndian(r.z);
  if (mask & CUT_MASK_F) PutLittleEndian(r.feed);
  if (mask & CUT_MASK_CRITERION) PutLittleEndian(r.criterion);
  if (mask & CUT_MASK_REMOVAL) PutLittleEndian(r.removal);
  if (mask & CUT_MASK_FEED_USED) PutLittleEndian(r.feedUsed);
  w.previousRecord = r;
}

// Block 12, index 3, motion 1 at (10, 0, -5) starts as N12(0003)G01X10.000000Y0.000000Z-5.000000.
void WriteTextRecord(int index) {
  const double* p = gControlPoint.data();
  std::string line = gNcBlock.motion == MOTION_NURBS
                         ? CFormatString("N%d(%04d)NURBSX%fY%fZ%f", gNcReader.blockNo, index, p[0], p[1], p[2])
                         : CFormatString("N%d(%04d)G%02dX%fY%fZ%f", gNcReader.blockNo, index, gNcBlock.motion,
                                         p[0], p[1], p[2]);
  static const char kLetters[4] = {'A', 'V', 'U', 'D'};
  const int summary = gCutResult.cutDirectionSummary;
  // The range test also guards the index into kLetters: summary 2 picks U, and a value outside 0
  // to 3 ends the line with (N), without feeds.
  if (summary >= 0 && summary <= 3) {
    line += CFormatString("F%d(%c%fF%d)\n", ProgrammedFeed(), kLetters[summary], gVolumePerLength,
                          gOptNcWriter.feedUsed);
  } else {
    line += "(N)\n";
  }
  PutText(line);
}

}  // namespace

// The index appears only in text lines; a binary record has no field for it.
void WriteCutDataRecord(int kind, int index) {
  (void)kind;
  if (!gCutDataFile) return;
  if (BinaryCutData()) WriteBinaryRecord();
  else WriteTextRecord(index);
}

void WriteCutDataStartPosition(const double* words) {
  if (gOptimizeSettings.cutData <= 0) return;
  if (BinaryCutData()) {
    // Nothing is written yet: the values wait in previousRecord for the pending header, and the
    // first record is compared with them. The call therefore has to come before the first record.
    CutDataRecord& r = gOptNcWriter.previousRecord;
    r.x = FiniteFloat(words[0]);
    r.y = FiniteFloat(words[1]);
    r.z = FiniteFloat(words[2]);
    return;
  }
  PutText(CFormatString("G92X%fY%fZ%f\n", words[0] * OptNcXFactor(), words[1], words[2]));
}

void WriteCutDataToolChange(int pot) {
  // Binary data gets no line of its own here; a new tool shows up as a changed tool field in a
  // following record.
  if (gOptimizeSettings.cutData == 1 || gOptimizeSettings.cutData == 2) PutText(CFormatString("T%02d\n", pot));
}
