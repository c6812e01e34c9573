// The NC interpreter's state: the current block (gNcBlock), what stays in force
// from block to block (gNcModal), the line source (gNcReader), the working plane
// (gPlaneAxes) and the work origin in force (gWorkOrigin).
//
// Coordinates are doubles in millimetres in program coordinates, relative to
// gWorkOrigin. Per-axis arrays are indexed 0 X, 1 Y, 2 Z.
#pragma once
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "definitions/offset_memory.h"
#include "nc/motion.h"  // the motion codes of gNcBlock.motion

// Read states of gNcReader.readState; run loops stop at NC_READ_END or above.
enum : int32_t {
  NC_READ_ACTIVE = 0,
  NC_READ_DRAINING = 1,  // input ended (or M02/M30 in memory mode), pending moves remain
  NC_READ_END = 2,
};

// NC error codes of gNcReader.errorCode; the alarm number is 100 + code.
enum : int32_t {
  NC_ERROR_NONE = 0,
  NC_ERROR_IJK = 1,                   // start and end radius differ by R-TOLERANCE or more
  NC_ERROR_ZERO_FEED = 2,             // feed move with feed 0 under CHECK F0
  NC_ERROR_NO_START_CODE = 3,         // the EOR start character never appeared
  NC_ERROR_INVALID_CHARACTER = 4,     // a character outside CHECK CHAR
  NC_ERROR_DOUBLE_DECIMAL_POINT = 5,  // two decimal points in one word
  NC_ERROR_REVERSE_ARC = 6,           // offset arc reverses under radius compensation
  NC_ERROR_TABLE_LIMIT = 7,           // a block asks for more moves, points or knots than fit
  NC_ERROR_NURBS_DEFINITION = 8,      // a NURBS with fewer control points than its order
  NC_ERROR_INVALID_WORD = 9,          // an address followed by no number the dialect reads
  NC_ERROR_SUBPROGRAM_NOT_FOUND = 10, // a called sub-program is neither stored nor a file
  NC_ERROR_INCH_UNITS = 11,           // G20: inch programs cannot be run
  NC_ERROR_NURBS_KNOTS = 12,          // a NURBS whose knots fall somewhere
  NC_ERROR_OFFSET_RANGE = 13,         // a tool offset beyond the float range of the memories
  NC_ERROR_POSITION_RANGE = 14,       // a tool tip beyond the float range of the grid's heights, or any
                                      // point beyond double range in machine coordinates
  NC_ERROR_FEED_PER_REVOLUTION = 15,  // G95: feeds per revolution cannot be run
  NC_ERROR_CORNER_WORD = 16,          // ",R" or ",C": corner rounding and chamfers are not made
  NC_ERROR_SUBPROGRAM_REFUSED = 17,   // a called sub-program lies above the NC folder or is no regular file
  NC_ERROR_UNSUPPORTED_G_CODE = 18,   // a G code the interpreter does not read and must not pass over
};

// gCode of a decimal G code the interpreter does not know (G90.1): no code.
constexpr int32_t NC_UNKNOWN_G_CODE = -1;

// Check modes of gNcReader.checkMode.
enum : int32_t {
  CHECK_MODE_NONE = 0,     // a simulation run
  CHECK_MODE_DATA = 1,     // "Check Data"
  CHECK_MODE_MIN_MAX = 2,  // "Check Min-Max"
};

// Decimal-point states of gNcReader.decimalStyle (the DECIMAL POINT codes of the
// controller: NO 0, YES 1, any other word 2, NORMAL 3).
enum : int32_t {
  DECIMAL_STYLE_NO = 0,
  DECIMAL_STYLE_LAST_INTEGER = 1,  // the last coordinate word had no decimal point
  DECIMAL_STYLE_LAST_DECIMAL = 2,  // the last coordinate word had one
  DECIMAL_STYLE_NORMAL = 3,        // numbers without a point are millimetres; stays 3
};

// Sizes that NC text, sub-program names and the work-offset indices are held to.
// A line arrives in pieces of at most NC_LINE_PIECE_MAX characters; the buffer
// also holds the line feed a piece may need and what text replacements add.
constexpr int NC_LINE_PIECE_MAX = 255;
constexpr int NC_LINE_CAPACITY = 1024;
constexpr int NC_MAX_LEVEL = 4;               // sub-program nesting 0 (main) .. 4
constexpr int NC_LEVEL_COUNT = NC_MAX_LEVEL + 1;
constexpr int NC_SUBPROGRAM_NAME_CAPACITY = 32;  // 31 characters and the zero
constexpr int NC_FOLDER_CAPACITY = PATH_MAX;  // a folder of the system's longest path
constexpr int NC_SUBPROGRAM_PATH_CAPACITY = NC_FOLDER_CAPACITY + NC_SUBPROGRAM_NAME_CAPACITY;
constexpr int NC_WORK_INDEX_COUNT = WORK_OFFSET_COUNT;  // work-offset indices 0..200
constexpr int NC_ROTATION_LEVELS = 2;

