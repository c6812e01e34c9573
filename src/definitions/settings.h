// The settings file "veskal.ini": its eleven sections, one record each, read
// once at start-up by ReadSettings. Every field holds its start value until a
// key's value matches one of the words of its rule.
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/clearance_mode.h"

// Path strings of the run. Folders end with "/". The settings file's name,
// gIniFileName, is the command line's (definitions/settings_requests.h).
extern std::string gStartDirectory;
extern std::string gIniPath;      // the settings file actually used (and written back)
extern int gIniFileFound;         // 1 when gIniPath opened as the settings were read
extern std::string gProgramDirectory;
extern std::string gHelpPath;

constexpr int kPathMax = PATH_MAX;  // path buffers: at most PATH_MAX - 1 bytes

// [Table]
struct TableSettings {
  std::string ttlDir;
  std::string ctlDir;
  std::string mtlDir;
  std::string toolTable = "atc.ttl";
  std::string controllerTable = "razez.ctl";
  std::string machineTable = "pelmo.mtl";
};

// Anchors of the origin-point stock definition.
enum StockAnchor : int { ANCHOR_LOW = -1, ANCHOR_CENTER = 0, ANCHOR_HIGH = 1 };

// [DMFdata]
struct DmfDataSettings {
  std::string dmfDir;
  int saveLevel = 1;
  // DATA_LEVEL, SHARE MODE and the SHARE NAME of this section go to the grid's
  // layer switches (gGridLayerSwitches), which the next allocation follows.
  int stlFilter = 0;
  int bottomFilter = 0;
  int stlCheck = 0;
  int valueType = 0;  // 1 integer heights, 0 real
  double initialSize[6] = {0, 0, 0, 100, 100, 30};  // x1, y1, z1, x2, y2, z2
  // INITIAL SIZE2, per axis X, Y, Z: anchor, size, the two margins.
  int initialAnchor[3] = {ANCHOR_LOW, ANCHOR_LOW, ANCHOR_LOW};
  double initialExtent[3] = {100, 200, 50};
  double initialMargin[3][2] = {};
  std::string basicModel;  // name as the file or the command line gave it
  std::string basicDmf;
  int basicModelGiven = 0;
  std::string basicModelPath;  // resolved against dmfDir
  int syncDisplay = 0;
};

// [NCdata]
struct NcDataSettings {
  std::string ncDir;
};

// [OUTPUTdata]
struct OutputDataSettings {
  std::string logDir;
  std::string lengthDir;
  std::string verifyDir;
  std::string verifySuffix = "txt";  // at most 9 characters
  int createModeLength = 0;          // 1 append
  int createModeVerify = 0;
  int namingModeLength = 0;          // 0 no, 1 fixed, 2 auto
  int namingModeVerify = 1;          // 1 fixed, 2 auto
  int machineType = 1;               // 1 machining centre, 2 lathe
};

// [Optimize]
struct OptimizeSettings {
  int vValue = 0;      // 0 volume, 1 torque
  int optCut = 1;      // 0 no, 1 optimise, 2 escape
  int optAircut = 1;   // 0 no, 1 escape, 2 maximum feed, 3 other
  int cutData = 0;     // 0 no, 1 yes, 2 open, 3 binary, 4 binary and open
  int cutDataNameMode = 0;
  std::string cutDataSuffixTxt = "TXT";  // at most 15 characters each
  std::string cutDataSuffixBin = "BIN";
  int optNc = 2;       // 0 no, 1 yes, 2 written and opened
  int optNcNameMode = 0;
  std::string optNcSuffix = "ONC";
  double vApproach = 0.0;  // read, never kept
  float escapeWidth = 0.0f;
  float escapeHeight = 3.0f;
  std::string optNcDir;
  std::string cutDataDir;
  int peakFilter = 1;
};

