/*
 * Writes small settings files into a temporary folder, runs ReadSettings on them and compares the
 * globals it fills with written-out expectations. Because the results live in shared globals, the
 * fixture resets them before a test and the table-driven tests do so again before each row. Some
 * tests set globals between the reset and the read, as a command line, batch mode or an editor
 * plug-in would, and check which side wins. The colour test also calls ReadColorFile directly, and
 * the last test checks the info panel's rectangles without any settings file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "definitions/color_table.h"
#include "definitions/definition_files.h"
#include "definitions/info_panel_layout.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/stock_grid.h"
#include "platform/os/file_system.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"
#include "shell/outside/editor_bridge.h"
#include "shell/startup/command_line_requests.h"
#include "view/info_panel.h"
#include "view/view_camera.h"

namespace fs = std::filesystem;

namespace {

// Every test runs in a fresh current folder with a settings file of its own.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/veskal_settings_XXXXXX";
    // mkdtemp replaces the X's inside the array itself, so the array must be writable and is
    // copied to dir_ only afterwards.
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    // Taken before the change of folder, as TearDown has to find its way back.
    previous_ = fs::current_path();
    fs::current_path(dir_);
    ResetAll();
  }
  void TearDown() override {
    // The folder is left before it is removed, so the process does not stay in a deleted current
    // folder.
    fs::current_path(previous_);
    fs::remove_all(dir_);
    // Some tests change the magazine size; the tool table is put back here so that tests of other
    // fixtures in the same program do not inherit it.
    ResetToolTableGlobals();
  }
  // Brings back the state before any read. Static and separate from SetUp because the row loops
  // call it too; whatever a test sets by hand, such as gOsCode, has to be set after this call.
  static void ResetAll() {
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetToolTableGlobals();
    ResetStockGridGlobals();
    ResetDefinitionFileGlobals();
    ResetMessageBoxes();
    // Fixed at 2, whatever the host has, so that results cannot differ from one computer to
    // another.
    gProcessorCount = 2;
  }
  // The unnamed stream is closed at the end of its statement, so the text is on disk before
  // ReadSettings opens the file. The name is given without a folder and is found through the
  // current folder, which SetUp has set to dir_. Each call replaces the earlier file as a whole.
  void ReadIni(const std::string& text) {
    std::ofstream(dir_ + "/veskal.ini") << text;
    gIniFileName = "veskal.ini";
    ReadSettings();
  }
  std::string dir_;
  fs::path previous_;
};

TEST_F(SettingsTest, DefaultsOfAMissingFile) {
  // The folder does not exist either, so nothing can be opened and what follows are pure defaults.
  gIniFileName = dir_ + "/absent/veskal.ini";
  ReadSettings();
  // Folders taken from the start folder are kept with their closing slash, hence the slash added
  // here.
  const std::string start = dir_ + "/";
  const std::string program = GetProgramDirectory();
  EXPECT_EQ(gStartDirectory, start);
  // A name that comes with a folder is kept as the settings path even though no file is there.
  EXPECT_EQ(gIniPath, gIniFileName);
  EXPECT_EQ(gProgramDirectory, program);
  EXPECT_EQ(gHelpPath, program + "HELP/index.htm");

  const TableSettings& t = gTableSettings;
  const DmfDataSettings& m = gDmfDataSettings;
  const OutputDataSettings& o = gOutputDataSettings;
  const OptimizeSettings& p = gOptimizeSettings;
  const DefineSettings& d = gDefineSettings;
  const ExecEditorSettings& e = gExecEditorSettings;
  const SaveSettings& s = gSaveSettings;
  const SyncSettings& y = gSyncSettings;
  const GridLayerSwitches& g = gGridLayerSwitches;

  // Pairs of actual and expected text. The three table paths lie in the program's folder although
  // the table folders default to the start folder: the fresh folder holds no such tables, so the
  // search falls through to its last step. The empty output folders are expected as empty, not as
  // the start folder.
  const std::pair<std::string, std::string> texts[] = {
      {t.ttlDir, start}, {t.ctlDir, start}, {t.mtlDir, start},
      {t.toolTable, "atc.ttl"}, {t.controllerTable, "razez.ctl"}, {t.machineTable, "pelmo.mtl"},
      {gDefinitionFiles[DEF_FILE_TTL].path, program + "atc.ttl"},
      {gDefinitionFiles[DEF_FILE_CTL].path, program + "razez.ctl"},
      {gDefinitionFiles[DEF_FILE_MTL].path, program + "pelmo.mtl"},
      {m.dmfDir, start}, {m.basicModel, ""}, {g.shareName, "VESKALDMF"},
      {gNcDataSettings.ncDir, start},
      {o.logDir, ""}, {o.lengthDir, ""}, {o.verifyDir, ""}, {o.verifySuffix, "txt"},
      {p.cutDataSuffixTxt, "TXT"}, {p.cutDataSuffixBin, "BIN"}, {p.optNcSuffix, "ONC"},
      {p.optNcDir, ""}, {p.cutDataDir, ""},
      {d.progressName, ""},
      {e.execProgram, "notepad"}, {e.execOption, "%1"}, {e.execMacroName, "DUVEDUVUDO.MAC"},
      {e.ttlEditor, "notepad"}, {e.ctlEditor, "notepad"}, {e.mtlEditor, "notepad"},
      {e.iniEditor, "notepad"}, {e.defEditor, "notepad"}, {e.monEditor, "notepad"},
      {gExecSelfSettings.execOption, "/X2 DOZEZ!.NC"},
      {y.shareName, "VESKALSYNC"},
  };
  for (const auto& [actual, expected] : texts) EXPECT_EQ(actual, expected);

  // Holds int, float and double settings alike by widening them to double, which is exact for the
  // values used here. The key is just the label shown when a row fails.
  struct Num {
    const char* key;
    double actual, expected;
  };
  // PAPER(DEPTH) is compared with 0.1f because a float 0.1 widened to double is not the double
  // 0.1. A -1 marks a value that was not given, as for the window's place and the anchors of
  // INITIAL SIZE2. The pots number one more than MAX MAGAZINE, 201 for 200.
  const Num nums[] = {
      {"SAVE_LEVEL", double(m.saveLevel), 1}, {"DATA_LEVEL backup", double(g.keepBackup), 1},
      {"DATA_LEVEL lines", double(g.keepCutLineNumbers), 1}, {"STL FILTER", double(m.stlFilter), 0},
      {"BOTTOM FILTER", double(m.bottomFilter), 0}, {"STL CHECK", double(m.stlCheck), 0},
      {"VALUE TYPE", double(m.valueType), 0},
      {"INITIAL SIZE x1", m.initialSize[0], 0}, {"y1", m.initialSize[1], 0}, {"z1", m.initialSize[2], 0},
      {"x2", m.initialSize[3], 100}, {"y2", m.initialSize[4], 100}, {"z2", m.initialSize[5], 30},
      {"INITIAL SIZE2 X", double(m.initialAnchor[0]), -1}, {"Y", double(m.initialAnchor[1]), -1},
      {"Z", double(m.initialAnchor[2]), -1}, {"width", m.initialExtent[0], 100},
      {"depth", m.initialExtent[1], 200}, {"height", m.initialExtent[2], 50},
      {"margin", m.initialMargin[2][1], 0}, {"basic given", double(m.basicModelGiven), 0},
      {"SHARE MODE", double(g.shareMode), 0}, {"SYNC DISPLAY", double(m.syncDisplay), 0},
      {"CREATE MODE(LENGTH)", double(o.createModeLength), 0}, {"CREATE MODE(VERIFY)", double(o.createModeVerify), 0},
      {"NAMING MODE(LENGTH)", double(o.namingModeLength), 0}, {"NAMING MODE(VERIFY)", double(o.namingModeVerify), 1},
      {"MACHINE TYPE", double(o.machineType), 1},
      {"V-VALUE", double(p.vValue), 0}, {"OPT-CUT", double(p.optCut), 1}, {"OPT-AIRCUT", double(p.optAircut), 1},
      {"CUT-DATA", double(p.cutData), 0}, {"CUT-DATA NAME MODE", double(p.cutDataNameMode), 0},
      {"OPT-NC", double(p.optNc), 2}, {"OPT-NC NAME MODE", double(p.optNcNameMode), 0},
      {"V-APPROACH", p.vApproach, 0}, {"ESCAPE-WIDTH", p.escapeWidth, 0}, {"ESCAPE-HEIGHT", p.escapeHeight, 3},
      {"PEAK FILTER", double(p.peakFilter), 1},
      {"LIGHT x", gLight.direction[0], 0}, {"LIGHT y", gLight.direction[1], 0}, {"LIGHT z", gLight.direction[2], 1},
      {"LIGHT azimuth", gLight.azimuth, 0}, {"LIGHT polar", gLight.polar, 0},
      {"OPTIMIZE DRAWING", double(d.optimizeDrawing), 1}, {"OPTIMIZE DOTS", d.optimizeDots, 3},
      {"MESH MODE", double(d.meshMode), 0}, {"DISPLAY GUIDANCE", double(d.displayGuidance), 2},
      {"TARGET AREA", double(d.targetAreaOn), 0}, {"COLOR MODE", double(d.colorMode), 0},
      {"TOOL-TOP COLOR MODE", double(d.toolTopColorMode), 1},
      {"WORK MARGIN(X)", d.workMargin[0], 0}, {"WORK MARGIN(Z)", d.workMargin[2], 0},
      {"CONTROL POINT x", gControlPoint[0], 0}, {"CONTROL POINT z", gControlPoint[2], 0},
      {"NEW CONTROL POINTD", double(d.newControlPointD), 0}, {"NEW CONTROL POINT", double(d.newControlPoint), 0},
      {"SPECIFIED POINTD z", d.specifiedPointD[2], 100}, {"SPECIFIED POINT z", d.specifiedPoint[2], 100},
      {"SPECIFIED POINT x", d.specifiedPoint[0], 0},
      {"TOOL BASE POINT", double(d.toolBasePoint), 0}, {"MINIMUM PITCH(WORK)", d.minimumPitch, 0.001},
      {"PITCH(WORK)", gStockGrid.pitch, 1}, {"new stock pitch", d.newStockPitch, 1},
      {"auto pitch", double(d.autoPitch), 0}, {"auto target", double(d.autoPitchTarget), 20000},
      {"PITCH(MOVE)", d.movingPitch, 1}, {"auto move", double(d.autoMovingPitch), 0},
      {"move factor", d.movingPitchFactor, 1},
      {"WELDING(HEIGHT)", d.weldingHeight, 0.5}, {"WELDING(WIDTH)", d.weldingWidth, 5},
      {"WELDING(PEN)", double(d.weldingPen), 0}, {"GRINDER(DEPTH)", d.grinderDepth, 1},
      {"GRINDER(WIDTH)", d.grinderWidth, 3}, {"GRINDER(PEN)", double(d.grinderPen), 0},
      {"PAPER(DEPTH)", d.paperDepth, 0.1f}, {"PAPER(WIDTH)", d.paperWidth, 1}, {"PAPER(PEN)", double(d.paperPen), 0},
      {"BRUSH(WIDTH)", d.brushWidth, 1}, {"HERA(WIDTH)", d.heraWidth, 1},
      {"INTERFERENCE", double(d.interferenceLevel), 1}, {"ARBOR CHECK", double(d.arborLevel), 3},
      {"LENGTH TYPE", double(d.lengthType), 1}, {"HEIGHT CHECK", double(d.heightCheck), 0},
      {"CHIP-W CHECK", double(d.chipWidthCheck), 0}, {"SPINDLE CHECK", double(d.spindleCheck), 0},
      {"stop on check", double(d.stopOnCheck), 0}, {"RAPID FEEDRATE", d.rapidFeedrate, 999999999.0},
      {"TOOL CLEARANCE", double(d.toolClearanceMode), 0}, {"ARBOR CLEARANCE", double(d.arborClearanceMode), 0},
      {"PATH(START)", double(d.pathStart), 0}, {"PATH(RESULT)", double(d.pathResult), 1},
      {"TOOL DISPLAY", double(d.toolDisplay), 1}, {"CONSTRUCTION POINT", double(d.constructionPoint), 0},
      {"BOUNDARY BOX", double(d.boundaryBox), 1}, {"BASIC AXIS", double(d.basicAxis), 1},
      {"PROGRESS BAR", double(d.progressBar), 1}, {"UPDATE", double(d.update), 0},
      {"SOUND", double(d.sound), 0}, {"IGNORE G00", double(d.ignoreG00), 0},
      {"DIFFERENCE MODE", double(d.differenceMode), 0}, {"threadnc", double(d.threadncBands), 0},
      {"threadno", double(d.threadnoBands), 0}, {"VOLUME UNIT", double(d.volumeUnit), 0},
      {"OFFSET VALUE", d.offsetValue, 5}, {"STOP KEY", double(d.stopKey), 17},
      {"ESCAPE KEY", double(d.escapeKey), 27}, {"PERSPECTIVE", double(gView.perspective), 1},
      {"DISCOLORATION MODE", double(d.discolorationMode), 0},
      {"DISCOLORATION UPPER LEVEL", d.discolorationUpper, 0}, {"DISCOLORATION LOWER LEVEL", d.discolorationLower, 0},
      {"DIFFERENCE AREA", double(d.differenceArea), 1}, {"DIFFERENCE MARGIN", d.differenceMargin, 0.01},
      {"DIFFERENCE DIRECTION", double(d.differenceDirection), 0}, {"DIFFERENCE COLOR", double(d.differencePen), 0},
      {"DIFFERENCE KEEP SAME COLOR", double(d.differenceKeepSameColor), 1},
      {"DIFFERENCE OFFSET", d.differenceOffset, 0}, {"IME VERSION", double(d.imeVersion), 1},
      {"ANGLE-A", gView.azimuth, 315}, {"home azimuth", gView.homeAzimuth, 315},
      {"ANGLE-B", gView.tilt, 45}, {"home tilt", gView.homeTilt, 45}, {"EXPAND RATE", d.expandRate, 5},
      {"MAX MAGAZINE", double(gToolTable.maxMagazine), 200}, {"pots", double(gToolTable.potCount), 201},
      {"THIN COUNT", double(d.thinCount), 5}, {"THIN X-EDGE", double(d.thinXEdge), 1},
      {"THIN Y-EDGE", double(d.thinYEdge), 1},
      {"EXEC_MACRO_NO", double(e.execMacroNo), -1}, {"SELECT OPEN", double(e.selectOpen), 0},
      {"CLOSE END", double(e.closeEnd), 0},
      {"MOVE SWITCH", double(gMouseSettings.moveSwitch), 0}, {"WHEEL ZOOM", double(gMouseSettings.wheelZoom), 0},
      {"DISPLAY", double(s.display), 0}, {"[Save] WORK COLOR", double(s.workColor), 0},
      {"TOOL COLOR", double(s.toolColor), 0}, {"LINE COLOR", double(s.lineColor), 0},
      {"[Save] BACKGROUND", double(s.background), 0}, {"X", double(s.x), -1}, {"Y", double(s.y), -1},
      {"HEIGHT", double(s.height), -1}, {"WIDE", double(s.wide), -1}, {"SHOW", double(s.show), 1},
      {"VIEW_P", double(s.viewP), 0}, {"VIEW_T", double(s.viewT), 0},
      {"SYNC MODE", double(y.syncMode), 0}, {"SYNC TOTAL", double(y.syncTotal), 0},
      {"SYNC NO", double(y.syncNo), 0}, {"NC cell mode", double(gInfoPanelState.ncCellMode), 0},
  };
  for (const Num& n : nums) EXPECT_DOUBLE_EQ(n.actual, n.expected) << n.key;

  // The colour table, written out here so that a slip in the key table shows.
  const int colors[kColorCount] = {
      RGB(127, 127, 255), RGB(0, 255, 0),     RGB(255, 255, 0),   RGB(192, 192, 192), RGB(191, 191, 0),
      RGB(191, 0, 191),   RGB(0, 191, 191),   RGB(255, 0, 127),   RGB(127, 0, 255),   RGB(106, 181, 181),
      RGB(0, 127, 255),   RGB(255, 127, 0),   RGB(255, 128, 255), RGB(255, 0, 128),   RGB(255, 0, 128),
      RGB(128, 128, 192), RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(255, 0, 0),     RGB(255, 128, 0),
      RGB(255, 0, 255),   RGB(255, 255, 0),   RGB(255, 255, 0),   RGB(255, 0, 0),     RGB(255, 255, 255),
  };
  // The position in the list is the colour's index in gColors, so an inserted or moved colour must
  // be inserted or moved here as well. An entry too many does not compile; a missing one reads as
  // 0.
  for (int i = 0; i < kColorCount; ++i) EXPECT_EQ(gColors[i], colors[i]) << "colour " << i;
  // A missing settings file is not an error to the user: no message is shown.
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

// Runs one short settings text for each rule and checks just the fields that rule touches.
// Together the rows fix what happens to words, bad numbers, values out of range and keys that
// depend on one another.
TEST_F(SettingsTest, ValuesByTheirRules) {
  // The check is a function and not a value because the rows look at different structures, and
  // often at several fields at once.
  struct Row {
    std::string ini;
    std::function<void()> check;
  };
  // References to the globals themselves, so a check run after a later read sees the new values.
  // In the DMFdata rows, SYNC DISPLAY=5 counts only along with SHARE MODE=yes and otherwise stays
  // 0, and INITIAL SIZE needs its parentheses: without them the default 100 remains.
  const DmfDataSettings& m = gDmfDataSettings;
  // The Define checks influence one another. INTERFERENCE=NO or TOOL also lowers the arbor level
  // from its default 3 to 1, while ARBOR keeps 3 and turns the tool check off; an ARBOR CHECK
  // given as well sets its own level, so NO with CUT ends at 2. A STOP in any of the checks tested
  // here also sets the common stopOnCheck.
  const DefineSettings& d = gDefineSettings;
  // The CUT-DATA words give 2 for OPEN, 3 for BINARY and 4 for BINARY-OPEN. V-APPROACH=2.5 with no
  // letter in front gives 0, whereas ESCAPE-WIDTH=w2.5 gives 2.5. A suffix is cut to 15
  // characters.
  const OptimizeSettings& p = gOptimizeSettings;
  // Some bad values fall back to the default, as PITCH(WORK)=-2 gives 1, and others are brought
  // into range: threadnc=999 gives 8, OPTIMIZE DOTS=0.2 gives 1, and a colour of (300,-5,12.9)
  // gives 255, 0, 12. PITCH(MOVE)=AUTO0.5 is a factor on the work pitch, so at pitch 2 it gives
  // 0.5 * 2 = 1. MAX MAGAZINE=50 makes 51 pots, but 3 still makes 12. SYNC NO counts from 1 in the
  // file and from 0 in memory, so 3 is stored as 2.
  const Row rows[] = {
      {"[DMFdata]\nSAVE_LEVEL=25\n", [&] { EXPECT_EQ(m.saveLevel, 2); }},
      {"[DMFdata]\nSAVE_LEVEL=5\n", [&] { EXPECT_EQ(m.saveLevel, 1); }},
      {"[DMFdata]\nDATA_LEVEL=2\n", [&] { EXPECT_EQ(gGridLayerSwitches.keepCutLineNumbers, 0); EXPECT_EQ(gGridLayerSwitches.keepBackup, 1); }},
      {"[DMFdata]\nDATA_LEVEL=3\n", [&] { EXPECT_EQ(gGridLayerSwitches.keepCutLineNumbers, 1); EXPECT_EQ(gGridLayerSwitches.keepBackup, 0); }},
      {"[DMFdata]\nDATA_LEVEL=4\n", [&] { EXPECT_EQ(gGridLayerSwitches.keepCutLineNumbers, 0); EXPECT_EQ(gGridLayerSwitches.keepBackup, 0); }},
      {"[DMFdata]\nSHARE MODE=yes\nSHARE NAME=PART7\nSYNC DISPLAY=5\n",
       [&] { EXPECT_EQ(gGridLayerSwitches.shareMode, 1); EXPECT_EQ(gGridLayerSwitches.shareName, "PART7"); EXPECT_EQ(m.syncDisplay, 5); }},
      {"[DMFdata]\nSYNC DISPLAY=5\n", [&] { EXPECT_EQ(m.syncDisplay, 0); }},
      {"[DMFdata]\nINITIAL SIZE=(1,2,3,4,5,6.5)\n", [&] { EXPECT_DOUBLE_EQ(m.initialSize[0], 1); EXPECT_DOUBLE_EQ(m.initialSize[5], 6.5); }},
      {"[DMFdata]\nINITIAL SIZE=1,2,3,4,5,6\n", [&] { EXPECT_DOUBLE_EQ(m.initialSize[3], 100); }},
      {"[DMFdata]\nINITIAL SIZE2=(RIGHT,10,1,2,BACK,20,3,4,TOP,30,5,6)\n", [&] {
         // Each axis takes four items: an anchor word, the extent and two margins. RIGHT, BACK and
         // TOP all store 1 and CENTER stores 0; the last item, 6, is the second margin of Z. A
         // list without anchor words is refused as a whole, leaving -1 and the default extents.
         EXPECT_EQ(m.initialAnchor[0], 1); EXPECT_EQ(m.initialAnchor[1], 1); EXPECT_EQ(m.initialAnchor[2], 1);
         EXPECT_DOUBLE_EQ(m.initialExtent[1], 20); EXPECT_DOUBLE_EQ(m.initialMargin[2][1], 6); }},
      {"[DMFdata]\nINITIAL SIZE2=(CENTER,10,1,2,CENTER,20,3,4,CENTER,30,5,6)\n",
       [&] { EXPECT_EQ(m.initialAnchor[0], 0); EXPECT_EQ(m.initialAnchor[2], 0); EXPECT_DOUBLE_EQ(m.initialExtent[2], 30); }},
      {"[DMFdata]\nINITIAL SIZE2=(10,20,30)\n", [&] { EXPECT_EQ(m.initialAnchor[0], -1); EXPECT_DOUBLE_EQ(m.initialExtent[0], 100); }},
      {"[DMFdata]\nBASIC DMF=model.dmf\n", [&] { EXPECT_EQ(m.basicModelGiven, 1); EXPECT_EQ(m.basicModel, "model.dmf"); }},
      {"[Define]\nthreadnc=NONE\n", [&] { EXPECT_EQ(d.threadncBands, 0); }},
      {"[Define]\nthreadnc=1\n", [&] { EXPECT_EQ(d.threadncBands, 1); }},
      {"[Define]\nthreadnc=YES\nthreadno=on\n", [&] { EXPECT_EQ(d.threadncBands, 2); EXPECT_EQ(d.threadnoBands, 2); }},
      {"[Define]\nthreadnc=-5\n", [&] { EXPECT_EQ(d.threadncBands, 0); }},
      {"[Define]\nthreadnc=999\n", [&] { EXPECT_EQ(d.threadncBands, 8); }},
      {"[Define]\nINTERFERENCE=NO\n", [&] { EXPECT_EQ(d.interferenceLevel, 0); EXPECT_EQ(d.arborLevel, 1); }},
      {"[Define]\nINTERFERENCE=TOOL\n", [&] { EXPECT_EQ(d.interferenceLevel, 1); EXPECT_EQ(d.arborLevel, 1); }},
      {"[Define]\nINTERFERENCE=ARBOR\n", [&] { EXPECT_EQ(d.interferenceLevel, 0); EXPECT_EQ(d.arborLevel, 3); }},
      {"[Define]\nINTERFERENCE=STOP\n", [&] { EXPECT_EQ(d.interferenceLevel, 2); EXPECT_EQ(d.stopOnCheck, 1); }},
      {"[Define]\nINTERFERENCE=NO\nARBOR CHECK=CUT\n", [&] { EXPECT_EQ(d.arborLevel, 2); EXPECT_EQ(d.stopOnCheck, 0); }},
      {"[Define]\nARBOR CHECK=STOP\n", [&] { EXPECT_EQ(d.arborLevel, 4); EXPECT_EQ(d.stopOnCheck, 1); }},
      {"[Define]\nHEIGHT CHECK=OUTPUT\nCHIP-W CHECK=maybe\n", [&] { EXPECT_EQ(d.heightCheck, 1); EXPECT_EQ(d.chipWidthCheck, 2); }},
      {"[Define]\nCHIP-W CHECK=STOP\n", [&] { EXPECT_EQ(d.chipWidthCheck, 3); EXPECT_EQ(d.stopOnCheck, 1); }},
      {"[Define]\nSPINDLE CHECK=STOP\n", [&] { EXPECT_EQ(d.spindleCheck, 2); EXPECT_EQ(d.stopOnCheck, 1); }},
      {"[Define]\nPITCH(WORK)=AUTO\n", [&] { EXPECT_EQ(d.autoPitch, 1); EXPECT_DOUBLE_EQ(gStockGrid.pitch, 1); EXPECT_EQ(d.autoPitchTarget, 20000); }},
      {"[Define]\nPITCH(WORK)=AUTO30000\n", [&] { EXPECT_EQ(d.autoPitchTarget, 30000); }},
      {"[Define]\nPITCH(WORK)=AUTO-5\n", [&] { EXPECT_EQ(d.autoPitchTarget, 20000); }},
      {"[Define]\nPITCH(WORK)=2.5\n", [&] { EXPECT_DOUBLE_EQ(gStockGrid.pitch, 2.5); EXPECT_DOUBLE_EQ(d.newStockPitch, 2.5); }},
      {"[Define]\nPITCH(WORK)=0\n", [&] { EXPECT_DOUBLE_EQ(gStockGrid.pitch, 1); EXPECT_EQ(d.autoPitch, 0); }},
      {"[Define]\nPITCH(WORK)=-2\n", [&] { EXPECT_DOUBLE_EQ(gStockGrid.pitch, 1); }},
      {"[Define]\nPITCH(WORK)=\n", [&] { EXPECT_DOUBLE_EQ(gStockGrid.pitch, 1); }},
      {"[Define]\nPITCH(WORK)=2\nPITCH(MOVE)=AUTO0.5\n", [&] { EXPECT_DOUBLE_EQ(d.movingPitch, 1); EXPECT_EQ(d.autoMovingPitch, 1); }},
      {"[Define]\nPITCH(WORK)=2\nPITCH(MOVE)=AUTO0\n", [&] { EXPECT_DOUBLE_EQ(d.movingPitchFactor, 1); EXPECT_DOUBLE_EQ(d.movingPitch, 2); }},
      {"[Define]\nPITCH(MOVE)=AUTO-3\n", [&] { EXPECT_DOUBLE_EQ(d.movingPitchFactor, 1); }},
      {"[Define]\nPITCH(MOVE)=-1\n", [&] { EXPECT_DOUBLE_EQ(d.movingPitch, 1); }},
      {"[Define]\nPITCH(MOVE)=0.25\n", [&] { EXPECT_DOUBLE_EQ(d.movingPitch, 0.25); }},
      {"[Define]\nOPTIMIZE DOTS=0.2\n", [&] { EXPECT_FLOAT_EQ(d.optimizeDots, 1); }},
      {"[Define]\nOPTIMIZE DRAWING=NO\n", [&] { EXPECT_EQ(d.optimizeDrawing, 0); }},
      {"[Define]\nLIGHT VECTOR=(0,0,5)\n", [&] { EXPECT_DOUBLE_EQ(gLight.direction[2], 1); EXPECT_DOUBLE_EQ(gLight.polar, 0); }},
      {"[Define]\nLIGHT VECTOR=(0,-1,0)\n", [&] { EXPECT_NEAR(gLight.azimuth, 270, 1e-9); EXPECT_NEAR(gLight.polar, 90, 1e-9); }},
      {"[Define]\nLIGHT VECTOR=(1,1,0)\n", [&] { EXPECT_NEAR(gLight.azimuth, 45, 1e-9); EXPECT_NEAR(gLight.direction[0], 0.70710678, 1e-8); }},
      {"[Define]\nLIGHT VECTOR=(0,0,0)\n", [&] { EXPECT_DOUBLE_EQ(gLight.direction[0], 0); EXPECT_DOUBLE_EQ(gLight.direction[2], 1); }},
      {"[Define]\nPEN4 COLOR=(300,-5,12.9)\n", [&] { EXPECT_EQ(gColors[COLOR_PEN4], RGB(255, 0, 12)); }},
      {"[Define]\nBACKGROUND=black\nPLUS COLOR=(1)\n", [&] { EXPECT_EQ(gColors[COLOR_BACKGROUND], 0); EXPECT_EQ(gColors[COLOR_PLUS], RGB(1, 0, 0)); }},
      {"[Define]\nDIFFERENCE COLOR=PEN9\n", [&] { EXPECT_EQ(d.differencePen, 1); }},
      {"[Define]\nDIFFERENCE COLOR=pen3\n", [&] { EXPECT_EQ(d.differencePen, 3); }},
      {"[Define]\nDIFFERENCE COLOR=PENKI\n", [&] { EXPECT_EQ(d.differencePen, 0); }},
      {"[Define]\nDIFFERENCE KEEP SAME COLOR=YES\nDIFFERENCE AREA=MINUS\n", [&] { EXPECT_EQ(d.differenceKeepSameColor, 0); EXPECT_EQ(d.differenceArea, -1); }},
      {"[Define]\nTOOL CLEARANCE=0.5\nARBOR CLEARANCE=YES\n", [&] {
         // A number selects CLEARANCE_VALUE and is stored, YES selects CLEARANCE_FROM_PITCH, and a
         // word that is neither, such as abc in the next row, selects CLEARANCE_NONE.
         EXPECT_EQ(d.toolClearanceMode, CLEARANCE_VALUE); EXPECT_DOUBLE_EQ(d.toolClearance, 0.5); EXPECT_EQ(d.arborClearanceMode, CLEARANCE_FROM_PITCH); }},
      {"[Define]\nTOOL CLEARANCE=abc\n", [&] { EXPECT_EQ(d.toolClearanceMode, CLEARANCE_NONE); }},
      {"[Define]\nRAPID FEEDRATE=5000\n", [&] { EXPECT_DOUBLE_EQ(d.rapidFeedrate, 5000); }},
      {"[Define]\nTARGET AREA=(1,2,3,4,5,6)\n", [&] { EXPECT_EQ(d.targetAreaOn, 1); EXPECT_DOUBLE_EQ(d.targetArea[5], 6); }},
      {"[Define]\nTARGET AREA=(1,2,3)\n", [&] { EXPECT_EQ(d.targetAreaOn, 0); }},
      {"[Define]\nTOOL-TOP COLOR MODE=PEN COLOR\nCOLOR MODE=DIRECTION\n", [&] { EXPECT_EQ(d.toolTopColorMode, 0); EXPECT_EQ(d.colorMode, 1); }},
      {"[Define]\nSOUND=ON\nPERSPECTIVE=off\n", [&] { EXPECT_EQ(d.sound, 1); EXPECT_EQ(gView.perspective, 0); }},
      {"[Define]\nBASIC AXIS=OFF\nPROGRESS BAR=NO\nTOOL DISPLAY=OFF\n", [&] { EXPECT_EQ(d.basicAxis, 0); EXPECT_EQ(d.progressBar, 0); EXPECT_EQ(d.toolDisplay, 0); }},
      {"[Define]\nTOOL BASE POINT=F-CENTER\nLENGTH TYPE=TYPE3\n", [&] { EXPECT_EQ(d.toolBasePoint, TOOL_BASE_F_CENTER); EXPECT_EQ(d.lengthType, 3); }},
      {"[Define]\nSTOP KEY=SPACE\nESCAPE KEY=BREAK\n", [&] { EXPECT_EQ(d.stopKey, 32); EXPECT_EQ(d.escapeKey, 3); }},
      {"[Define]\nNEW CONTROL POINTD=SPECIFY\nSPECIFIED POINTD=(1,2,3)\nCONTROL POINT=(4,5,6)\n", [&] {
         // SPECIFY only records the choice; the point comes from the separate key SPECIFIED
         // POINTD. CONTROL POINT goes to the global gControlPoint and not into the Define
         // settings.
         EXPECT_EQ(d.newControlPointD, NEW_CP_SPECIFY); EXPECT_DOUBLE_EQ(d.specifiedPointD[1], 2); EXPECT_DOUBLE_EQ(gControlPoint[2], 6); }},
      {"[Define]\nMAX MAGAZINE=50\n", [&] { EXPECT_EQ(gToolTable.maxMagazine, 50); EXPECT_EQ(gToolTable.potCount, 51); }},
      {"[Define]\nMAX MAGAZINE=0\n", [&] { EXPECT_EQ(gToolTable.maxMagazine, 200); }},
      {"[Define]\nMAX MAGAZINE=-4\n", [&] { EXPECT_EQ(gToolTable.maxMagazine, 200); }},
      {"[Define]\nMAX MAGAZINE=3\n", [&] { EXPECT_EQ(gToolTable.maxMagazine, 3); EXPECT_EQ(gToolTable.potCount, 12); }},
      {"[Define]\nANGLE-A=10\nANGLE-B=20\nTHIN X-EDGE=CUT\n", [&] { EXPECT_FLOAT_EQ(gView.homeAzimuth, 10); EXPECT_FLOAT_EQ(gView.tilt, 20); EXPECT_EQ(d.thinXEdge, 0); }},
      {"[Define]\nPROGRESS NAME=abcdefghijklmnopqrstuvwxyz0123\n", [&] { EXPECT_EQ(d.progressName, "abcdefghijklmnopqrstuvw"); }},
      {"[Define]\nPROGRESS NAME=\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\xe5\x8a\xa0\xe5\xb7\xa5\n",
       [&] { EXPECT_EQ(d.progressName.size(), 23u * 3); }},  // a limit in characters, never inside one
      {"[Optimize]\nV-APPROACH=2.5\nESCAPE-WIDTH=w2.5\n", [&] { EXPECT_DOUBLE_EQ(p.vApproach, 0); EXPECT_FLOAT_EQ(p.escapeWidth, 2.5); }},
      {"[Optimize]\nCUT-DATA=BINARY-OPEN\n", [&] { EXPECT_EQ(p.cutData, 4); }},
      {"[Optimize]\nCUT-DATA=BINARY\nOPT-NC=NO\n", [&] { EXPECT_EQ(p.cutData, 3); EXPECT_EQ(p.optNc, 0); }},
      {"[Optimize]\nCUT-DATA=OPEN\nOPT-CUT=NONE\nOPT-AIRCUT=MAXOPTF\n", [&] { EXPECT_EQ(p.cutData, 2); EXPECT_EQ(p.optCut, 0); EXPECT_EQ(p.optAircut, 2); }},
      {"[Optimize]\nCUT-DATA SUFFIX(TXT)=abcdefghijklmnopqrst\nPEAK FILTER=off\n", [&] { EXPECT_EQ(p.cutDataSuffixTxt, "abcdefghijklmno"); EXPECT_EQ(p.peakFilter, 0); }},
      {"[OUTPUTdata]\nCREATE MODE(LENGTH)=APPENX\nNAMING MODE(VERIFY)=AUTO\nNAMING MODE(LENGTH)=FIXED\nMACHINE TYPE=LATHE\n", [&] {
         // The word is matched as spelled in the row, APPENX, and moves the mode from its default
         // 0 to 1.
         EXPECT_EQ(gOutputDataSettings.createModeLength, 1); EXPECT_EQ(gOutputDataSettings.namingModeVerify, 2);
         // FIXED gives 1 and AUTO gives 2. The defaults of the two naming modes differ, 0 for
         // LENGTH and 1 for VERIFY, so both are set away from their defaults here.
         EXPECT_EQ(gOutputDataSettings.namingModeLength, 1); EXPECT_EQ(gOutputDataSettings.machineType, 2); }},
      {"[ExecEditor]\nEXEC_PROGRAM=vim\nSELECT OPEN=YES\n", [&] { EXPECT_EQ(gExecEditorSettings.ttlEditor, "vim"); EXPECT_EQ(gExecEditorSettings.selectOpen, 1); }},
      {"[Mouse]\nMOVE SWITCH=RBUTTONDOWN\nWHEEL ZOOM=REVERSE\n", [&] { EXPECT_EQ(gMouseSettings.moveSwitch, 1); EXPECT_EQ(gMouseSettings.wheelZoom, 1); }},
      {"[Save]\nDISPLAY=1\nX=10\nWIDE=abc\n", [&] { EXPECT_EQ(gSaveSettings.display, 1); EXPECT_EQ(gSaveSettings.x, 10); EXPECT_EQ(gSaveSettings.wide, -1); }},
      {"[Sync]\nSYNC MODE=MAPFILE\nSYNC NO=1\nSYNC TOTAL=3\n", [&] { EXPECT_EQ(gSyncSettings.syncMode, SYNC_MODE_MAPFILE); EXPECT_EQ(gSyncSettings.syncNo, 0); EXPECT_EQ(gSyncSettings.syncTotal, 3); }},
      {"[Sync]\nSYNC NO=3\n", [&] { EXPECT_EQ(gSyncSettings.syncNo, 2); }},
      {"[Table]\nTOOL_TABLE=" + std::string(MAX_PATH_LENGTH, 'n') + ".ttl\n", [&] { EXPECT_EQ(gDefinitionFiles[DEF_FILE_TTL].path, ""); }},
      {"[Define]\nNO SUCH KEY=5\n[Nowhere]\nPITCH(WORK)=9\n\x01\x02garbage\n", [&] { EXPECT_DOUBLE_EQ(gStockGrid.pitch, 1); }},
  };
  for (const Row& row : rows) {
    // Cut to 80 characters because one row holds a file name of MAX_PATH_LENGTH letters.
    SCOPED_TRACE(row.ini.substr(0, 80));
    // Must come before the read: a row names one or two keys and expects the rest at their
    // defaults, and some globals, such as the pitches, keep a value that is already there.
    ResetAll();
    ReadIni(row.ini);
    row.check();
  }
}

TEST_F(SettingsTest, AMovingPitchTooSmallToStepKeepsTheDefaultAndIsTold) {
  // Below 0.0001 mm a move's steps cannot be counted in an int, or take
  // hours: denormals, tiny numbers and AUTO rates giving them are refused for
  // the key's default 1.0, each with a refusal for the shell to tell; so is
  // every other value that gives no pitch, with the same words.
  struct Row {
    // Written after PITCH(MOVE)= as it stands, and expected again letter for letter in the
    // refusal.
    const char* value;
    double pitch;  // the moving pitch afterwards
    // A refused AUTO value also leaves the automatic mode off: AUTO0.00005 ends with 0, AUTO0.0001
    // with 1.
    int autoOn;
    bool refused;
  };
  const Row rows[] = {
      {"1e-320", 1.0, 0, true},      {"4.9e-324", 1.0, 0, true},   {"1e-10", 1.0, 0, true},
      {"0.00009999", 1.0, 0, true},  {"AUTO1e-9", 1.0, 0, true},   {"AUTO0.00005", 1.0, 0, true},
      {"0.0001", 0.0001, 0, false},  {"AUTO0.0001", 0.0001, 1, false}, {"0.25", 0.25, 0, false},
      // Zero, negatives, NaN and words keep the default and are told the same way.
      {"0", 1.0, 0, true},           {"-1e-320", 1.0, 0, true},    {"-1", 1.0, 0, true},
      {"nan", 1.0, 0, true},         {"abc", 1.0, 0, true},        {"AUTO-1", 1.0, 0, true},
      {"AUTOnan", 1.0, 0, true},
      // AUTO without a factor, or with 0, is AUTO1; an empty value gives nothing to refuse.
      {"AUTO", 1.0, 1, false},       {"AUTO0", 1.0, 1, false},     {"", 1.0, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    // The refusals are counted for one row at a time, so those of the row before must be gone by
    // now.
    ResetAll();
    // With a work pitch of 1 the AUTO factor equals the resulting pitch, so the same limit of
    // 0.0001 can be tested with and without AUTO.
    ReadIni(std::string("[Define]\nPITCH(WORK)=1\nPITCH(MOVE)=") + r.value + "\n");
    const DefineSettings& d = gDefineSettings;
    EXPECT_DOUBLE_EQ(d.movingPitch, r.pitch);
    EXPECT_EQ(d.autoMovingPitch, r.autoOn);
    // An assertion that ends the test, because the lines below take element 0 of the list.
    ASSERT_EQ(gSettingsRefusals.size(), r.refused ? 1u : 0u);
    if (!r.refused) continue;
    EXPECT_EQ(gSettingsRefusals[0].english, std::string("PITCH(MOVE)=") + r.value +
                                                ": a moving pitch below 0.0001 mm cannot be stepped; the default 1.0 "
                                                "is used.");
    // Only the part with the limit is looked for, so the rest of the Japanese sentence may be
    // reworded without touching this test.
    EXPECT_NE(gSettingsRefusals[0].japanese.find("0.0001mm未満の移動ピッチ"), std::string::npos);
    EXPECT_TRUE(RecordedMessageBoxes().empty());  // told by the shell once the language is known
  }
  ResetAll();
  EXPECT_TRUE(gSettingsRefusals.empty());
}

// Sets values and their flags as a command line would before the settings are read, then reads a
// file that gives other values for the same keys. The expected results are the preset ones, or the
// defaults where just a flag was set.
TEST_F(SettingsTest, CommandLineValuesAreLeftAlone) {
  fs::create_directory(dir_ + "/tables");
  // The file has to exist: the search takes a table from this folder only if it is there, and
  // would otherwise end in the program's folder.
  std::ofstream(dir_ + "/tables/mill.ttl") << "MAGAZINE 1 BALL 6, 20\n";
  // The two pitches are set without a flag beside them; the values present before the read win
  // over the file's 2 and AUTO2.
  gStockGrid.pitch = 3;
  gDefineSettings.movingPitch = 0.5;
  gToolTableGiven = 1;
  // A bare name on purpose. The flag keeps the file's TOOL_TABLE out, but the name is still looked
  // up in the folder the file gives as Target_TTLdir.
  gDefinitionFiles[DEF_FILE_TTL].path = "mill.ttl";
  gWindowRectGiven = 1;
  gCommandLineControlPoint = 1;
  gControlPoint = {7, 8, 9};
  // Blocks INITIAL SIZE, so the corner checked below keeps its default of 30 and does not become
  // 2.
  gCommandLineBox = 1;
  // Blocks DIFFERENCE MARGIN in the same way: 0.01 stays although the file says 0.5.
  gBatchEdit.difference = 1;
  ReadIni(
      "[Table]\nTarget_TTLdir=" + dir_ + "/tables\nTOOL_TABLE=other.ttl\n"
      "[Define]\nPITCH(WORK)=2\nPITCH(MOVE)=AUTO2\nCONTROL POINT=(1,1,1)\nDIFFERENCE MARGIN=0.5\n"
      "[DMFdata]\nINITIAL SIZE=(1,1,1,2,2,2)\n[Save]\nX=5\n");
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_TTL].path, dir_ + "/tables/mill.ttl");
  EXPECT_DOUBLE_EQ(gStockGrid.pitch, 3);
  EXPECT_DOUBLE_EQ(gDefineSettings.movingPitch, 0.5);
  EXPECT_DOUBLE_EQ(gControlPoint[0], 7);
  EXPECT_DOUBLE_EQ(gDefineSettings.differenceMargin, 0.01);
  EXPECT_DOUBLE_EQ(gDmfDataSettings.initialSize[5], 30);
  // With gWindowRectGiven set the saved window place is not read, so X remains at -1, not given.
  EXPECT_EQ(gSaveSettings.x, -1);
}

// Lies outside the test because the plug-in entry is a plain function and has no other place to
// leave what it was given. Assigning to the string copies the text, so nothing depends on how long
// the caller's buffer lives.
std::string gEditorProgramSeen;
void EditorProgramEntry(char* text) { gEditorProgramSeen = text; }

TEST_F(SettingsTest, EditorBridgeAndOldSystemDefaults) {
  // Set after SetUp's reset and before the read, since the program name is handed over during
  // ReadSettings.
  gEditorPlugin.execProgram = EditorProgramEntry;
  gOsCode = 1;  // the right button moves the view on press there
  ReadIni("[ExecEditor]\nEXEC_PROGRAM=vi\n");
  EXPECT_EQ(gEditorProgramSeen, "vi");
  // The read with an editor entry in place also sets the editor kind to 99.
  EXPECT_EQ(gEditorKind, 99);
  EXPECT_EQ(gMouseSettings.moveSwitch, 1);
  // The reset takes back the system code as well, which is why it is set a second time. This time
  // the file names the button action itself, and RBUTTONCLICK gives 0 in spite of the old system's
  // default of 1.
  ResetAll();
  gOsCode = 1;
  ReadIni("[Mouse]\nMOVE SWITCH=RBUTTONCLICK\n");
  EXPECT_EQ(gMouseSettings.moveSwitch, 0);
}

// In batch mode the file's wishes for the display are overruled in both directions: the tool, the
// result path and VIEW_T are turned off although the file turns them on, and the progress bar is
// turned on although the file says OFF.
TEST_F(SettingsTest, BatchModeOverrides) {
  gBatchMode = 1;
  ReadIni("[Save]\nVIEW_T=1\n[Define]\nTOOL DISPLAY=ON\nPATH(RESULT)=YES\nPROGRESS BAR=OFF\n");
  EXPECT_EQ(gSaveSettings.viewT, 0);
  EXPECT_EQ(gDefineSettings.toolDisplay, 0);
  EXPECT_EQ(gDefineSettings.pathResult, 0);
  EXPECT_EQ(gDefineSettings.progressBar, 1);
}

TEST_F(SettingsTest, SettingsFileFoundInTheStartFolder) {
  ReadIni("[Define]\nEXPAND RATE=7\n");
  // The bare name has become a full path in the start folder, the first place searched.
  EXPECT_EQ(gIniPath, dir_ + "/veskal.ini");
  EXPECT_DOUBLE_EQ(gDefineSettings.expandRate, 7);
  // Removed so that the second read cannot find the file where the first one did.
  fs::remove(dir_ + "/veskal.ini");
  ResetAll();
  ReadSettings();  // not in the start folder: the program's folder is tried
  EXPECT_EQ(gIniPath, GetProgramDirectory() + "veskal.ini");
}

// Ends in a slash so that a file name can be appended directly. The folder is a string literal
// defined by the build.
const std::string kFixtures = std::string(VESKAL_FIXTURES_DIR) + "/definitions/";

// Reads a whole settings file with many keys at once, where the rows above try keys one or two at
// a time. It is copied into the temporary folder so that the relative table folder in it leads to
// the files made here.
TEST_F(SettingsTest, FixtureSettingsFile) {
  fs::copy_file(kFixtures + "shop.ini", dir_ + "/veskal.ini");
  fs::create_directory(dir_ + "/tables");
  // Without this file the table path would not resolve to the tables folder, and the check of the
  // path below would fail.
  std::ofstream(dir_ + "/tables/mill.ttl") << "MAGAZINE 1 BALL 6, 20\n";
  gIniFileName = "veskal.ini";
  ReadSettings();
  const DmfDataSettings& m = gDmfDataSettings;
  const DefineSettings& d = gDefineSettings;
  EXPECT_EQ(gTableSettings.ttlDir, "tables");
  EXPECT_EQ(gTableSettings.toolTable, "mill.ttl");  // quotes and blanks are not part of it
  // The folder is relative in the file and stays so, which makes this path valid only while the
  // current folder is the test's own.
  EXPECT_EQ(gDefinitionFiles[DEF_FILE_TTL].path, "tables/mill.ttl");
  EXPECT_EQ(gGridLayerSwitches.keepBackup, 0);
  EXPECT_EQ(gGridLayerSwitches.keepCutLineNumbers, 1);
  EXPECT_DOUBLE_EQ(m.initialSize[0], -50);
  EXPECT_DOUBLE_EQ(m.initialSize[5], 0);
  EXPECT_EQ(m.initialAnchor[0], ANCHOR_CENTER);
  EXPECT_EQ(m.initialAnchor[1], ANCHOR_HIGH);
  EXPECT_EQ(m.initialAnchor[2], ANCHOR_HIGH);
  EXPECT_DOUBLE_EQ(m.initialExtent[1], 80);
  EXPECT_DOUBLE_EQ(m.initialMargin[2][1], 1.5);
  EXPECT_EQ(gOptimizeSettings.optNc, 1);
  EXPECT_EQ(gOptimizeSettings.cutData, 4);
  // The light vector is stored with length 1: equal parts in X and Z give the square root of 0.5
  // for each, which is azimuth 0 and polar angle 45.
  EXPECT_NEAR(gLight.direction[0], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(gLight.azimuth, 0, 1e-9);
  EXPECT_NEAR(gLight.polar, 45, 1e-9);
  EXPECT_EQ(gColors[COLOR_WORK], RGB(10, 20, 30));  // the first of two keys
  EXPECT_DOUBLE_EQ(gStockGrid.pitch, 0.5);
  EXPECT_DOUBLE_EQ(d.movingPitch, 1.0);
  EXPECT_EQ(d.interferenceLevel, 1);
  EXPECT_EQ(d.arborLevel, 4);
  // Follows from the arbor level 4 just above, the one that STOP gives; interference alone is at 1
  // and would not set it.
  EXPECT_EQ(d.stopOnCheck, 1);
  EXPECT_EQ(d.threadncBands, 2);
  EXPECT_EQ(gToolTable.maxMagazine, 40);
  EXPECT_EQ(gSaveSettings.display, 1);
  EXPECT_EQ(gSaveSettings.x, 100);
  EXPECT_EQ(gSaveSettings.y, -1);
  EXPECT_EQ(gSaveSettings.wide, 800);
  EXPECT_EQ(gSyncSettings.syncMode, SYNC_MODE_SYNC);
  EXPECT_EQ(gSyncSettings.syncNo, 1);
}

// Follows the colours through a missing file, a file of arbitrary bytes and a real palette. Two
// rules differ from the settings file: there the first of two equal keys counts, here the last
// line does. After a successful read the edit table must again mirror gColors.
TEST_F(SettingsTest, ColourFileKeysAndOrder) {
  // An empty settings file fills gColors with the defaults, which gives the later comparisons a
  // known start.
  ReadIni("");
  fs::copy_file(kFixtures + "colors.pal", dir_ + "/c.pal");
  // Remembered now, so that the end of the test can show that a PEN3 key not at the start of its
  // line changed nothing.
  const int pen3 = gColors[COLOR_PEN3];
  EXPECT_EQ(ReadColorFile(dir_ + "/none.pal"), 0);
  std::string binary;
  // Gives the same bytes on every run, beginning 11, 48, 85. As 37 is odd, 256 steps pass through
  // all byte values, so zeros, line feeds and bytes above 127 are included.
  for (int i = 0; i < 2000; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
  std::ofstream(dir_ + "/binary.pal", std::ios::binary) << binary;
  // Content that makes no sense is still a file that could be read, so the result is 1; only the
  // file that could not be opened gave 0.
  EXPECT_EQ(ReadColorFile(dir_ + "/binary.pal"), 1);
  // kColorEditOrder maps a place in the edit table to an index in gColors, so the two arrays
  // cannot be compared place by place.
  for (int i = 0; i < kColorEditCount; ++i) EXPECT_EQ(gColorEditTable[i], gColors[kColorEditOrder[i]]);
  gColorFileName = "c.pal";
  // A request for one read: ReadSettings loads the named palette after the settings and clears the
  // flag, as the next check shows. The palette's colours therefore win over those of the settings
  // file.
  gColorFileGiven = 1;
  ReadSettings();
  EXPECT_EQ(gColorFileGiven, 0);
  EXPECT_EQ(gColors[COLOR_WORK2], RGB(1, 2, 3));
  EXPECT_EQ(gColors[COLOR_WORK], RGB(4, 5, 6));
  EXPECT_EQ(gColors[COLOR_PEN1], 0xFFFFFF);
  EXPECT_EQ(gColors[COLOR_CUT_PATH], RGB(0, 0, 255));
  EXPECT_EQ(gColors[COLOR_BACKGROUND], RGB(9, 9, 9));
  EXPECT_EQ(gColors[COLOR_PEN2], RGB(8, 8, 8));  // the last line wins
  EXPECT_EQ(gColors[COLOR_PEN3], pen3);           // a key only at the line's start
  for (int i = 0; i < kColorEditCount; ++i) EXPECT_EQ(gColorEditTable[i], gColors[kColorEditOrder[i]]);
}

// Needs no fixture, as the layout is filled by a single call and no file is read. The points are
// chosen at edges and in gaps, so a cell that is moved or resized by a little shows up here.
TEST(InfoPanelLayout, DefaultCellsAndHits) {
  SetDefaultInfoPanelLayout();
  const InfoPanelLayout& p = gInfoPanel;
  EXPECT_FALSE(PanelRectContains(p.cpHeader, 135, 30));  // right edges are exclusive
  EXPECT_TRUE(PanelRectContains(p.cpHeader, 134, 30));
  // The same point must hit one cell and miss its neighbour, which shows that the H and D cells do
  // not overlap there.
  EXPECT_TRUE(PanelRectContains(p.hCode, 70, 90));
  EXPECT_FALSE(PanelRectContains(p.dCode, 70, 90));
  // Ten lower, the point falls into the gap below the H cell and must hit none of these five.
  for (const PanelRect* r : {&p.workpiece, &p.get, &p.put, &p.dCode, &p.hCode}) EXPECT_FALSE(PanelRectContains(*r, 70, 100));
  EXPECT_TRUE(PanelRectContains(p.cpValue[2], 100, 81));
  EXPECT_TRUE(PanelRectContains(p.measLabel[0], 100, 150));
  // The last of the measured values, tried one unit inside the right edge at 135.
  EXPECT_TRUE(PanelRectContains(p.measValue[11], 134, 329));
  EXPECT_EQ(p.workValue[6].bottom, 438);
  EXPECT_EQ(p.ncText.left, 220);
  EXPECT_EQ(p.ncText.right, 0);  // set by the painter
  EXPECT_EQ(p.esc.right, 135);
}

}  // namespace
