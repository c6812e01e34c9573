// ReadSettings: finds the settings file, reads its sections in their fixed order
// into the settings records and hands a few values to the records of their
// owners. Nothing here reports: a missing file, section or key gives defaults.
#include "definitions/settings.h"

#include <cstdio>
#include <cstring>

#include "definitions/color_table.h"
#include "definitions/definition_files.h"
#include "definitions/file_helpers.h"
#include "definitions/info_panel_layout.h"
#include "definitions/line_grammar.h"
#include "definitions/settings_reader.h"
#include "definitions/settings_requests.h"
#include "definitions/settings_services.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "platform/os/c_locale_numbers.h"
#include "platform/os/file_system.h"
#include "platform/os/profile_file.h"
#include "platform/os/text_file.h"

std::string gStartDirectory;
// The key readers below take this path at the moment of the call, so it has to be final before the
// first key is asked for.
std::string gIniPath;
int gIniFileFound = 0;
std::string gProgramDirectory;
std::string gHelpPath;

TableSettings gTableSettings;
DmfDataSettings gDmfDataSettings;
NcDataSettings gNcDataSettings;
OutputDataSettings gOutputDataSettings;
OptimizeSettings gOptimizeSettings;
DefineSettings gDefineSettings;
ExecEditorSettings gExecEditorSettings;
ExecSelfSettings gExecSelfSettings;
MouseSettings gMouseSettings;
SaveSettings gSaveSettings;
SyncSettings gSyncSettings;
std::vector<SettingsRefusal> gSettingsRefusals;
std::vector<SettingsKeyName> gSettingsKeysRead;

// Several section readers only raise a flag when its word is found and do not lower it otherwise.
// Reading a second file without this reset would therefore keep flags such as stlFilter from the
// first one.
void ResetSettingsGlobals() {
  gStartDirectory.clear();
  gIniPath.clear();
  gIniFileFound = 0;
  gProgramDirectory.clear();
  gHelpPath.clear();
  gTableSettings = TableSettings{};
  gDmfDataSettings = DmfDataSettings{};
  gNcDataSettings = NcDataSettings{};
  gOutputDataSettings = OutputDataSettings{};
  gOptimizeSettings = OptimizeSettings{};
  gDefineSettings = DefineSettings{};
  gExecEditorSettings = ExecEditorSettings{};
  gExecSelfSettings = ExecSelfSettings{};
  gMouseSettings = MouseSettings{};
  gSaveSettings = SaveSettings{};
  gSyncSettings = SyncSettings{};
  ResetColorTableGlobals();
  gSettingsRefusals.clear();
  gSettingsKeysRead.clear();
}

// NaN fails the >= comparison and so gives 0 without a test of its own; turning this into a "below
// the minimum" test would let NaN through.
int MovingPitchSteps(double pitch) { return pitch >= kMinimumMovingPitch ? 1 : 0; }

std::string MovingPitchTooSmallText(int english) {
  char bound[32];
  // %g prints 0.0001 as plain digits, but a bound below that would appear with an exponent in the
  // message.
  std::snprintf(bound, sizeof bound, "%g", kMinimumMovingPitch);
  return english ? std::string("a moving pitch below ") + bound + " mm cannot be stepped"
                 : std::string(bound) + "mm未満の移動ピッチでは移動できません";
}

// Because only the word's own length is compared, "ONLY" also matches "ON". Where one word begins
// another, the longer one has to be tested first.
bool SettingsWordMatches(const char* value, const char* word) {
  return AsciiCompareNoCase(value, word, std::strlen(word)) == 0;
}