// Check levels of [Define] (their meaning belongs to the checks).
enum ToolBasePoint : int {
  TOOL_BASE_BOTTOM = 0,
  TOOL_BASE_BALL_CENTER = 1,
  TOOL_BASE_F_CENTER = 2,
  TOOL_BASE_LENGTH_TOP = 3,
  TOOL_BASE_ARBOR_TOP = 4,
};
enum NewControlPoint : int { NEW_CP_BOX_TOP = 0, NEW_CP_CURRENT = 1, NEW_CP_SPECIFY = 2 };

constexpr int kDefaultAutoPitchTarget = 20000;
constexpr double kNoRapidFeedrate = 999999999.0;

// [Define]
struct DefineSettings {
  int optimizeDrawing = 0;
  float optimizeDots = 3.0f;
  int meshMode = 0;
  int displayGuidance = 2;  // 0 never, 1 ask, 2 always
  int targetAreaOn = 0;
  double targetArea[6] = {};
  int colorMode = 0;         // 0 tool pen, 1 cut direction
  int toolTopColorMode = 1;  // 0 pen colour, 1 TOOL-TOP COLOR
  float workMargin[3] = {};
  int newControlPointD = NEW_CP_BOX_TOP;
  int newControlPoint = NEW_CP_BOX_TOP;
  double specifiedPointD[3] = {0, 0, 100};
  double specifiedPoint[3] = {0, 0, 100};
  int toolBasePoint = TOOL_BASE_BOTTOM;
  double minimumPitch = 0.001;
  // PITCH(WORK): the grid pitch itself lives in the stock grid.
  double newStockPitch = 1.0;
  int autoPitch = 0;
  int autoPitchTarget = kDefaultAutoPitchTarget;
  // PITCH(MOVE): the step length along a move. 0 until set (the command line may).
  double movingPitch = 0.0;
  int autoMovingPitch = 0;
  double movingPitchFactor = 1.0;
  float weldingHeight = 0.5f, weldingWidth = 5.0f;
  int weldingPen = 0;
  float grinderDepth = 1.0f, grinderWidth = 3.0f;
  int grinderPen = 0;
  float paperDepth = 0.1f, paperWidth = 1.0f;
  int paperPen = 0;
  float brushWidth = 1.0f;
  float heraWidth = 1.0f;
  int interferenceLevel = 1;
  int lengthType = 1;
  int arborLevel = 3;
  int heightCheck = 0;
  int chipWidthCheck = 0;
  int spindleCheck = 0;
  int stopOnCheck = 0;
  double rapidFeedrate = kNoRapidFeedrate;
  int toolClearanceMode = CLEARANCE_NONE;
  double toolClearance = 0.0;
  int arborClearanceMode = CLEARANCE_NONE;
  double arborClearance = 0.0;
  int pathStart = 0;
  int pathResult = 1;
  int toolDisplay = 1;
  int constructionPoint = 0;
  int boundaryBox = 1;
  int basicAxis = 1;
  int progressBar = 1;
  std::string progressName;  // at most 23 characters
  int update = 0;
  int sound = 1;
  int ignoreG00 = 0;
  int differenceMode = 0;    // 1 always, 0 on demand
  int threadncBands = 0;     // cutting pool bands; workers = bands - 1
  int threadnoBands = 0;     // stock-offset pool
  int volumeUnit = 0;        // 0 mm3, 1 m3
  float offsetValue = 5.0f;
  int stopKey = 17;
  int escapeKey = 27;
  int discolorationMode = 0;
  float discolorationUpper = 0.0f;
  float discolorationLower = 0.0f;
  int differenceArea = 1;        // 1 plus side, -1 minus side
  double differenceMargin = 0.01;
  int differenceDirection = 0;   // 0 along Z, 1 along the normal
  int differencePen = 0;         // 0 the penki mark, 1..7 a pen
  int differenceKeepSameColor = 1;
  double differenceOffset = 0.0;
  int imeVersion = 1;
  double expandRate = 5.0;
  int thinCount = 5;
  int thinXEdge = 1;
  int thinYEdge = 1;
};

