// nctrace: reads the definitions and an NC program and prints what the line
// source and the block interpreter make of it, one line per line read and one
// per move, with the modal values the line changed. A tool for tests and for
// debugging, not a feature of the system.
//
//   nctrace <settings.ini> <tools.ttl> <controller.ctl> <machine.mtl> <program.nc> [moves]
//
// The moves are the interpreted blocks as they are, before the block driver
// splits, compensates or transforms them. With "moves" the program runs
// through the block driver instead, and every move it hands out is printed
// after the transforms, as the run loops would cut it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "nc/block_driver.h"
#include "nc/block_interpreter.h"
#include "nc/block_transforms.h"
#include "nc/look_ahead_fetch.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_line_source.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"
#include "nc/pending_moves.h"
#include "platform/os/file_system.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/startup/command_line_requests.h"

namespace {

// The modal values whose changes are printed.
struct Snapshot {
  int plane, incremental, workOffset, lengthComp, compSide, cycle, spindle, level, scaling,
      rotation, mirror;
  double feed, lengthOffset, compRadius, origin[3];
};

// The braces fill Snapshot by position, so the order here must follow its members; two ints
// swapped would compile and be printed under the wrong names. The level comes from the reader and
// the origin from gWorkOrigin, the rest from the modal state.
Snapshot Take() {
  const NcModalState& m = gNcModal;
  return {m.plane,     m.incremental, m.workOffsetIndex, m.lengthComp,   m.compSide,
          m.cycleCode, m.spindle,     gNcReader.level,   m.scaling,      m.rotationMode,
          m.mirrorAny, m.modalFeed,   m.lengthOffset,    m.compRadius,
          {gWorkOrigin[0], gWorkOrigin[1], gWorkOrigin[2]}};
}

// Compares two snapshots field by field, gathers the differences in one string and prints it as
// one line, or nothing if they are equal.
void PrintChanges(const Snapshot& a, const Snapshot& b) {
  std::string out;
  char item[128];
  auto number = [&](const char* name, int before, int after) {
    if (before == after) return;
    std::snprintf(item, sizeof item, " %s %d->%d", name, before, after);
    out += item;
  };
  // The test is exact but the print has three decimals, so a change from 1.0001 to 1.0002 shows as
  // 1.000->1.000.
  auto real = [&](const char* name, double before, double after) {
    if (before == after) return;
    std::snprintf(item, sizeof item, " %s %.3f->%.3f", name, before, after);
    out += item;
  };
  number("plane", a.plane, b.plane);
  number("G91", a.incremental, b.incremental);
  number("offset", a.workOffset, b.workOffset);
  number("length", a.lengthComp, b.lengthComp);
  real("lengthOffset", a.lengthOffset, b.lengthOffset);
  number("comp", a.compSide, b.compSide);
  real("compRadius", a.compRadius, b.compRadius);
  number("cycle", a.cycle, b.cycle);
  number("spindle", a.spindle, b.spindle);
  number("level", a.level, b.level);
  number("scaling", a.scaling, b.scaling);
  number("rotation", a.rotation, b.rotation);
  number("mirror", a.mirror, b.mirror);
  real("feed", a.feed, b.feed);
  for (int i = 0; i < 3; ++i) {
    const char names[3][8] = {"originX", "originY", "originZ"};
    real(names[i], a.origin[i], b.origin[i]);
  }
  if (!out.empty()) std::printf("  changed%s\n", out.c_str());
}

// Clears what belongs to one line before the next is read, so that a line without a word does not
// show the last one's. mCode rests at -1 because 0 is a valid M code. The motion is left alone, as
// it holds from line to line.
void StartBlock() {
  NcBlock& b = gNcBlock;
  b.gCode = 0;
  b.mCode = -1;
  b.tWord = b.nWord = b.sWord = b.oWord = 0;
  b.arcAngle = b.arcLength = 0.0;
  gNcModal.cycleRepeat = 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: nctrace <settings.ini> <tools.ttl> <controller.ctl> <machine.mtl> <program.nc> "
               "[moves]\n");
  return 2;
}

