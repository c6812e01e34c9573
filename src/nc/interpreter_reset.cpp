// The reset that every run and every check pass starts with.
#include "definitions/control_point.h"
#include "definitions/controller_table.h"
#include "definitions/plugin_tables.h"
#include "definitions/plugin_tool_records.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "nc/alarms.h"
#include "nc/block_driver.h"
#include "nc/display_services.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_state.h"
#include "nc/reading_warnings.h"

namespace {

// Pot 0 holds a tool a plug-in or the NC data defined for one run; a tool the
// NC-communication plug-in took from the whole file stays for every run of it.
void ForgetRunTool() {
  if (gNcComToolState.fileToolDefined) return;
  ToolTable& t = gToolTable;
  // Pot 0 is only marked as empty and the pot count stays, so the other pots keep their places.
  // The guard covers a table without pots, where index 0 does not exist.
  if (t.potCount > 0 && !t.tools.empty()) {
    t.tools[0].type = -1;
    t.pens[0] = -1;
    t.shifts[0] = kNoShiftMarker;
    t.arbors[0].defined = 0;
    t.lengths[0].kind = LENGTH_KIND_NONE;
  }
  gCurrentTool.temporary = 0;
}

}  // namespace

// Writes the starting values straight into the shared block, modal and reader records and always
// returns 0. Settings that depend on the controller are copied from gController, so that table has
// to be filled before the call.
int ResetInterpreterState() {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  NcReaderState& r = gNcReader;

  // SetPlaneAxes takes no argument, so the plane has to be in place before it is called.
  m.plane = m.initialPlane;
  SetPlaneAxes();

  gNcComToolState.toolStatus = 0;
  gNcComToolState.lengthStatus = 0;
  gNcComToolState.arborStatus = 0;

  for (int a = 0; a < 3; ++a) {
    m.mirror[a] = 0;
    m.mirrorCentre[a] = 0.0;
    m.refIntermediate[a] = 0.0;
  }
  m.mirrorAny = 0;
  m.scaleUniform = 0;
  m.scaling = 0;
  m.rotationLevels = 0;
  m.rotationMode = 0;
  for (int level = 0; level < NC_ROTATION_LEVELS; ++level) {
    m.rotationAxisCode[level] = 0;
    m.rotationAngle[level] = 0.0;
    for (double& c : m.rotationCentre[level]) c = 0.0;
  }

  m.spindle = 0;
  m.refReturn = 0;
  m.refPointIndex = 0;
  b.motion = MOTION_RAPID;
  m.dwellBlock = 0;
  m.axisWordGiven = 0;
  m.ospG71 = 0;
  m.ospNcyl = 0;
  m.ijkGiven = 0;
  m.cornerArc = 0;
  m.lengthCancelState = 0;
  m.g53Block = 0;
  m.g52Block = 0;
  b.toolChange = 0;
  m.rigidTap = 0;
  r.errorCode = NC_ERROR_NONE;
  m.compSide = 0;
  m.lengthComp = 0;
  m.g10Pending = 0;
  m.ospCoordMode = 0;
  m.incremental = 0;
  r.readState = NC_READ_ACTIVE;
  r.lineNo = 0;
  r.blockNo = 0;
  r.shownLineNo = 0;
  m.returnToInitial = gController.returnLevel;
  ForgetPickedLine();

  m.modalFeed = 0.0;
  b.feed = 0.0;
  m.compRadius = 0.0;
  m.lengthOffset = 0.0;
  for (auto& shift : m.localShift)
    for (double& v : shift) v = 0.0;
  for (double& v : m.g92Shift) v = 0.0;
  m.g92Seen = 0;

  SelectDefaultWorkOrigin();

  ForgetRunTool();

  r.decimalStyle = gController.decimalPoint;
  m.lastCycleCode = 80;
  m.cycleCode = 80;

  ClearRunAlarmState();
  ClearReadingWarnings();
  ClearPendingMoves();
  ClearLookAheadForRun();

  // The condition is the whole "or": a blank eorChar or a reader plug-in (index 0 or higher) gives
  // 1, while '%' with index -1 gives 0.
  r.programStarted = gController.eorChar == ' ' || gReaderPluginIndex >= 0 ? 1 : 0;
  r.startLineNo = r.linesAfterStart = 0;

  // Every position record starts at the control point, so a first block without axis words has
  // equal start and end. This loop stays after SelectDefaultWorkOrigin, because runStartOrigin
  // copies the gWorkOrigin in force by then.
  for (int a = 0; a < 3; ++a) {
    gPreviousToolPosition[a] = gControlPoint[a];
    m.firstG92Point[a] = gControlPoint[a];
    b.end[a] = gControlPoint[a];
    b.words[a] = gControlPoint[a];
    m.lastPosition[a] = gControlPoint[a];
    m.runStartOrigin[a] = gWorkOrigin[a];
  }
  return 0;
}