// Closes an NC file when its handle is dropped.
struct NcFileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using NcFileHandle = std::unique_ptr<std::FILE, NcFileCloser>;

// The records hold their program-start values when default-constructed
// (fields not given a value start at 0).

// The current block and the move it commands.
struct NcBlock {
  int32_t motion;            // MOTION_*; modal
  double start[3];           // start of the move (block driver; a G92 block: the G92 point)
  double end[3];             // end of the move; re-expressed when the work origin changes
  double centre[3];          // arc centre as the cutting kernel takes it (after transforms)
  double previousWords[3];   // words before this block
  double words[3];           // positions after this block, absolute program coordinates; modal
  double arcCentre[3];       // arc centre in program coordinates
  double moveVector[3];      // end - start, set by the run loops
  double startDirection[3];  // unit vector centre -> start in the working plane
  double endDirection[3];    // unit vector centre -> end
  double arcNormal[3];       // unit normal of the working plane
  double frameVector[3];     // arcNormal x startDirection, kept up by the rotation
  double startRadius;        // holds the R word until the centre is computed
  double endRadius;
  double helixLift;          // words - previousWords along the normal axis
  double feed;
  double arcAngle;           // 0 < angle <= 2 pi; 0 when the arc degenerates
  double arcLength;
  double arcCross;           // z of startDirection x endDirection in the plane
  int32_t gCode;             // last G word; G50.1 501, G51.1 511
  int32_t mCode = -1;        // last M word, -1 none
  int32_t tWord;
  int32_t toolChange;        // pot asked for, 0 when no change is pending
  int32_t nWord, sWord, oWord;
  int32_t skip;              // the optional block skip drops the block
  int32_t replayed;          // the block comes out of the look-ahead queue
  int32_t moveGiven;         // a block has supplied a position
  int64_t lineSerial;        // the interpretation of a line the move comes from, counted
                             // over the process (held back and replayed moves keep it)
};

// Everything that stays in force from block to block.
struct NcModalState {
  int32_t plane = 17;    // signed plane code +-17, +-18, +-19 (see SetPlaneAxes)
  int32_t initialPlane = 17;  // INITIAL PLANE of the controller: 17, 18 or 19
  int32_t compSide;      // 0 G40, +1 G41, -1 G42 (negated when plane < 0)
  double compRadius;     // compSide x (D value + D wear)
  int32_t dNumber;       // 0..999
  int32_t lengthComp;    // 1 G43, -1 G44, 0 off
  double lengthOffset;   // lengthComp x (H value + H wear)
  double lastLengthOffset;
  int32_t hNumber;       // 0..999
  int32_t lengthCancelState;
  int32_t cycleCode = 80;     // 73, 74, 76, 81..89; 80 none
  int32_t lastCycleCode = 80;  // HEIDENHAIN: last G70..G89 read
  int32_t cycleIncremental;
  int32_t cycleRepeat = 1;
  double cycleBottom;
  double cycleInitialLevel;
  double cycleR;
  double cycleQ;
  double cycleP;          // seconds
  double cycleP1, cycleP2, cycleP3;
  double cycleDwell;
  double cycleFeed;
  double ospReturnLevel;
  int32_t ospG71;
  int32_t ospNcyl;
  int32_t returnToInitial = 1;  // G98 1, G99 0; OSP M52 1, M53 2, M54 0
  int32_t incremental;      // 0 G90, 1 G91
  double lastPosition[3];   // base of incremental words
  double modalFeed;
  int32_t fNumber;
  int32_t spindle;          // M03 1, M04 -1, M05 0
  int32_t rigidTap;
  double rigidTapSpeed;
  double rigidTapPitch;
  int32_t workOffsetIndex = 1;  // 0 EXOFS alone, 1..6 G54..G59, 7 G54.1, 6 + n G54.1 Pn
  double localShift[NC_WORK_INDEX_COUNT][3];  // G52 per work-offset index
  double g92Shift[3];
  int32_t g92Seen;
  double firstG92Point[3];  // machine position of the first G92 point
  double g52OriginBefore[3];
  double g52OriginAfter[3];
  double runStartOrigin[3];  // gWorkOrigin at reset
  int32_t g52Block, g53Block;
  int32_t g10Pending;
  int32_t g10L;
  int32_t ospCoordMode;      // OSP: G15 2, G16 1
  int32_t refReturn;         // 0 none, 1 G28/G30, 2 G29, 3 G27
  int32_t refPointIndex;     // G28 0, G30 1 or P - 1
  double refIntermediate[3];
  int32_t refIntermediateGiven[3];
  double refG29Point[3];
  int32_t refG29Given[3];
  int32_t cornerArc;         // G39 read
  int32_t dwellBlock;        // G04 in this block
  int32_t axisWordGiven;
  int32_t ijkGiven;          // 0 none, 1 given, 2 taken as the HEIDENHAIN circle centre
  double ijkWords[3];
  int32_t arcMode = 1;       // 1 centre from I/J/K, 2 from R
  int32_t arcDirection;      // motion code of the last G00-G03 word, after the plane swap
  int32_t arcSeen;
  int32_t scaling;
  int32_t scaleUniform;
  double scaleFactor;
  double axisScale[3] = {1.0, 1.0, 1.0};
  double scaleCentre[3];
  int32_t mirror[3];
  int32_t mirrorAny;
  double mirrorCentre[3];
  int32_t rotationMode;      // 0 off, 1 G68 being read, 2 in force, 3 G69 read
  int32_t rotationLevels;    // 0..2
  int32_t rotationAxisCode[NC_ROTATION_LEVELS];  // 0 plane, 1 about X, 2 about Y, 3 about Z
  double rotationCentre[NC_ROTATION_LEVELS][3];
  double rotationAngle[NC_ROTATION_LEVELS];      // degrees
  double rotationSin[NC_ROTATION_LEVELS];
  double rotationCos[NC_ROTATION_LEVELS];
  int32_t rotationAxes[NC_ROTATION_LEVELS][3];   // first, second, normal axis index
  char nurbsKnotLetter;      // K for G06.2, Q for G132
};