std::string CutToChars(const std::string& text, int maxChars) {
  int chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
    // The limit is tested when a further character starts, so the cut falls on a character
    // boundary: "aéb" is four bytes long, and a limit of 2 returns the three bytes of "aé".
    if (chars == maxChars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

// Keeps the order of first asking and lists a repeated key once, which happens with the [Table]
// names that both ReadSettings and SettingsDefinitionPath ask for.
void NoteSettingsKey(const char* section, const char* key) {
  for (const SettingsKeyName& k : gSettingsKeysRead)
    if (k.section == section && k.key == key) return;
  gSettingsKeysRead.push_back({section, key});
}

// The common way to a text key: it notes the key, reads it and limits its length. The size counts
// a terminator, as a character buffer would, so a size of 10 keeps 9 characters.
std::string IniText(const char* section, const char* key, const char* defaultText, int size) {
  NoteSettingsKey(section, key);
  std::string value;
  GetPrivateProfileString(section, key, defaultText, value, gIniPath);
  return CutToChars(value, size - 1);
}

// The default is passed as text so that it goes through the same conversion as a value from the
// file.
int IniInt(const char* section, const char* key, const char* defaultText) {
  return CAtoi(IniText(section, key, defaultText).c_str());
}

double IniDouble(const char* section, const char* key, const char* defaultText) {
  return CAtof(IniText(section, key, defaultText).c_str());
}

float IniFloat(const char* section, const char* key, const char* defaultText) {
  return static_cast<float>(IniDouble(section, key, defaultText));
}

void IniTriple(const char* section, const char* key, const char* defaultText, double out[3]) {
  const std::string v = IniText(section, key, defaultText);
  // One cursor runs through the three reads, so they have to stay in this order.
  int cursor = 0;
  ReadDouble(cursor, v.c_str(), out[0]);
  ReadNextDouble(cursor, v.c_str(), out[1]);
  ReadNextDouble(cursor, v.c_str(), out[2]);
}

namespace {

bool Word(const std::string& value, const char* word) { return SettingsWordMatches(value.c_str(), word); }

// Either kind of slash counts, so a name such as "cfg/job.ini" or "cfg\job.ini" is taken as having
// its own folder.
bool HasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

std::string WithSlash(std::string folder) {
  // The empty test comes first because back() may not be called on an empty string; an empty
  // folder comes out as "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool CanRead(const std::string& path) { return static_cast<bool>(OpenFileStream(path, "r")); }

// The settings file at path, or one in its folder whose name differs only in
// letter case ("-I job" asks for "job.INI" and finds "job.ini"): path becomes
// the file found; false when neither can be read.
bool FindSettingsFile(std::string& path) {
  // The exact name has priority, so where "job.INI" and "job.ini" both exist, the one that was
  // asked for is used.
  if (CanRead(path)) return true;
  std::string found;
  if (!FindFileCaseInsensitive(path, found) || !CanRead(found)) return false;
  path = found;
  return true;
}

// Settles the settings file and the base folders. The current folder is tried first and the
// program's folder second; the second attempt is made only for a name without a folder.
void LocateFiles() {
  gStartDirectory = WithSlash(GetCurrentFolder());
  gIniPath = HasFolder(gIniFileName) ? gIniFileName : gStartDirectory + gIniFileName;
  gProgramDirectory = GetProgramDirectory();
  // A result of at most two characters, such as "./", is not used as the program's folder; the
  // start folder stands in for it.
  if (gProgramDirectory.size() <= 2) gProgramDirectory = gStartDirectory;
  // A name with its own folder stays where it was named, so that the settings are
  // written back there and not into a path made up from two folders.
  if (!FindSettingsFile(gIniPath) && !HasFolder(gIniFileName)) {
    gIniPath = gProgramDirectory + gIniFileName;
    // The result is not needed: if this fails as well, gIniPath keeps the name in the program's
    // folder, gIniFileFound becomes 0 and the keys give their defaults.
    FindSettingsFile(gIniPath);
  }
  gIniFileFound = CanRead(gIniPath) ? 1 : 0;
  const std::string help = "HELP/index.htm";
  // The help is looked for relative to the current folder first. The fallback path is set without
  // a check that the file exists.
  gHelpPath = CanRead(help) ? help : gProgramDirectory + help;
}

// A path read from the settings is never cut: a cut name names another file.
// One byte more than a path may hold is read, so that one too long stays too
// long and every join with it counts as not found.
constexpr int kPathRead = MAX_PATH_LENGTH + 2;

// IniText keeps one character less than the size, so with kPathRead an overlong path still arrives
// one character over the limit and can be recognised as too long.
std::string IniFolder(const char* section, const char* key, const char* defaultText) {
  return IniText(section, key, defaultText, kPathRead);
}

// Has to run before ReadTableFileNames, which resolves the three file names against these folders.
void ReadTableFolders() {
  TableSettings& t = gTableSettings;
  const char* start = gStartDirectory.c_str();
  t.ttlDir = IniFolder("Table", "Target_TTLdir", start);
  t.ctlDir = IniFolder("Table", "Target_CTLdir", start);
  t.mtlDir = IniFolder("Table", "Target_MTLdir", start);
}

// The [Table] key of each definition file and the name it gives when absent.
struct TableKey {
  const char* key;
  const char* defaultName;
};
// An entry that is neither TTL nor CTL is treated as the machine table. TableFolderOf falls back
// the same way, so key and folder stay matched.
TableKey TableKeyOf(int entry) {
  switch (entry) {
    case DEF_FILE_TTL: return {"TOOL_TABLE", "atc.ttl"};
    case DEF_FILE_CTL: return {"CONTROLLER_TABLE", "razez.ctl"};
    default: return {"MACHINE_TABLE", "pelmo.mtl"};
  }
}

const std::string& TableFolderOf(int entry) {
  const TableSettings& t = gTableSettings;
  return entry == DEF_FILE_TTL ? t.ttlDir : entry == DEF_FILE_CTL ? t.ctlDir : t.mtlDir;
}

// One definition file: the command line's name, or the key's; resolved against its folder.
void ResolveTableFile(int entry, int given, std::string& name) {
  // This path is both input and output. If the command line gave a file, it holds that name until
  // the last line replaces it with the resolved path, while the settings record keeps the
  // unresolved name.
  std::string& path = gDefinitionFiles[entry].path;
  if (given) {
    name = path;
  } else {
    name = IniText("Table", TableKeyOf(entry).key, TableKeyOf(entry).defaultName, kPathRead);
  }
  std::string resolved;
  ResolveDefinitionPath(TableFolderOf(entry), name, resolved);
  path = resolved;
}

void ReadTableFileNames() {
  TableSettings& t = gTableSettings;
  ResolveTableFile(DEF_FILE_TTL, gToolTableGiven, t.toolTable);
  ResolveTableFile(DEF_FILE_CTL, gControllerTableGiven, t.controllerTable);
  ResolveTableFile(DEF_FILE_MTL, gMachineTableGiven, t.machineTable);
}

void ReadDmfData() {
  DmfDataSettings& d = gDmfDataSettings;
  const char* S = "DMFdata";
  d.dmfDir = IniFolder(S, "Target_DMFdir", gStartDirectory.c_str());
  const std::string saveLevel = IniText(S, "SAVE_LEVEL", "1");
  // Only the first character decides. On an empty value, index 0 of a std::string is a zero
  // character, so neither test matches and the level stays as it was.
  if (saveLevel[0] == '2') d.saveLevel = 2;
  if (saveLevel[0] == '3') d.saveLevel = 3;
  const std::string dataLevel = IniText(S, "DATA_LEVEL", "1");
  // Level 2 gives up the cut line numbers, level 3 the backup and level 4 both; with another value
  // these two switches are left as they are.
  if (dataLevel[0] == '2' || dataLevel[0] == '4') gGridLayerSwitches.keepCutLineNumbers = 0;
  if (dataLevel[0] == '3' || dataLevel[0] == '4') gGridLayerSwitches.keepBackup = 0;
  if (Word(IniText(S, "STL FILTER", "OFF"), "ON")) d.stlFilter = 1;
  if (Word(IniText(S, "BOTTOM FILTER", "OFF"), "ON")) d.bottomFilter = 1;
  if (Word(IniText(S, "STL CHECK", "OFF"), "ON")) d.stlCheck = 1;
  d.valueType = Word(IniText(S, "VALUE TYPE", "REAL"), "INT") ? 1 : 0;
  // A box from the command line takes precedence, so neither size key is even asked for then.
  if (!gCommandLineBox) {
    ParseInitialSize(IniText(S, "INITIAL SIZE", "(0,0,0,100,100,30)").c_str());
    ParseInitialSize2(IniText(S, "INITIAL SIZE2", "(LEFT,100,0,0,FRONT,200,0,0,BOTTOM,50,0,0)").c_str());
  }
  // The first non-empty source wins: the command line's model, then BASIC MODEL, then BASIC DMF. A
  // later key is asked for, and listed among the keys read, only if the earlier sources were
  // empty.
  std::string basic = gBasicModelPath;
  if (basic.empty()) basic = IniText(S, "BASIC MODEL", "", kPathRead);
  if (basic.empty()) basic = IniText(S, "BASIC DMF", "", kPathRead);
  d.basicModel = basic;
  if (!basic.empty()) {
    d.basicModelGiven = 1;
    // The model the difference paint compares with. One that is neither in the
    // DMF folder nor in the current one is looked for in the DMF folder, not
    // taken from the program's folder where the user did not put it.
    if (ResolveDefinitionPath(d.dmfDir, basic, d.basicModelPath) == RESOLVED_IN_PROGRAM_FOLDER &&
        !JoinPath(d.dmfDir, basic, d.basicModelPath))
      d.basicModelPath = basic;
    // From here on the global holds the resolved path, while d.basicModel keeps the name as it was
    // given.
    gBasicModelPath = d.basicModelPath;
  }
  if (Word(IniText(S, "SHARE MODE", "NO"), "YES")) gGridLayerSwitches.shareMode = 1;
  gGridLayerSwitches.shareName = IniText(S, "SHARE NAME", SHARE_NAME_DEFAULT, SHARE_NAME_MAX + 1);
  // Depends on the share mode decided two lines above; without sharing the key is not asked for
  // and the value is 0.
  d.syncDisplay = gGridLayerSwitches.shareMode ? IniInt(S, "SYNC DISPLAY", "0") : 0;
}

void ReadOutputData() {
  OutputDataSettings& o = gOutputDataSettings;
  const char* S = "OUTPUTdata";
  o.logDir = IniFolder(S, "Target_LOGdir", "");
  o.lengthDir = IniFolder(S, "Target_LENGTHdir", "");
  o.verifyDir = IniFolder(S, "Target_VERIFYdir", "");
  o.verifySuffix = IniText(S, "VERIFY SUFFIX", "txt", 10);
  // APPEND is compared over five characters only.
  if (Word(IniText(S, "CREATE MODE(LENGTH)", "NEW"), "APPEN")) o.createModeLength = 1;
  if (Word(IniText(S, "CREATE MODE(VERIFY)", "NEW"), "APPEN")) o.createModeVerify = 1;
  const std::string naming = IniText(S, "NAMING MODE(LENGTH)", "NO");
  o.namingModeLength = Word(naming, "FIXED") ? 1 : Word(naming, "AUTO") ? 2 : 0;
  // Unlike the length file, this one has no "no naming" state: any word but AUTO, even NO, gives
  // 1.
  o.namingModeVerify = Word(IniText(S, "NAMING MODE(VERIFY)", "FIXED"), "AUTO") ? 2 : 1;
  o.machineType = Word(IniText(S, "MACHINE TYPE", "MC"), "LATHE") ? 2 : 1;
}

// The default text stands in for an absent key, not for an unreadable value: if the key is there
// without a number, the result is 0.
float GrammarFloat(const char* section, const char* key, const char* defaultText) {
  const std::string v = IniText(section, key, defaultText);
  int cursor = 0;
  float out = 0;
  ReadFloat(cursor, v.c_str(), out);
  return out;
}

void ReadOptimize() {
  OptimizeSettings& o = gOptimizeSettings;
  const char* S = "Optimize";
  o.vValue = Word(IniText(S, "V-VALUE", "VOLUME"), "TORQUE") ? 1 : 0;
  const std::string cut = IniText(S, "OPT-CUT", "OPTIMIZE");
  o.optCut = Word(cut, "NO") ? 0 : Word(cut, "ESCAPE") ? 2 : 1;
  const std::string air = IniText(S, "OPT-AIRCUT", "ESCAPE");
  // An absent key and an unknown word differ here: absent gives ESCAPE and so 1, while an
  // unrecognised word gives 3.
  o.optAircut = Word(air, "NO") ? 0 : Word(air, "ESCAPE") ? 1 : Word(air, "MAXOPTF") ? 2 : 3;
  const std::string data = IniText(S, "CUT-DATA", "NO");
  // BINARY-OPEN has to be tested before BINARY, because words match by their beginning and
  // "BINARY-OPEN" would otherwise end as 3. Any other word, OPEN included, gives 2.
  o.cutData = Word(data, "NO")            ? 0
              : Word(data, "YES")         ? 1
              : Word(data, "BINARY-OPEN") ? 4
              : Word(data, "BINARY")      ? 3
                                          : 2;
  o.cutDataNameMode = Word(IniText(S, "CUT-DATA NAME MODE", "FIXED"), "AUTO") ? 1 : 0;
  o.cutDataSuffixTxt = IniText(S, "CUT-DATA SUFFIX(TXT)", "TXT", 16);
  o.cutDataSuffixBin = IniText(S, "CUT-DATA SUFFIX(BIN)", "BIN", 16);
  const std::string nc = IniText(S, "OPT-NC", "OPEN");
  o.optNc = Word(nc, "NO") ? 0 : Word(nc, "YES") ? 1 : 2;
  o.optNcNameMode = Word(IniText(S, "OPT-NC NAME MODE", "FIXED"), "AUTO") ? 1 : 0;
  o.optNcSuffix = IniText(S, "OPT-NC SUFFIX", "ONC", 16);
  // The result is dropped, but the call still enters V-APPROACH in gSettingsKeysRead.
  GrammarFloat(S, "V-APPROACH", "0.1");
  o.vApproach = 0.0;  // the approach is not used, whatever the file says
  o.escapeWidth = GrammarFloat(S, "ESCAPE-WIDTH", "0.0");
  o.escapeHeight = GrammarFloat(S, "ESCAPE-HEIGHT", "3.0");
  o.optNcDir = IniFolder(S, "Target_OPT-NCdir", "");
  o.cutDataDir = IniFolder(S, "Target_CUT-DATAdir", "");
  o.peakFilter = Word(IniText(S, "PEAK FILTER", "ON"), "OFF") ? 0 : 1;
}

void ReadExecEditor() {
  ExecEditorSettings& e = gExecEditorSettings;
  const char* S = "ExecEditor";
  e.execProgram = IniText(S, "EXEC_PROGRAM", "notepad");
  e.execOption = IniText(S, "EXEC_OPTION", "%1");
  // Runs after both reads, so that the plug-in receives this file's program and option.
  PassEditorSettingsToPlugin(e.execProgram, e.execOption);
  e.execMacroNo = IniInt(S, "EXEC_MACRO_NO", "-1");
  e.execMacroName = IniText(S, "EXEC_MACRO_NAME", "DUVEDUVUDO.MAC");
  if (Word(IniText(S, "SELECT OPEN", "NO"), "YES")) e.selectOpen = 1;
  if (Word(IniText(S, "CLOSE END", "NO"), "YES")) e.closeEnd = 1;
  // Points into e.execProgram, which therefore must not change before the last editor is read.
  // Each editor without a key of its own falls back to this program.
  const char* program = e.execProgram.c_str();
  e.ttlEditor = IniText(S, "EXEC_TTL_EDITOR", program);
  e.ctlEditor = IniText(S, "EXEC_CTL_EDITOR", program);
  e.mtlEditor = IniText(S, "EXEC_MTL_EDITOR", program);
  e.iniEditor = IniText(S, "EXEC_INI_EDITOR", program);
  e.defEditor = IniText(S, "EXEC_DEF_EDITOR", program);
  e.monEditor = IniText(S, "EXEC_MON_EDITOR", program);
}

void ReadMouse() {
  MouseSettings& m = gMouseSettings;
  // Windows 3.1 with Win32s had no right-button click of its own.
  const char* fallback = gOsCode == 1 ? "RBUTTONDOWN" : "RBUTTONCLICK";
  // The start value follows the system, and the two words below override it. A value that is
  // neither word leaves the system's choice in place.
  m.moveSwitch = gOsCode == 1 ? 1 : 0;
  const std::string v = IniText("Mouse", "MOVE SWITCH", fallback);
  if (Word(v, "RBUTTONDOWN")) m.moveSwitch = 1;
  if (Word(v, "RBUTTONCLICK")) m.moveSwitch = 0;
  if (Word(IniText("Mouse", "WHEEL ZOOM", "NO"), "REVERSE")) m.wheelZoom = 1;
}

// A [Save] value, read as the profile functions read integers.
int SaveInt(const char* key, int defaultValue) {
  // This read does not go through IniText, so the key has to be noted here.
  NoteSettingsKey("Save", key);
  return GetPrivateProfileInt("Save", key, defaultValue, gIniPath);
}

void ReadSave() {
  SaveSettings& s = gSaveSettings;
  s.display = SaveInt("DISPLAY", 0);
  s.workColor = SaveInt("WORK COLOR", 0);
  s.toolColor = SaveInt("TOOL COLOR", 0);
  s.lineColor = SaveInt("LINE COLOR", 0);
  s.background = SaveInt("BACKGROUND", 0);
  // If the window rectangle was already given, these four keys are not read and the record's
  // values stand.
  if (!gWindowRectGiven) {
    s.x = SaveInt("X", -1);
    s.y = SaveInt("Y", -1);
    s.height = SaveInt("HEIGHT", -1);
    s.wide = SaveInt("WIDE", -1);
  }
  s.show = SaveInt("SHOW", 1);
  s.viewP = SaveInt("VIEW_P", 0);
  s.viewT = SaveInt("VIEW_T", 0);
}

void ReadSync() {
  SyncSettings& s = gSyncSettings;
  const std::string mode = IniText("Sync", "SYNC MODE", "NO");
  s.syncMode = Word(mode, "SYNC") ? SYNC_MODE_SYNC : Word(mode, "MAPFILE") ? SYNC_MODE_MAPFILE : SYNC_MODE_NONE;
  s.shareName = IniText("Sync", "SHARE NAME", "VESKALSYNC", 36);
  s.syncTotal = static_cast<uint8_t>(IniInt("Sync", "SYNC TOTAL", "0"));
  const int no = IniInt("Sync", "SYNC NO", "0");
  // The file counts from 1 and the record from 0: 3 is stored as 2, and both 1 and 0 are stored as
  // 0.
  s.syncNo = static_cast<uint8_t>(no < 1 ? 0 : no - 1);
}

// Runs after the sections have been read, so none of them can overwrite the colours it copies.
void ApplyCommandLineColorFile() {
  if (!gColorFileGiven) return;
  const std::string path = HasFolder(gColorFileName) ? gColorFileName : gStartDirectory + gColorFileName;
  if (ReadColorFile(path) == 1) CopyEditTableToColors();
  // Cleared even if the file could not be read, so a later ReadSettings does not try it again.
  gColorFileGiven = 0;
}

}  // namespace

// Asks the file for the name afresh but uses the folders ReadSettings left in gTableSettings, so
// that must have run before. A name from the command line is ignored, and gDefinitionFiles is not
// changed.
std::string SettingsDefinitionPath(int entry) {
  std::string resolved;
  ResolveDefinitionPath(TableFolderOf(entry),
                        IniText("Table", TableKeyOf(entry).key, TableKeyOf(entry).defaultName, kPathRead), resolved);
  return resolved;
}

void ReadSettings() {
  // Comes first because every key read needs gIniPath, and several folder keys take the start
  // folder as their default.
  LocateFiles();
  ResetViewForSettingsRead();
  // ReadExecEditor can only raise these two, so they are lowered here to let a repeated read
  // switch them off.
  gExecEditorSettings.selectOpen = 0;
  gExecEditorSettings.closeEnd = 0;
  SetDefaultInfoPanelLayout();

  ReadTableFolders();
  ReadDmfData();
  gNcDataSettings.ncDir = IniFolder("NCdata", "Target_NCdir", gStartDirectory.c_str());
  ReadOutputData();
  ReadOptimize();
  ReadDefineSettingsFirst();
  ReadTableFileNames();
  ReadExecEditor();
  gExecSelfSettings.execOption = IniText("ExecSelf", "EXEC_OPTION", "/X2 DOZEZ!.NC");
  ReadDefineSettingsSecond();
  ReadMouse();
  ReadSave();
  ReadSync();

  ApplyCommandLineColorFile();
  // These overrides come after all sections, since an earlier place would let the file's values
  // replace them.
  if (gBatchMode) {
    gSaveSettings.viewT = 0;
    gDefineSettings.toolDisplay = 0;
    gDefineSettings.pathResult = 0;
    gDefineSettings.progressBar = 1;
  }
}

// "(x1,y1,z1,x2,y2,z2)"; a value without its "(" is refused and the corners stay.
void ParseInitialSize(const char* value) {
  const char* open = std::strchr(value, '(');
  if (!open) return;
  // The corners are read straight into the record from the bracket on. "0,0,0,50,50,20" has no
  // bracket, so the earlier corners remain.
  const char* text = open;
  double* v = gDmfDataSettings.initialSize;
  int cursor = 0;
  ReadDouble(cursor, text, v[0]);
  for (int i = 1; i < 6; ++i) ReadNextDouble(cursor, text, v[i]);
}

namespace {

// The first of the letters at or after from; -1 when none.
int FindAnyOf(const char* text, int from, const char* letters) {
  // The loop stops at the terminating zero before strchr sees it; strchr would report that zero as
  // found in any letter set.
  for (int i = from; text[i]; ++i)
    if (std::strchr(letters, text[i])) return i;
  return -1;
}

}  // namespace

// "(LEFT,w,m,m,FRONT,d,m,m,BOTTOM,h,m,m)"; a value lacking an anchor is refused.
void ParseInitialSize2(const char* value) {
  static const char* const kLetters[3] = {"LRC", "FBC", "BTC"};
  static const char* const kLow[3] = {"LEFT", "FRONT", "BOTTOM"};
  static const char* const kHigh[3] = {"RIGHT", "BACK", "TOP"};
  int anchors[3];
  double extents[3], margins[3][2];
  int cursor = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // The search is for capitals, although the word comparison ignores case: "Left" is found by
    // its L, "left" is not.
    const int at = FindAnyOf(value, cursor, kLetters[axis]);
    if (at < 0) return;
    // A word that begins with one of the letters but is neither the low nor the high word counts
    // as the centre.
    anchors[axis] = SettingsWordMatches(value + at, kLow[axis])    ? ANCHOR_LOW
                    : SettingsWordMatches(value + at, kHigh[axis]) ? ANCHOR_HIGH
                                                                   : ANCHOR_CENTER;
    // The three numbers are read onward from the anchor word, and the search for the next axis
    // continues where they end. That keeps the B of BACK on the Y axis apart from the B of BOTTOM
    // on the Z axis.
    cursor = at;
    ReadNextDouble(cursor, value, extents[axis]);
    ReadNextDouble(cursor, value, margins[axis][0]);
    ReadNextDouble(cursor, value, margins[axis][1]);
  }
  // Everything was collected in locals until all three anchors were found.
  // "(LEFT,100,0,0,FRONT,200,0,0)" lacks the third, so it returns above and leaves even the X and
  // Y values of the record untouched.
  DmfDataSettings& d = gDmfDataSettings;
  for (int axis = 0; axis < 3; ++axis) {
    d.initialAnchor[axis] = anchors[axis];
    d.initialExtent[axis] = extents[axis];
    d.initialMargin[axis][0] = margins[axis][0];
    d.initialMargin[axis][1] = margins[axis][1];
  }
}
