// What the cutters know of the move being cut, of the run and of the view.
// The run fills these two records as each cut or query begins, through the
// service it installs (kernel/cut_services.h): the interpreter's block and
// reader state into gCutMove, the run's flags and positions and the view's pick
// and lattice, and the settings, controller and tool table values the cutters
// read, into gCutContext. So the kernel reads nothing of the folders above it.
#pragma once
#include <cstdint>

// The motions the cutters tell apart, numbered as the G codes that ask for them.
enum CutMotion : int {
    CUT_MOTION_RAPID = 0,
    CUT_MOTION_LINEAR = 1,
    CUT_MOTION_CW_ARC = 2,
    CUT_MOTION_CCW_ARC = 3,
};

// The block being cut.
struct CutMove {
    int motion = CUT_MOTION_RAPID;
    double feed = 0;
    int plane = 17;                            // signed plane code +-17, +-18, +-19
    int planeFirst = 0, planeSecond = 1, planeNormal = 2;  // the working plane's axes
    double start[3] = {}, end[3] = {}, centre[3] = {};     // program frame; the centre of an arc
    double startDirection[3] = {}, endDirection[3] = {};   // unit vectors centre -> start, end
    double startRadius = 0, endRadius = 0, arcAngle = 0;
    int32_t cutLineNumber = 0;  // the NC number the nodes it cuts are given
};

// Screen point of a grid point, as the view projects the stock.
using ProjectNodeFn = void (*)(double x, double y, double z, int16_t* sx, int16_t* sy);

// The run and the view.
struct CutContext {
    int batchMode = 0;      // unattended: nothing is drawn or watched
    int fastEngine = 0;     // the fast run loop: plain pen codes, no clearance test
    int optimisingRun = 0;  // the optimised-NC output run
    int runMode = 0;        // the run's RunMode, for the queries that stand still in the path-only modes
    double workOrigin[3] = {};
    double toolPointOnStock[3] = {};      // the control point less the stock origin in X and Y
    double controlPoint[3] = {};          // the commanded tool position
    double previousToolPosition[3] = {};  // the one before the current step
    int watchedNode = -1;                 // the node the user watches for its cut, -1 none
    float watchedHeight = 0;
    int heightTest = 1;   // 1: only a cut that starts at watchedHeight counts
    int latticeStep = 1;  // the display lattice's decimation, at least 1
    ProjectNodeFn projectNode = nullptr;  // null: nodes are not reprojected

    // The settings, the controller's and the tool table's values the cutters
    // read, as they stand when the cut begins.
    int arborLevel = 3;             // ARBOR CHECK, an ArborCheckLevel
    int heightCheck = 0;            // the flute length check, a ToolCheckLevel
    int chipWidthCheck = 0;         // the chip width check, a ToolCheckLevel
    int interferenceLevel = 1;      // rapid interference: 1 and 2 mark nodes a rapid cuts
    double rapidFeedrate = 999999999.0;  // a feed at or above it counts as rapid
    int rapidClearanceTest = 0;     // rapids are tested against the tool's clearance
    double movingPitch = 0;         // PITCH(MOVE), 0: the grid pitch
    int gridColumnAxis = 0, gridRowAxis = 1, gridHeightAxis = 2;  // machine axes along the grid
    int radiusOffsetMarks = 0;      // nodes cut after a radius offset alarm are marked
    int toolNo = 0;                 // the pot in the spindle
    int toolVolumeLimits = 0;       // its tool has cutting limits: the volume is wanted
    int torqueOutput = 0;           // the optimisation's V value asks for the moment too
    // And those the tool selection reads.
    int toolClearanceMode = 0;      // a ClearanceMode
    double toolClearance = 0;
    int arborClearanceMode = 0;     // a ClearanceMode
    double arborClearance = 0;
    int lengthType = 1;             // LENGTH TYPE: 3 and 4 keep the shank radii ungrown
    int machineAttachments = 0;     // the machine's head takes attachments
    // And the pools: threadnc and threadno.
    int cutBands = 0;               // the cutting pool's bands (the run thread's among them)
    int offsetBands = 0;            // the stock-offset pool's
};

extern CutMove gCutMove;
extern CutContext gCutContext;

void ResetCutContextGlobals();
