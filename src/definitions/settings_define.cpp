// The [Define] section: drawing, checks, pitches, hand tools, worker pools, the
// light, the view angles and the size of the tool table.
#include <cmath>
#include <cstring>

#include "definitions/color_table.h"
#include "definitions/control_point.h"
#include "definitions/line_grammar.h"
#include "definitions/settings.h"
#include "definitions/settings_reader.h"
#include "definitions/settings_requests.h"
#include "definitions/settings_services.h"
#include "definitions/tool_table.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "platform/os/c_locale_numbers.h"
#include "platform/os/text_file.h"

namespace {

// Fills gDefineSettings from the keys of one settings section, and with it the stock pitch, the
// control point, the colours and the magazine size, which live in globals of their own. Each value
// arrives as text or as a number with a default for a missing key, and is then matched against
// words or checked against a range. Many fields are written for certain words only, so they must
// hold their start values before ReadDefineSettingsFirst runs. Keys that a command line request
// replaces are skipped by testing that request first. Light, perspective and home angles are not
// stored here but handed on through the settings services.
constexpr const char* S = "Define";
constexpr double kRadToDeg = 57.29577951308232;

bool Word(const std::string& value, const char* word) { return SettingsWordMatches(value.c_str(), word); }

// Rounding can leave a ratio a hair outside -1 to 1, where acos and asin return NaN; the clamp
// keeps the angles finite.
double Clamp1(double v) { return v < -1 ? -1 : v > 1 ? 1 : v; }

void ReadLightVector() {
  double v[3];
  IniTriple(S, "LIGHT VECTOR", "(0.0,0.0,1.0)", v);
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector has no direction: the light stays straight down the Z axis.
  if (!(length > 0) || !std::isfinite(length)) {
    v[0] = 0, v[1] = 0, v[2] = 1;
  } else {
    // Dividing by the length makes a unit vector, which the asin below relies on: only then is r
    // the sine of the angle from the Z axis.
    for (double& c : v) c /= length;
  }
  double azimuth = 0, polar = 0;
  const double r = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  // With r at 0 the light lies on the Z axis and has no azimuth; both angles stay 0 and the
  // division by r is avoided.
  if (r != 0) {
    azimuth = std::acos(Clamp1(v[0] / r)) * kRadToDeg;
    // acos covers only 0 to 180 degrees, so a negative Y is mirrored into the other half turn. For
    // (0,-1,0), r is 1, acos(0) gives 90, the azimuth becomes 270 and the polar angle 90.
    if (v[1] < 0) azimuth = 360 - azimuth;
    polar = std::asin(Clamp1(r)) * kRadToDeg;
  }
  SetViewLight(v, azimuth, polar);
}

// Six numbers "x1,y1,z1,x2,y2,z2"; a box with fewer is refused and the area stays off.
void ReadTargetArea() {
  DefineSettings& d = gDefineSettings;
  const std::string v = IniText(S, "TARGET AREA", "NO");
  if (Word(v, "NO")) {
    d.targetAreaOn = 0;
    return;
  }
  const char* text = v.c_str();
  // The search runs on from the given position past brackets and spaces, so "(1,2,3,4,5,6)" is
  // accepted as well as the bare list.
  auto numberAt = [&](const char* from) { return std::strpbrk(from, "0123456789-.") != nullptr; };
  const char* p = text;
  if (!numberAt(p)) return;
  // This pass proves that five commas exist and that a number character follows each of them. The
  // parsing loop below uses the results of strchr and strpbrk unchecked and depends on it.
  for (int i = 1; i < 6; ++i) {
    p = std::strchr(p, ',');
    if (!p || !numberAt(++p)) return;
  }
  double box[6];
  for (int i = 0; i < 6; ++i) {
    const char* from = text;
    // Each number is found by counting commas from the start of the text: for i = 2 two commas are
    // skipped and the third value is read.
    for (int k = 0; k < i; ++k) from = std::strchr(from, ',') + 1;
    box[i] = CAtof(std::strpbrk(from, "0123456789-."));
  }
  for (int i = 0; i < 6; ++i) d.targetArea[i] = box[i];
  d.targetAreaOn = 1;
}

// An unknown word returns start. The callers pass the field's present value there, so a misspelt
// word changes nothing.
int NewControlPointCode(const std::string& v, int start) {
  if (Word(v, "BOX-TOP")) return NEW_CP_BOX_TOP;
  if (Word(v, "CURRENT")) return NEW_CP_CURRENT;
  if (Word(v, "SPECIFY")) return NEW_CP_SPECIFY;
  return start;
}

// Skips the four letters of AUTO, so the caller must have matched that word first: "AUTO500" gives
// 500.
double NumberAfterAuto(const std::string& v) { return CAtof(v.c_str() + 4); }

// A moving pitch too small to step at: the key's default (1.0, no AUTO) with
// the refusal for the shell to tell.
void RefuseMovingPitch(const std::string& value) {
  // Resets all three moving pitch fields together, because ReadPitches has already stored the
  // refused value in them. The message carries at most 40 bytes of that value, once in English and
  // once in Japanese.
  DefineSettings& d = gDefineSettings;
  d.autoMovingPitch = 0;
  d.movingPitchFactor = 1.0;
  d.movingPitch = 1.0;
  const std::string shown = value.substr(0, 40);
  gSettingsRefusals.push_back({"PITCH(MOVE)=" + shown + ": " + MovingPitchTooSmallText(1) + "; the default 1.0 is used.",
                               "PITCH(MOVE)=" + shown + ": " + MovingPitchTooSmallText(0) + "。既定の1.0を使用します。"});
}

// Pitches of zero or below would later divide by zero: such a value keeps the default.
void ReadPitches() {
  DefineSettings& d = gDefineSettings;
  // A pitch of 0 means not set yet. Any other value was chosen before this read and wins, and the
  // key is then not looked up.
  if (gStockGrid.pitch == 0) {
    const std::string v = IniText(S, "PITCH(WORK)", "1.0");
    if (Word(v, "AUTO")) {
      d.autoPitch = 1;
      // AUTO still needs a usable pitch at once, since an automatic moving pitch is multiplied by
      // it further down.
      gStockGrid.pitch = d.newStockPitch = 1.0;
      const double target = NumberAfterAuto(v);
      // The range is tested before the cast because converting a double that does not fit an int
      // is undefined. A bare AUTO, or AUTO0.5, falls below 1 and takes the default target;
      // AUTO300.7 becomes 300.
      d.autoPitchTarget = target >= 1 && target <= 2147483647.0 ? static_cast<int>(target) : kDefaultAutoPitchTarget;
    } else {
      const double pitch = CAtof(v.c_str());
      d.autoPitch = 0;
      gStockGrid.pitch = d.newStockPitch = pitch > 0 ? pitch : 1.0;
    }
  }
  // The work pitch has to be settled before this block, as the AUTO form derives the moving pitch
  // from it.
  if (d.movingPitch == 0) {
    const std::string v = IniText(S, "PITCH(MOVE)", "1.0");
    // Every value refused keeps the default with the same message: a pitch of
    // 0 or below, or no number, as one too small to step at.
    bool refused = false;
    if (Word(v, "AUTO")) {
      const char* after = v.c_str() + 4;
      const char* end = after;
      const double factor = CStrToDouble(after, &end);
      d.autoMovingPitch = 1;
      // AUTO without a factor, or with 0, is AUTO1; text that is no number is refused.
      refused = factor < 0 || (end == after && after[std::strspn(after, " \t")] != '\0');
      d.movingPitchFactor = factor > 0 ? factor : 1.0;
      // With a work pitch of 2.0, AUTO0.5 gives a moving pitch of 1.0.
      d.movingPitch = d.movingPitchFactor * gStockGrid.pitch;
    } else {
      const double pitch = CAtof(v.c_str());
      d.autoMovingPitch = 0;
      // An empty value takes 1.0 silently; only text that was given and yields no positive number
      // is reported.
      refused = !v.empty() && !(pitch > 0);
      d.movingPitch = pitch > 0 ? pitch : 1.0;
    }
    // The finished pitch is tested, not the factor alone, because a valid factor times a small
    // work pitch can still be too small. The refusal runs last so that it overwrites the fields
    // set above.
    if (refused || !MovingPitchSteps(d.movingPitch)) RefuseMovingPitch(v);
  }
}

// INTERFERENCE sets a level for the tool and a starting level for the arbor; ARBOR CHECK then
// replaces the arbor level if it holds a known word. The order matters: with INTERFERENCE=TOOL and
// ARBOR CHECK=CUT the arbor level goes from 1 to 2, and reading them the other way round would
// lose the 2.
void ReadCheckLevels() {
  DefineSettings& d = gDefineSettings;
  const std::string interference = IniText(S, "INTERFERENCE", "YES");
  if (Word(interference, "NO")) {
    d.interferenceLevel = 0, d.arborLevel = 1;
  } else if (Word(interference, "TOOL")) {
    d.interferenceLevel = 1, d.arborLevel = 1;
  } else if (Word(interference, "ARBOR")) {
    d.interferenceLevel = 0, d.arborLevel = 3;
  } else if (Word(interference, "STOP")) {
    d.interferenceLevel = 2, d.arborLevel = 3;
  } else {
    d.interferenceLevel = 1, d.arborLevel = 3;
  }
  const std::string length = IniText(S, "LENGTH TYPE", "TYPE1");
  d.lengthType = Word(length, "TYPE2") ? 2 : Word(length, "TYPE3") ? 3 : Word(length, "TYPE4") ? 4 : 1;
  // The default NG matches none of the words below, so a missing key leaves the arbor level that
  // INTERFERENCE chose.
  const std::string arbor = IniText(S, "ARBOR CHECK", "NG");
  if (Word(arbor, "NO")) d.arborLevel = 0;
  else if (Word(arbor, "OUTPUT")) d.arborLevel = 1;
  else if (Word(arbor, "CUT")) d.arborLevel = 2;
  else if (Word(arbor, "YES")) d.arborLevel = 3;
  else if (Word(arbor, "STOP")) d.arborLevel = 4;
  // Any word other than NO, OUTPUT and STOP, such as YES, means level 2.
  auto heightLike = [](const std::string& v) {
    return Word(v, "NO") ? 0 : Word(v, "OUTPUT") ? 1 : Word(v, "STOP") ? 3 : 2;
  };
  d.heightCheck = heightLike(IniText(S, "HEIGHT CHECK", "NO"));
  d.chipWidthCheck = heightLike(IniText(S, "CHIP-W CHECK", "NO"));
  const std::string spindle = IniText(S, "SPINDLE CHECK", "NO");
  d.spindleCheck = Word(spindle, "NO") ? 0 : Word(spindle, "STOP") ? 2 : 1;
  // One check at its stop level is enough to raise the common flag. The flag is only set here, not
  // cleared, so it must start at 0 for each read.
  if (d.interferenceLevel == 2 || d.arborLevel == 4 || d.heightCheck == 3 || d.chipWidthCheck == 3 ||
      d.spindleCheck == 2)
    d.stopOnCheck = 1;
}

// The conversion leaves end at the start of the text when it finds no number. This separates "0",
// a valid value, from a word, which would also convert to 0.
bool BeginsWithNumber(const std::string& v) {
  const char* end = nullptr;
  CStrToDouble(v.c_str(), &end);
  return end != v.c_str();
}

// The value is written only in the CLEARANCE_VALUE mode. Text that is neither NO, YES nor a number
// leaves both mode and value as they were.
void ReadClearance(const char* key, int& mode, double& value) {
  const std::string v = IniText(S, key, "NO");
  if (Word(v, "NO")) {
    mode = CLEARANCE_NONE;
  } else if (Word(v, "YES")) {
    mode = CLEARANCE_FROM_PITCH;
  } else if (BeginsWithNumber(v)) {
    mode = CLEARANCE_VALUE;
    value = CAtof(v.c_str());
  }
}

// Bands of a worker pool: NO/OFF none, ON/YES one per processor, else the number,
// never below 0 nor above four per processor.
int ReadBandCount(const char* key) {
  const std::string v = IniText(S, key, "NO");
  // A processor count that is not known counts as one, so ON still gives a band and the limit
  // stays above 0.
  const int processors = gProcessorCount > 0 ? gProcessorCount : 1;
  if (Word(v, "NO") || Word(v, "OFF")) return 0;
  if (Word(v, "ON") || Word(v, "YES")) return processors;
  const int bands = CAtoi(v.c_str());
  // With 8 processors the limit is 32: a value of 100 is cut to 32 and -3 becomes 0.
  const int limit = processors * 4;
  return bands < 0 ? 0 : bands > limit ? limit : bands;
}

// NO 0, ON 1, OFF 0, anything else keeps the start value.
void ReadOnOffNo(const char* key, const char* defaultText, int& field) {
  const std::string v = IniText(S, key, defaultText);
  if (Word(v, "NO") || Word(v, "OFF")) field = 0;
  else if (Word(v, "ON")) field = 1;
}

void ReadDifference() {
  DefineSettings& d = gDefineSettings;
  if (Word(IniText(S, "DIFFERENCE AREA", "PLUS"), "MINUS")) d.differenceArea = -1;
  d.differenceMargin = IniDouble(S, "DIFFERENCE MARGIN", "0.01");
  d.differenceDirection = Word(IniText(S, "DIFFERENCE DIRECTION", "HEIGHT"), "NORMAL") ? 1 : 0;
  // PENKI has to be tested before PEN, which it also begins with; the PEN branch would take it for
  // a pen without a number.
  const std::string color = IniText(S, "DIFFERENCE COLOR", "PENKI");
  if (Word(color, "PENKI")) {
    d.differencePen = 0;
  } else if (Word(color, "PEN")) {
    const int pen = CAtoi(color.c_str() + 3);
    // PEN3 selects pen 3, while PEN9 or a bare PEN falls outside 1 to 7 and selects pen 1.
    d.differencePen = pen >= 1 && pen <= 7 ? pen : 1;
  }
  if (Word(IniText(S, "DIFFERENCE KEEP SAME COLOR", "NO"), "YES")) d.differenceKeepSameColor = 0;
  d.differenceOffset = IniDouble(S, "DIFFERENCE OFFSET", "0.0");
}

}  // namespace