// [ExecEditor]
struct ExecEditorSettings {
  std::string execProgram = "notepad";
  std::string execOption = "%1";
  int execMacroNo = -1;
  std::string execMacroName = "DUVEDUVUDO.MAC";
  int selectOpen = 0;
  int closeEnd = 0;
  std::string ttlEditor = "notepad";
  std::string ctlEditor = "notepad";
  std::string mtlEditor = "notepad";
  std::string iniEditor = "notepad";
  std::string defEditor = "notepad";
  std::string monEditor = "notepad";
};

// [ExecSelf]
struct ExecSelfSettings {
  std::string execOption = "/X2 DOZEZ!.NC";
};

// [Mouse]
struct MouseSettings {
  int moveSwitch = 0;  // 1 right button down, 0 right click
  int wheelZoom = 0;
};

// [Save]
struct SaveSettings {
  int display = 0;
  int workColor = 0;
  int toolColor = 0;
  int lineColor = 0;
  int background = 0;
  int x = -1, y = -1, height = -1, wide = -1;
  int show = 1;
  int viewP = 0;
  int viewT = 0;
};

enum SyncMode : uint8_t { SYNC_MODE_NONE = 0, SYNC_MODE_SYNC = 1, SYNC_MODE_MAPFILE = 2 };

// [Sync]
struct SyncSettings {
  uint8_t syncMode = SYNC_MODE_NONE;
  std::string shareName = "VESKALSYNC";  // at most 35 characters
  uint8_t syncTotal = 0;
  uint8_t syncNo = 0;  // 0-based
};

extern TableSettings gTableSettings;
extern DmfDataSettings gDmfDataSettings;
extern NcDataSettings gNcDataSettings;
extern OutputDataSettings gOutputDataSettings;
extern OptimizeSettings gOptimizeSettings;
extern DefineSettings gDefineSettings;
extern ExecEditorSettings gExecEditorSettings;
extern ExecSelfSettings gExecSelfSettings;
extern MouseSettings gMouseSettings;
extern SaveSettings gSaveSettings;
extern SyncSettings gSyncSettings;

// The smallest moving pitch a run steps at: the finest least input increment
// of a controller (UNIT 1/10000), the finest position an NC program can
// command. At that pitch a move's step count, an int, counts up to 214 km; a
// pitch below it (0.0001 takes seconds per millimetre already, 1e-10 never
// ends, a denormal gives a count beyond every int) is refused where it is set.
constexpr double kMinimumMovingPitch = 0.0001;
// 1 when pitch is a moving pitch a run can step at (not NaN, not below the minimum).
int MovingPitchSteps(double pitch);
// "a moving pitch below 0.0001 mm cannot be stepped" in English or Japanese,
// the reason each refusal of one gives.
std::string MovingPitchTooSmallText(int english);

// What the settings reader refused, in English and Japanese: the shell tells
// each once the language is known (a box, or a line of the log in batch mode).
struct SettingsRefusal {
  std::string english;
  std::string japanese;
};
extern std::vector<SettingsRefusal> gSettingsRefusals;

// A key of the settings file with its section.
struct SettingsKeyName {
  std::string section;
  std::string key;
};
// Every key the settings file was asked for since the settings were reset, in
// the order first asked: after ReadSettings, every key the file can hold for
// the start it had (the user's reference lists each).
extern std::vector<SettingsKeyName> gSettingsKeysRead;

// Restores every record above to its start value (and forgets the refusals and
// the keys read).
void ResetSettingsGlobals();

// Locates and reads the settings file; fills the colour table, the definition
// file paths, the panel layout and the tool table's size.
void ReadSettings();

// The definition file (DEF_FILE_TTL, _CTL or _MTL) the settings file names now,
// resolved as ReadSettings resolves it; empty when it resolves to nothing.
std::string SettingsDefinitionPath(int entry);

// [DMFdata] INITIAL SIZE "(x1,y1,z1,x2,y2,z2)" and INITIAL SIZE2
// "(LEFT,w,m,m,FRONT,d,m,m,BOTTOM,h,m,m)" into gDmfDataSettings.
void ParseInitialSize(const char* value);
void ParseInitialSize2(const char* value);

// The word rule of every settings value: the value begins with word, compared
// case-insensitively over the word's own length.
bool SettingsWordMatches(const char* value, const char* word);