// The line source: where the text comes from and how far it has been read.
struct NcReaderState {
  int32_t readState;       // NC_READ_*
  int32_t programStarted;  // the EOR start character was read
  int32_t errorCode;       // NC_ERROR_*
  int32_t errorColumn;     // 1-based column of the bad character, second point or word
  char errorChar;          // the bad character, or the letter of an invalid word
  char errorName[NC_SUBPROGRAM_NAME_CAPACITY];  // the sub-program a call did not find or refused, the G code refused
  int32_t startLineNo;     // the main-program line that began the record
  int32_t linesAfterStart; // a line that is not blank followed the record's start
  int32_t lineNo;          // lines read from the main program
  int32_t totalLines;
  int32_t pluginBlockNo;
  int32_t blockNo;
  int32_t shownLineNo;
  char lineText[NC_LINE_CAPACITY];  // one piece, ending in "\n" and a zero
  int32_t lineLength;
  NcFileHandle mainFile;
  int32_t level;           // sub-program nesting level 0..4; not reset here
  NcFileHandle levelFile[NC_LEVEL_COUNT];
  int32_t levelLine[NC_LEVEL_COUNT];
  int32_t levelInMemory[NC_LEVEL_COUNT];
  int32_t levelSubprogram[NC_LEVEL_COUNT];
  int32_t levelOffset[NC_LEVEL_COUNT];
  int32_t levelRepeats[NC_LEVEL_COUNT];  // runs of the level still to come after this one
  char levelName[NC_MAX_LEVEL][NC_SUBPROGRAM_NAME_CAPACITY];  // [L] names the program of level L + 1
  char ncFolder[NC_FOLDER_CAPACITY];                      // with its trailing "/"
  char subprogramPath[NC_SUBPROGRAM_PATH_CAPACITY];
  int32_t checkMode;       // CHECK_MODE_*, set by the caller
  int32_t decimalStyle;    // DECIMAL_STYLE_*
};

// Indices of the two axes of the working plane and of its normal (the tool axis).
struct PlaneAxes {
  int32_t first = 0;
  int32_t second = 1;
  int32_t normal = 2;
};

extern NcBlock gNcBlock;
extern NcModalState gNcModal;
extern NcReaderState gNcReader;
extern PlaneAxes gPlaneAxes;
// The work origin in force: EXOFS + work offset + G92 shift + local shift.
extern double gWorkOrigin[3];

// Sets gNcModal.plane and gPlaneAxes from the commanded plane held in plane
// (17, 18, anything else counts as 19) and the plane codes of the axis mapping.
void SetPlaneAxes();

// Chooses the work offset a run starts with: the normal dialect G54 (index 1,
// origin EXOFS + G54), the others EXOFS alone (index 0).
void SelectDefaultWorkOrigin();

// Starts a run or a check pass from the documented state; returns 0.
int ResetInterpreterState();

// Restores every record of this unit to its program-start values (for tests and
// start-up); the records' files are closed.
void ResetNcStateGlobals();