void ReadDefineSettingsFirst() {
  DefineSettings& d = gDefineSettings;
  ReadLightVector();
  if (Word(IniText(S, "OPTIMIZE DRAWING", "YES"), "YES")) d.optimizeDrawing = 1;
  d.optimizeDots = IniFloat(S, "OPTIMIZE DOTS", "3");
  if (d.optimizeDots < 1.0f) d.optimizeDots = 1.0f;
  if (Word(IniText(S, "MESH MODE", "NO"), "YES")) d.meshMode = 1;
  const std::string guidance = IniText(S, "DISPLAY GUIDANCE", "DETAIL");
  d.displayGuidance = Word(guidance, "NO") ? 0 : Word(guidance, "YES") ? 1 : 2;
  ReadTargetArea();
  d.colorMode = Word(IniText(S, "COLOR MODE", "TOOL-PEN"), "TOOL-PEN") ? 0 : 1;
  d.toolTopColorMode = Word(IniText(S, "TOOL-TOP COLOR MODE", "SPECIFIED"), "PEN") ? 0 : 1;
  // Entries without a settings key have no place in the file and keep their colour. The same index
  // serves kColorKeys and gColors, so the two must stay in the same order.
  for (int i = 0; i < kColorCount; ++i)
    if (kColorKeys[i].settingsKey)
      ReadColorKey(kColorKeys[i].settingsKey, kColorKeys[i].defaultText, gColors[i]);
  d.workMargin[0] = IniFloat(S, "WORK MARGIN(X)", "0.0");
  d.workMargin[1] = IniFloat(S, "WORK MARGIN(Y)", "0.0");
  d.workMargin[2] = IniFloat(S, "WORK MARGIN(Z)", "0.0");
  // A control point from the command line is already in gControlPoint and must not be overwritten
  // by the file.
  if (!gCommandLineControlPoint) {
    double cp[3];
    IniTriple(S, "CONTROL POINT", "(0.0,0.0,0.0)", cp);
    gControlPoint = {cp[0], cp[1], cp[2]};
  }
  d.newControlPointD = NewControlPointCode(IniText(S, "NEW CONTROL POINTD", "BOX-TOP"), d.newControlPointD);
  d.newControlPoint = NewControlPointCode(IniText(S, "NEW CONTROL POINT", "BOX-TOP"), d.newControlPoint);
  IniTriple(S, "SPECIFIED POINTD", "(0.0,0.0,100.0)", d.specifiedPointD);
  IniTriple(S, "SPECIFIED POINT", "(0.0,0.0,100.0)", d.specifiedPoint);
  const std::string base = IniText(S, "TOOL BASE POINT", "BOTTOM");
  d.toolBasePoint = Word(base, "BALL-CENTER")  ? TOOL_BASE_BALL_CENTER
                    : Word(base, "F-CENTER")   ? TOOL_BASE_F_CENTER
                    : Word(base, "LENGTH-TOP") ? TOOL_BASE_LENGTH_TOP
                    : Word(base, "ARBOR-TOP")  ? TOOL_BASE_ARBOR_TOP
                                               : TOOL_BASE_BOTTOM;
  d.minimumPitch = IniDouble(S, "MINIMUM PITCH(WORK)", "0.001");
  ReadPitches();
  d.weldingHeight = IniFloat(S, "WELDING(HEIGHT)", "0.5");
  d.weldingWidth = IniFloat(S, "WELDING(WIDTH)", "5.0");
  d.weldingPen = IniInt(S, "WELDING(PEN)", "0");
  d.grinderDepth = IniFloat(S, "GRINDER(DEPTH)", "1.0");
  d.grinderWidth = IniFloat(S, "GRINDER(WIDTH)", "3.0");
  d.grinderPen = IniInt(S, "GRINDER(PEN)", "0");
  d.paperDepth = IniFloat(S, "PAPER(DEPTH)", "0.1");
  d.paperWidth = IniFloat(S, "PAPER(WIDTH)", "1.0");
  d.paperPen = IniInt(S, "PAPER(PEN)", "0");
  d.brushWidth = IniFloat(S, "BRUSH(WIDTH)", "1.0");
  d.heraWidth = IniFloat(S, "HERA(WIDTH)", "1.0");
  ReadCheckLevels();
  const std::string rapid = IniText(S, "RAPID FEEDRATE", "999999999.0");
  // NO is replaced by a marker constant, since converting the word would give a feed rate of 0.
  d.rapidFeedrate = Word(rapid, "NO") ? kNoRapidFeedrate : CAtof(rapid.c_str());
  ReadClearance("TOOL CLEARANCE", d.toolClearanceMode, d.toolClearance);
  ReadClearance("ARBOR CLEARANCE", d.arborClearanceMode, d.arborClearance);
  if (Word(IniText(S, "PATH(START)", "NO"), "YES")) d.pathStart = 1;
  if (Word(IniText(S, "PATH(RESULT)", "YES"), "YES")) d.pathResult = 1;
  if (Word(IniText(S, "TOOL DISPLAY", "ON"), "OFF")) d.toolDisplay = 0;
  if (Word(IniText(S, "CONSTRUCTION POINT", "OFF"), "ON")) d.constructionPoint = 1;
  if (Word(IniText(S, "BOUNDARY BOX", "ON"), "OFF")) d.boundaryBox = 0;
  // The default YES is not a word ReadOnOffNo acts on, so without the key the field keeps its
  // start value.
  ReadOnOffNo("BASIC AXIS", "YES", d.basicAxis);
  ReadOnOffNo("PROGRESS BAR", "YES", d.progressBar);
  // The size of 24 counts the terminator of a fixed field, so at most 23 characters remain.
  d.progressName = IniText(S, "PROGRESS NAME", "", 24);
  const std::string update = IniText(S, "UPDATE", "NO");
  if (Word(update, "YES") || Word(update, "FULL")) d.update = 1;
  if (Word(IniText(S, "SOUND", "OFF"), "OFF")) d.sound = 0;
  if (Word(IniText(S, "IGNORE G00", "NO"), "YES")) d.ignoreG00 = 1;
  const std::string diffMode = IniText(S, "DIFFERENCE MODE", "TMP");
  if (Word(diffMode, "ALWAYS")) d.differenceMode = 1;
  else if (Word(diffMode, "TMP")) d.differenceMode = 0;
  d.threadncBands = ReadBandCount("threadnc");
  d.threadnoBands = ReadBandCount("threadno");
  if (Word(IniText(S, "VOLUME UNIT", "mm3"), "m3")) d.volumeUnit = 1;
  if (!gBatchEdit.offsetCode) d.offsetValue = IniFloat(S, "OFFSET VALUE", "5.0");
  const std::string stop = IniText(S, "STOP KEY", "CTRL");
  // Any word but SPACE and PAUSE, CTRL included, ends at 17.
  d.stopKey = Word(stop, "SPACE") ? 32 : Word(stop, "PAUSE") ? 19 : 17;
  const std::string escape = IniText(S, "ESCAPE KEY", "ESC");
  d.escapeKey = Word(escape, "BREAK") ? 3 : Word(escape, "PAUSE") ? 19 : 27;
  // Only OFF is acted on. ResetViewForSettingsRead switches perspective on, so it has to run
  // before this reader or it would undo the OFF.
  if (Word(IniText(S, "PERSPECTIVE", "ON"), "OFF")) TurnViewPerspectiveOff();
  if (Word(IniText(S, "DISCOLORATION MODE", "OFF"), "ON")) d.discolorationMode = 1;
  d.discolorationUpper = IniFloat(S, "DISCOLORATION UPPER LEVEL", "0.0");
  d.discolorationLower = IniFloat(S, "DISCOLORATION LOWER LEVEL", "0.0");
  if (!gBatchEdit.difference) ReadDifference();
  d.imeVersion = Word(IniText(S, "IME VERSION", "NEW"), "OLD") ? 0 : 1;
}

void ReadDefineSettingsSecond() {
  DefineSettings& d = gDefineSettings;
  // Read in a statement of its own so that ANGLE-A is looked up before ANGLE-B; the order of two
  // calls inside one argument list is unspecified.
  const float azimuth = IniFloat(S, "ANGLE-A", "315.0");
  SetHomeViewAngles(azimuth, IniFloat(S, "ANGLE-B", "45.0"));
  d.expandRate = IniDouble(S, "EXPAND RATE", "5.0");
  // A magazine without pots cannot hold the tool strip's tools: keep the default.
  const int magazine = IniInt(S, "MAX MAGAZINE", "200");
  gToolTable.maxMagazine = magazine >= 1 ? magazine : kDefaultMaxMagazine;
  // The tool arrays are released and allocated again only after maxMagazine has its checked value.
  FreeToolArrays();
  AllocToolArrays();
  d.thinCount = IniInt(S, "THIN COUNT", "5");
  d.thinXEdge = Word(IniText(S, "THIN X-EDGE", "ADD"), "ADD") ? 1 : 0;
  d.thinYEdge = Word(IniText(S, "THIN Y-EDGE", "ADD"), "ADD") ? 1 : 0;
}