// A rounding residue of a rotation prints as 0, not -0.
double Shown(double v) { return std::fabs(v) < 0.0005 ? 0.0 : v; }

// Prints one move with the block's points as they stand at the call. An arc adds its centre and
// angle. The curve's counts and length come from the shared gNurbs, not from b, so they fit only
// while b is the block last fetched.
void PrintMove(const NcBlock& b) {
  std::printf("move G%d start (%.3f, %.3f, %.3f) end (%.3f, %.3f, %.3f) feed %.3f", b.motion, Shown(b.start[0]),
              Shown(b.start[1]), Shown(b.start[2]), Shown(b.end[0]), Shown(b.end[1]), Shown(b.end[2]), b.feed);
  if (b.motion == MOTION_CW_ARC || b.motion == MOTION_CCW_ARC)
    std::printf(" centre (%.3f, %.3f, %.3f) angle %.6f", Shown(b.centre[0]), Shown(b.centre[1]),
                Shown(b.centre[2]), b.arcAngle);
  if (b.motion == MOTION_NURBS)
    std::printf(" nurbs %d points %d knots length %.3f", gNurbs.pointCount, gNurbs.knotCount,
                MeasureNurbsLength());
  std::printf(" block %d\n", gNcReader.blockNo);
}

// The moves the block driver hands out, one line each, as the run loops take
// them: skipped ones are not printed, tool changes are.
void TraceDriverMoves() {
  while (gNcReader.readState < NC_READ_END) {
    FetchNextNcBlock();
    NcBlock& b = gNcBlock;
    if (gNcReader.errorCode != 0) return;
    if (!gNcReader.programStarted || b.skip) continue;
    if (gController.preRead != 0 && IsBlockHeldByLookAhead()) continue;
    // The fetch that meets the end may still hand out a last move; without one the block holds
    // nothing new to print.
    if (gNcReader.readState == NC_READ_END && !b.moveGiven) continue;
    // The points are transformed before the vector is taken, so the vector belongs to the move as
    // printed.
    TransformBlockPoints();
    for (int a = 0; a < 3; ++a) b.moveVector[a] = b.end[a] - b.start[a];
    if (b.toolChange != 0) {
      std::printf("tool %d\n", b.toolChange);
      b.toolChange = 0;
    }
    // A full circle ends where it starts and has a zero vector, so the motion type is tested as
    // well.
    const bool moves = b.moveVector[0] != 0.0 || b.moveVector[1] != 0.0 || b.moveVector[2] != 0.0 ||
                       b.motion > MOTION_LINEAR;
    if (moves && b.gCode != 92) PrintMove(b);
    // The next block starts from here, so the point advances also for blocks that reach this line
    // without being printed, such as G92.
    for (int a = 0; a < 3; ++a) gControlPoint[a] = b.end[a];
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && !(argc == 7 && std::strcmp(argv[6], "moves") == 0)) return Usage();
  const bool driverMoves = argc == 7;
  gBatchMode = 1;
  gIniFileName = GetFullPath(argv[1]);
  ReadSettings();
  // The table paths are set after ReadSettings and before the three readers, so the files named on
  // the command line are the ones in place when the tables are read.
  gDefinitionFiles[DEF_FILE_TTL].path = GetFullPath(argv[2]);
  gDefinitionFiles[DEF_FILE_CTL].path = GetFullPath(argv[3]);
  gDefinitionFiles[DEF_FILE_MTL].path = GetFullPath(argv[4]);
  ReadToolTable();
  ReadControllerTable();
  ReadMachineTable();
  gNcFilePath = GetFullPath(argv[5]);

  gNcSubprograms.fileTime = 0;
  LoadNcFileIndex();
  ResetLookAheadGlobals();
  ResetPendingMovesGlobals();
  ResetInterpreterState();
  gNcReader.mainFile.reset(std::fopen(gNcFilePath.c_str(), "rb"));
  if (!gNcReader.mainFile) {
    std::fprintf(stderr, "nctrace: cannot open %s\n", gNcFilePath.c_str());
    return 1;
  }
  if (!gController.runTypeMemory) {
    const std::string path = gNcFilePath;
    // Keeps the final slash: /a/b/p.nc gives /a/b/. Without a slash find_last_of returns npos,
    // npos + 1 wraps to 0 and the folder is empty.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    std::snprintf(gNcReader.ncFolder, sizeof gNcReader.ncFolder, "%s", folder.c_str());
  }
  if (gController.runTypeMemory)
    std::printf("store %d sub-programs, main program %d bytes\n", gNcSubprograms.count,
                gNcSubprograms.mainProgramSize);

  if (driverMoves) TraceDriverMoves();
  while (!driverMoves && gNcReader.readState == NC_READ_ACTIVE) {
    StartBlock();
    // No line means one of three things: an error, the end of a sub-program with the reader still
    // active, so that reading goes on, or the end of the program, where the loop's condition stops
    // it.
    if (!ReadNextNcLine()) {
      if (gNcReader.errorCode != 0) break;
      if (gNcReader.readState == NC_READ_ACTIVE) std::printf("  end of sub-program, level %d\n", gNcReader.level);
      continue;
    }
    const int level = gNcReader.level;
    const int line = level > 0 ? gNcReader.levelLine[level] : gNcReader.lineNo;
    // A copy, so that dropping the newline leaves the reader's text whole for InterpretNcBlock.
    std::string text = gNcReader.lineText;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::printf("line %d level %d: %s\n", line, level, text.c_str());

    // State and start point are taken before the block is interpreted, so the comparison further
    // down shows what this line alone changed.
    const Snapshot before = Take();
    double start[3];
    for (int a = 0; a < 3; ++a) start[a] = gControlPoint[a];
    InterpretNcBlock(gNcReader.lineText);
    if (gNcReader.errorCode != 0) break;

    NcBlock& b = gNcBlock;
    const bool moved = b.words[0] != b.previousWords[0] || b.words[1] != b.previousWords[1] ||
                       b.words[2] != b.previousWords[2] || b.motion > MOTION_LINEAR;
    // The words of a G92 are coordinates to set, not a target, so end does not take them.
    if (b.gCode != 92)
      for (int a = 0; a < 3; ++a) b.end[a] = b.words[a];
    if (moved && b.gCode != 92) {
      std::printf("  move G%d start (%.3f, %.3f, %.3f) end (%.3f, %.3f, %.3f) feed %.3f", b.motion,
                  start[0], start[1], start[2], b.end[0], b.end[1], b.end[2], b.feed);
      if (b.motion == MOTION_CW_ARC || b.motion == MOTION_CCW_ARC)
        std::printf(" centre (%.3f, %.3f, %.3f) angle %.6f", b.arcCentre[0], b.arcCentre[1],
                    b.arcCentre[2], b.arcAngle);
      std::printf("\n");
    }
    if (b.toolChange != 0) {
      std::printf("  tool %d\n", b.toolChange);
      // StartBlock does not reset toolChange, so it is cleared here; else the next lines could
      // report the same tool again.
      b.toolChange = 0;
    }
    PrintChanges(before, Take());
    for (int a = 0; a < 3; ++a) gControlPoint[a] = b.end[a];
  }
  if (gNcReader.errorCode != 0) {
    std::printf("NC error %d (alarm %d) at line %d column %d\n", gNcReader.errorCode,
                100 + gNcReader.errorCode, gNcReader.lineNo, gNcReader.errorColumn);
    return 1;
  }
  std::printf("end: %d lines, %d blocks\n", gNcReader.lineNo, gNcReader.blockNo);
  FreeNurbsBuffers();
  FreeNcFileIndex();
  return 0;
}
