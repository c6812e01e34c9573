#include "shell/startup/command_line.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <type_traits>

#include "definitions/definition_files.h"
#include "definitions/file_helpers.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "platform/os/c_locale_numbers.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/main_window.h"
#include "shell/plugins/plugin_host.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/win_main.h"
#include "stock/dmf_rotary.h"
#include "stock/stock_edits.h"
#include "stock/stock_save_kind.h"

namespace {

// The scan over one command-line text. Every read goes through At(), which
// answers '\0' past the end, so no step can run off the text.
struct Scan {
  const std::string& text;
  std::size_t pos = 0;
  bool ended = false;
  std::string firstUnopenedNc{};  // the first bare NC name that did not open, at its longest

  char At(std::size_t p) const { return p < text.size() ? text[p] : '\0'; }
  char Here() const { return At(pos); }
  bool AtEnd() const { return pos >= text.size(); }
  void SkipBlanks() {
    while (Here() == ' ' || Here() == '\t') ++pos;
  }
  // Behind the next blank; without one the scan ends.
  void BehindNextBlank() {
    while (!AtEnd() && Here() != ' ' && Here() != '\t') ++pos;
    if (AtEnd()) ended = true;
    else ++pos;
  }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool EndsWithNoCase(const std::string& name, const char* suffix) {
  const std::size_t n = std::char_traits<char>::length(suffix);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (Upper(name[name.size() - n + i]) != Upper(suffix[i])) return false;
  return true;
}

bool StartsWithNoCase(const std::string& text, std::size_t pos, const char* word) {
  for (std::size_t i = 0; word[i] != '\0'; ++i)
    if (pos + i >= text.size() || Upper(text[pos + i]) != Upper(word[i])) return false;
  return true;
}

void Refuse(const std::string& english, const std::string& japanese, bool fails = false) {
  gCommandLineRefusals.push_back({english, japanese, fails});
}

void RefuseLongName(const std::string& name) {
  const std::string limit = std::to_string(COMMAND_LINE_PATH_MAX);
  Refuse("The file name is longer than " + limit + " bytes and is not used: " + name.substr(0, 64) + "...",
         "ファイル名が" + limit + "バイトを超えるため使用しません: " + name.substr(0, 64) + "...", true);
}

bool LoaderSuffix(const std::string& name) {
  for (int slot = 0; slot < 3; ++slot)
    if (MatchesLoaderSuffix(slot, name)) return true;
  return false;
}

// A name as the options take it: quoted to the next quote, else to the next
// blank (or stop character). The cursor ends behind it.
std::string ReadName(Scan& s, const char* stops = "", bool* quoted = nullptr) {
  s.SkipBlanks();
  std::string name;
  if (s.Here() == '"') {
    ++s.pos;
    while (!s.AtEnd() && s.Here() != '"') name += s.text[s.pos++];
    if (!s.AtEnd()) ++s.pos;  // the closing quote
    if (quoted) *quoted = true;
    return name;
  }
  while (!s.AtEnd() && !IsBlank(s.Here()) && std::char_traits<char>::find(stops, std::char_traits<char>::length(stops), s.Here()) == nullptr)
    name += s.text[s.pos++];
  if (quoted) *quoted = false;
  return name;
}

void AppendSuffix(std::string& name, const char* suffix) {
  if (!EndsWithNoCase(name, suffix)) name += suffix;
}

// A definition or settings file name: the path it goes to keeps its old value
// when the name is empty or too long.
bool TakeDefinitionName(std::string name, const char* suffix, std::string& destination) {
  if (name.empty()) return false;
  AppendSuffix(name, suffix);
  if (name.size() > COMMAND_LINE_PATH_MAX) {
    RefuseLongName(name);
    return false;
  }
  destination = name;
  return true;
}

// The first character of "1234567890-." from the cursor; false (the scan ends)
// when there is none.
bool FindNumber(Scan& s) {
  while (!s.AtEnd() && std::char_traits<char>::find("1234567890-.", 12, s.Here()) == nullptr) ++s.pos;
  return !s.AtEnd();
}

double ReadDouble(Scan& s) {
  const char* begin = s.text.c_str() + s.pos;
  const char* end = begin;
  const double value = CStrToDouble(begin, &end);
  s.pos += static_cast<std::size_t>(end - begin);
  if (end == begin) ++s.pos;  // a lone "-" or "."
  return std::isfinite(value) ? value : 0.0;
}

int ReadInt(Scan& s) {
  const double v = ReadDouble(s);
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483647.0) return -2147483647;
  return static_cast<int>(v);
}

// "(a, b, ...)": count values, each behind the next ",", the list closed by
// ")". A missing "," or ")" (or value) ends the whole scan and gives false; the
// cursor is then left behind the ")".
template <typename T>
bool ReadValueList(Scan& s, int count, T* out) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      const std::size_t comma = s.text.find(',', s.pos);
      if (comma == std::string::npos) return s.ended = true, false;
      s.pos = comma + 1;
    }
    if (!FindNumber(s)) return s.ended = true, false;
    if constexpr (std::is_same_v<T, int>) out[i] = ReadInt(s);
    else out[i] = static_cast<T>(ReadDouble(s));
  }
  const std::size_t close = s.text.find(')', s.pos);
  if (close == std::string::npos) return s.ended = true, false;
  s.pos = close + 1;
  return true;
}

// The suffix of a run option: the first of the list that stands at the cursor
// is consumed; its index, or -1.
int MatchSuffix(Scan& s, std::initializer_list<const char*> suffixes) {
  int index = 0;
  for (const char* suffix : suffixes) {
    if (StartsWithNoCase(s.text, s.pos, suffix)) {
      s.pos += std::char_traits<char>::length(suffix);
      return index;
    }
    ++index;
  }
  return -1;
}

// "s" alone behind the digit (a blank or the end follows): simulator slot 0.
bool MatchLoneS(Scan& s) {
  if (Upper(s.Here()) == 'S' && (IsBlank(s.At(s.pos + 1)) || s.At(s.pos + 1) == '\0')) {
    ++s.pos;
    return true;
  }
  return false;
}

void OptionWindowRect(Scan& s) {
  int v[4];
  if (!ReadValueList(s, 4, v)) return;
  gSaveSettings.x = v[0];
  gSaveSettings.y = v[1];
  gSaveSettings.wide = v[2];
  gSaveSettings.height = v[3];
  gWindowRectGiven = 1;
}

void OptionFont(Scan& s) {
  if (!FindNumber(s)) return void(s.ended = true);
  gFontHeight = ReadInt(s);
  s.BehindNextBlank();
}

void OptionProcessor(Scan& s) {
  if (!FindNumber(s)) return void(s.ended = true);
  const std::size_t first = s.pos;
  gIdealProcessor = ReadInt(s);
  s.pos = first + 2;
}

void OptionReport(Scan& s) {
  gCommandLineReport = 1;
  if (s.AtEnd()) return void(s.ended = true);
  const char c = Upper(s.Here());
  if (c == '5') gCommandLineReport = 5;
  if (c == '6') gCommandLineReport = 6;
  if (c == 'A') gReportAfterRun = 1;
  ++s.pos;
}

void OptionControlPoint(Scan& s) {
  double v[3];
  if (!ReadValueList(s, 3, v)) return;
  gControlPoint = {v[0], v[1], v[2]};
  gCommandLineControlPoint = 1;
}

// Pitches of zero or below would divide by zero in every cut, and a moving
// pitch too small to step at never ends: refused, so the settings give theirs.
void OptionPitch(Scan& s) {
  double v[2];
  if (!ReadValueList(s, 2, v)) return;
  if (v[0] > 0) {
    gStockGrid.pitch = gDefineSettings.newStockPitch = v[0];
  } else {
    Refuse("-P: the stock pitch must be above 0; the settings' pitch is used.",
           "-P: ワークピッチは0より大きくしてください。設定のピッチを使用します。");
  }
  if (MovingPitchSteps(v[1])) {
    gDefineSettings.movingPitch = v[1];
  } else if (v[1] > 0) {
    Refuse("-P: " + MovingPitchTooSmallText(1) + "; the settings' pitch is used.",
           "-P: " + MovingPitchTooSmallText(0) + "。設定のピッチを使用します。");
  } else {
    Refuse("-P: the moving pitch must be above 0; the settings' pitch is used.",
           "-P: 移動ピッチは0より大きくしてください。設定のピッチを使用します。");
  }
}

void TakeStockName(Scan& s) {
  std::string name;
  if (ReadFileNameToken(s.text, &s.pos, name)) gStockFilePath = name;
}

void OptionStock(Scan& s) {
  gCommandLineStock = 1;
  const char c = Upper(s.Here());
  if (c == 'X' || c == 'Y' || c == 'Z') {
    ++s.pos;
    const int axis = c == 'X' ? ROTARY_AXIS_X : c == 'Y' ? ROTARY_AXIS_Y : ROTARY_AXIS_Z;
    gRotaryLoad.pending = 1;
    gRotaryLoad.axis = axis;
    s.SkipBlanks();
    if (s.Here() == '(') {
      double v[3];
      if (!ReadValueList(s, 3, v)) return;
      const int first = axis == ROTARY_AXIS_X ? 1 : 0;
      const int second = axis == ROTARY_AXIS_Z ? 1 : 2;
      gRotaryLoad.centre[first] = v[0];
      gRotaryLoad.centre[second] = v[1];
      gRotaryLoad.angle = v[2];
      gRotaryLoad.sine = std::sin(v[2] * 0.0174532925199433);
      gRotaryLoad.cosine = std::cos(v[2] * 0.0174532925199433);
    }
    TakeStockName(s);
    return;
  }
  if (c == 'P') {
    ++s.pos;
    gReverse.pending = 1;
    const char d = Upper(s.Here());
    if (d != 'X' && d != 'Y') {
      if (!s.AtEnd()) ++s.pos;
      return;
    }
    ++s.pos;
    gReverse.direction = d == 'X' ? 1 : 2;
    s.SkipBlanks();
    auto flag = [&](std::size_t p) { return s.At(p) == '0' || s.At(p) == '1'; };
    const char behind = s.At(s.pos + 3);
    if (flag(s.pos) && flag(s.pos + 1) && flag(s.pos + 2) && (IsBlank(behind) || behind == '\0')) {
      if (s.At(s.pos) == '1') gReverse.keepPenki = 1;
      if (s.At(s.pos + 1) == '1') gReverse.keepPenColour = 1;
      if (s.At(s.pos + 2) == '1') gReverse.keepCutDirection = 1;
      s.pos += 3;
    }
    TakeStockName(s);
    return;
  }
  std::size_t p = s.pos;
  while (IsBlank(s.At(p))) ++p;
  if (s.At(p) == '(') {
    s.pos = p;
    double v[6];
    if (!ReadValueList(s, 6, v)) return;
    double* box = gDmfDataSettings.initialSize;  // x1, y1, z1, x2, y2, z2
    box[3] = v[0];
    box[4] = v[1];
    box[5] = v[2];
    box[0] = v[3];
    box[1] = v[4];
    box[2] = v[5];
    gStockFilePath.clear();
    gCommandLineBox = 1;
    return;
  }
  TakeStockName(s);
}

void OptionToolTable(Scan& s) {
  const std::string name = ReadName(s, ",");
  if (TakeDefinitionName(name, ".TTL", gDefinitionFiles[DEF_FILE_TTL].path)) gToolTableGiven = 1;
  if (s.Here() == ',') {
    ++s.pos;
    if (FindNumber(s)) {
      const int pot = ReadInt(s);
      // The magazine's size comes with the settings: the replay checks the top.
      if (pot > 0) {
        gInitialTool = pot;
      } else {
        Refuse("-T: the pot number must be 1 or more; no pot is selected.",
               "-T: ポット番号は1以上にしてください。ポットは選択しません。");
      }
    }
  }
}

void OptionSettingsOrColours(Scan& s) {
  if (Upper(s.Here()) == 'C' && IsBlank(s.At(s.pos + 1))) {
    ++s.pos;
    if (TakeDefinitionName(ReadName(s), ".PAL", gColorFileName)) gColorFileGiven = 1;
    return;
  }
  if (TakeDefinitionName(ReadName(s), ".INI", gIniFileName)) gIniFileGiven = 1;
}

bool SaverSuffix(const std::string& name, int* slot) {
  for (int i = 0; i < 3; ++i)
    if (MatchesSaverSuffix(i, name)) {
      *slot = i;
      return true;
    }
  return false;
}

void OptionSave(Scan& s) {
  bool quoted = false;
  std::string name = ReadName(s, "", &quoted);
  if (name.empty()) return;
  int kind = SAVE_KIND_DMF;
  int slot = 0;
  auto strip = [&name](std::size_t n) { name.resize(name.size() - n); };
  if (EndsWithNoCase(name, ".STL")) {
    kind = SAVE_KIND_STL_TEXT;
  } else if (EndsWithNoCase(name, ".STL,b2")) {
    kind = SAVE_KIND_STL_BINARY_MOTOROLA;
    strip(3);
  } else if (EndsWithNoCase(name, ".STL,b")) {
    kind = SAVE_KIND_STL_BINARY_INTEL;
    strip(2);
  } else if (EndsWithNoCase(name, ".WRL")) {
    kind = SAVE_KIND_VRML_FACET;
  } else if (EndsWithNoCase(name, ".WRL,z")) {
    kind = SAVE_KIND_VRML_POINTS;
    strip(2);
  } else if (SaverSuffix(name, &slot)) {
    kind = SAVE_KIND_PLUGIN_0 + slot;
  } else if (!EndsWithNoCase(name, ".DMF") && !EndsWithNoCase(name, ",b2") && !EndsWithNoCase(name, ",b") &&
             !EndsWithNoCase(name, ",z")) {
    name += ".DMF";
  }
  if (quoted) {
    const std::string behind = s.text.substr(s.pos, 3);
    if (EndsWithNoCase(name, ".STL") && behind.compare(0, 3, ",b2") == 0) {
      kind = SAVE_KIND_STL_BINARY_MOTOROLA;
      s.pos += 3;
    } else if (EndsWithNoCase(name, ".STL") && behind.compare(0, 2, ",b") == 0) {
      kind = SAVE_KIND_STL_BINARY_INTEL;
      s.pos += 2;
    } else if (EndsWithNoCase(name, ".WRL") && behind.compare(0, 2, ",z") == 0) {
      kind = SAVE_KIND_VRML_POINTS;
      s.pos += 2;
    }
  }
  if (name.size() > COMMAND_LINE_PATH_MAX) return RefuseLongName(name);
  gStockSaveName = name;
  gCommandLineSaveKind = kind;
}

// Suffix of -X4 to -X6: fast engine, simulator slot, results or logs not opened.
void RunSuffix(Scan& s, int run) {
  auto slot = [](int n) { gCommandLineSimulatorSlot = n; };
  auto noOpen = [run]() {
    if (run == 4) gSuppressResultOpen = 1;
    else gSuppressLogOpen = 1;
  };
  if (run == 4) {
    const int m = MatchSuffix(s, {"fn", "nf", "ns1", "s1n", "ns2", "s2n", "ns3", "s3n", "ns", "sn", "s1", "s2", "s3"});
    if (m == 0 || m == 1) {
      gCommandLineFastEngine = 1;
      noOpen();
    } else if (m >= 2 && m <= 7) {
      slot((m - 2) / 2 + 1);
      noOpen();
    } else if (m == 8 || m == 9) {
      slot(1);
      noOpen();
    } else if (m >= 10) {
      slot(m - 9);
    } else if (MatchLoneS(s)) {
      slot(1);
    } else {
      const int single = MatchSuffix(s, {"f", "n"});
      if (single == 0) gCommandLineFastEngine = 1;
      if (single == 1) noOpen();
    }
    return;
  }
  const int m = run == 5 ? MatchSuffix(s, {"fn", "nf"}) : -1;
  if (m >= 0) {
    gCommandLineFastEngine = 1;
    noOpen();
    return;
  }
  const int single = MatchSuffix(s, {"f", "s1", "s2", "s3"});
  if (single == 0) gCommandLineFastEngine = 1;
  if (single >= 1) slot(single);
  if (single >= 0) return;
  if (MatchLoneS(s)) return slot(1);
  if (MatchSuffix(s, {"n"}) == 0) noOpen();
}

void OptionOffset(Scan& s) {
  gBatchMode = 1;
  const int m = MatchSuffix(s, {"N3", "N2", "N", "Z2", "Z", "H3", "H2", "H"});
  static const int kCodes[] = {3, 2, 1, 12, 11, 23, 22, 21};
  if (m >= 0) gBatchEdit.offsetCode = kCodes[m];
  if (!FindNumber(s)) return void(s.ended = true);
  gDefineSettings.offsetValue = static_cast<float>(ReadDouble(s));
  s.BehindNextBlank();
}

void OptionMerge(Scan& s) {
  gBatchMode = 1;
  const char c = Upper(s.Here());
  if (c == 'H' || c == 'L') {
    gBatchEdit.mergeMode = c == 'H' ? MERGE_HIGHER : MERGE_LOWER;
    ++s.pos;
  }
  std::string name;
  if (ReadFileNameToken(s.text, &s.pos, name)) gMergeFilePath = name;
}

void OptionMove(Scan& s) {
  gBatchMode = 1;
  const char c = Upper(s.Here());
  if (c != 'S' && c != 'O') return;
  ++s.pos;
  double v[3];
  if (!ReadValueList(s, 3, v)) return;
  double* target = c == 'S' ? gMove.shift : gMove.position;
  for (int i = 0; i < 3; ++i) target[i] = v[i];
  gBatchEdit.moveMode = c == 'S' ? MOVE_SHIFT : MOVE_POSITION;
  if (!s.AtEnd()) ++s.pos;
}

void OptionRotate(Scan& s) {
  gBatchMode = 1;
  const char c = s.Here();
  if (c >= '1' && c <= '5') {
    gBatchEdit.rotateMode = c - '0';
    ++s.pos;
    return;
  }
  if (std::isdigit(static_cast<unsigned char>(c))) ++s.pos;
  Refuse("-XR: the rotation must be 1 to 5; the stock is not turned.",
         "-XR: 回転は1から5で指定してください。ワークは回転しません。");
}

void OptionPaint(Scan& s) {
  gBatchMode = 1;
  const char c = Upper(s.Here());
  if (c == 'P' || c == 'C') {
    gBatchEdit.paintMode = c == 'P' ? 1 : 2;
    ++s.pos;
  } else if (Upper(s.At(s.pos + 1)) == 'C' && (c == 'A' || std::isdigit(static_cast<unsigned char>(c)))) {
    if (c == 'A' || (c >= '1' && c <= '7')) {
      gBatchEdit.penClear = c == 'A' ? PEN_ALL : c - '0';
    } else {
      Refuse("-XP: the pen must be 1 to 7 or A; no pen colour is cleared.",
             "-XP: ペンは1から7またはAで指定してください。ペン色は消去しません。");
    }
    s.pos += 2;
  }
  s.BehindNextBlank();
}

void OptionDifference(Scan& s) {
  gBatchEdit.difference = 1;
  gBatchMode = 1;
  DefineSettings& d = gDefineSettings;
  d.differenceArea = 1;
  d.differenceMargin = 0.01;
  d.differenceDirection = 0;
  d.differencePen = 0;
  d.differenceKeepSameColor = 1;  // keep NO
  d.differenceOffset = 0.0;
  if (s.Here() == '+' || s.Here() == '-') d.differenceArea = s.text[s.pos++] == '+' ? 1 : -1;
  if (!FindNumber(s)) return void(s.ended = true);
  d.differenceMargin = ReadDouble(s);
  while (!s.AtEnd() && Upper(s.Here()) != 'H' && Upper(s.Here()) != 'N') ++s.pos;
  if (s.AtEnd()) return void(s.ended = true);
  d.differenceDirection = Upper(s.text[s.pos++]) == 'N' ? 1 : 0;
  if (s.AtEnd()) return void(s.ended = true);
  // A blank ends the option as the end of the text does (the penki mark):
  // read as pen 0 it would eat the next option's "-".
  if (IsBlank(s.Here())) return;
  if (Upper(s.Here()) == 'P') {
    ++s.pos;
  } else {
    int pen = 0;
    if (std::isdigit(static_cast<unsigned char>(s.Here()))) {
      pen = s.Here() - '0';
      if (std::isdigit(static_cast<unsigned char>(s.At(s.pos + 1)))) pen = pen * 10 + (s.At(s.pos + 1) - '0');
    }
    s.pos += pen >= 10 ? 2 : 1;
    if (pen >= 1 && pen <= 7) {
      d.differencePen = pen;
    } else {
      gBatchEdit.difference = 0;
      Refuse("-XD: the pen must be 1 to 7; the difference is not painted.",
             "-XD: ペンは1から7で指定してください。差分は塗りません。");
    }
  }
  if (Upper(s.Here()) == 'K') {
    d.differenceKeepSameColor = 0;
    ++s.pos;
  }
  if (s.Here() == ',') {
    ++s.pos;
    if (!FindNumber(s)) return void(s.ended = true);
    d.differenceOffset = ReadDouble(s);
    s.BehindNextBlank();
    return;
  }
  if (s.AtEnd()) return void(s.ended = true);
  ++s.pos;
}

void OptionModifier(Scan& s) {
  bool loaded = false;
  for (int v : gModifierSlotByModule) loaded = loaded || v != 0;
  if (!StartsWithNoCase(s.text, s.pos, "vkmod")) return;
  std::size_t p = s.pos + 5;
  int entry = 0;
  if (s.At(p) >= '1' && s.At(p) <= '3') entry = s.At(p++) - '0';
  // A module that is not loaded is passed over, not taken for an NC name.
  if (loaded && gModifierSlotByModule[entry] != 0) {
    gBatchEdit.modifier = gModifierSlotByModule[entry];
    gBatchMode = 1;
  }
  s.pos = p;
  if (!s.AtEnd()) ++s.pos;
}

void OptionX(Scan& s) {
  s.SkipBlanks();
  const char c = Upper(s.Here());
  if (c >= '1' && c <= '7') {
    ++s.pos;
    const int run = c - '0';
    gCommandLineRun = run;
    if (run >= 5) gExitCodeOnStop = 1;
    if (run >= 6) gBatchMode = 1;
    if (run == 3) {
      const int m = MatchSuffix(s, {"fn", "nf", "f", "n"});
      if (m == 0 || m == 1 || m == 2) gCommandLineFastEngine = 1;
      if (m == 0 || m == 1 || m == 3) gSuppressResultOpen = 1;
    } else if (run >= 4 && run <= 6) {
      RunSuffix(s, run);
    }
    return;
  }
  switch (c) {
    case 'O': ++s.pos; return OptionOffset(s);
    case 'A': ++s.pos; return OptionMerge(s);
    case 'M': ++s.pos; return OptionMove(s);
    case 'R': ++s.pos; return OptionRotate(s);
    case 'P': ++s.pos; return OptionPaint(s);
    case 'D': ++s.pos; return OptionDifference(s);
    default: return OptionModifier(s);
  }
}

void Option(Scan& s) {
  const char letter = Upper(s.Here());
  if (s.AtEnd()) return void(s.ended = true);
  ++s.pos;
  switch (letter) {
    case '(': return OptionWindowRect(s);
    case 'F': return OptionFont(s);
    case 'G': return OptionProcessor(s);
    case 'V': return OptionReport(s);
    case 'S': return OptionControlPoint(s);
    case 'P': return OptionPitch(s);
    case 'D': return OptionStock(s);
    case 'K': {
      std::string name;
      if (ReadFileNameToken(s.text, &s.pos, name)) gBasicModelPath = name;
      return;
    }
    case 'T': return OptionToolTable(s);
    case 'C':
      if (TakeDefinitionName(ReadName(s), ".CTL", gDefinitionFiles[DEF_FILE_CTL].path)) gControllerTableGiven = 1;
      return;
    case 'M':
      if (TakeDefinitionName(ReadName(s), ".MTL", gDefinitionFiles[DEF_FILE_MTL].path)) gMachineTableGiven = 1;
      return;
    case 'I': return OptionSettingsOrColours(s);
    case 'O': return OptionSave(s);
    case 'X': return OptionX(s);
    default: return;  // an unknown letter: what follows is the next token
  }
}

bool CanOpen(const std::string& path) { return static_cast<bool>(OpenFileStream(path, "r")); }

// One bare name, classified by its suffix; 1 when it was taken (or refused),
// 0 when it is an NC name that does not open.
bool ClassifyBareName(const std::string& name, bool* ncNameFailed) {
  *ncNameFailed = false;
  if (name.size() > COMMAND_LINE_PATH_MAX) {
    RefuseLongName(name);
    return true;
  }
  if (EndsWithNoCase(name, ".INI")) {
    if (!gIniFileGiven) gIniFileName = name, gIniFileGiven = 1;
    return true;
  }
  if (EndsWithNoCase(name, ".PAL")) {
    if (!gColorFileGiven) gColorFileName = name, gColorFileGiven = 1;
    return true;
  }
  struct Definition {
    const char* suffix;
    int entry;
    int* given;
  } const definitions[] = {{".TTL", DEF_FILE_TTL, &gToolTableGiven},
                           {".CTL", DEF_FILE_CTL, &gControllerTableGiven},
                           {".MTL", DEF_FILE_MTL, &gMachineTableGiven}};
  for (const Definition& d : definitions) {
    if (!EndsWithNoCase(name, d.suffix)) continue;
    if (!*d.given) gDefinitionFiles[d.entry].path = name, *d.given = 1;
    return true;
  }
  if (EndsWithNoCase(name, ".DMF") || EndsWithNoCase(name, ".STL") || LoaderSuffix(name)) {
    if (!gCommandLineStock) gStockFilePath = name, gCommandLineStock = 1;
    return true;
  }
  // Shortcuts have no counterpart here; symbolic links are followed when opened.
  gCommandLineNcFile = 1;
  if (!gNcFilePath.empty()) return true;  // the first NC program that opens stays
  if (CanOpen(name)) {
    gNcFilePath = name;
    return true;
  }
  *ncNameFailed = true;
  return false;
}

// A bare name, grown by the following words while it does not open (an
// unquoted path holding blanks), but never over a word that is an option.
// When no growth opens, the words behind the first are scanned again on their
// own, so a stray word cannot swallow the names and options that follow it.
void BareName(Scan& s) {
  bool quoted = false;
  std::string name = ReadName(s, "", &quoted);
  const std::size_t behindFirst = s.pos;
  bool failed = false;
  while (!ClassifyBareName(name, &failed) && !quoted) {
    std::size_t p = s.pos;
    while (IsBlank(s.At(p))) ++p;
    if (p == s.pos || s.At(p) == '\0' || s.At(p) == '-' || s.At(p) == '"') break;
    const std::size_t keep = s.pos;
    s.pos = p;
    std::string grown = name + s.text.substr(keep, p - keep) + ReadName(s);
    if (grown.size() > COMMAND_LINE_PATH_MAX) break;
    name = grown;
  }
  if (failed) {
    s.pos = behindFirst;
    if (s.firstUnopenedNc.empty()) s.firstUnopenedNc = name;
  }
}

// A run request and -V5 or -V6 are one choice, and the run wins: said on
// standard error at once, before a window that the run needs may fail to open.
void SayTheRunTakesTheReport(int run, int report) {
  const char* how = run == 1 ? "in the window, and nothing runs" : run < 6 ? "before the run, in the window" : "before the run";
  std::string line = "veskal: -X" + std::to_string(run) + " and -V" + std::to_string(report) +
                     " are one choice and the run request is taken: the report is made as -V makes it, " + how;
  if (run < 6)
    line += "; without -X" + std::to_string(run) + ", -V" + std::to_string(report) +
            (report == 6 ? " makes the report without a window" : " makes the report and ends the program");
  std::fprintf(stderr, "%s\n", line.c_str());
}

void FinalValidation() {
  if (!gCommandLineNcFile) gCommandLineRun = 0;
  int* requests[] = {&gBatchEdit.offsetCode, &gBatchEdit.mergeMode, &gBatchEdit.moveMode, &gBatchEdit.rotateMode,
                     &gBatchEdit.paintMode,  &gBatchEdit.penClear,  &gBatchEdit.modifier, &gBatchEdit.difference};
  bool editLeft = false;
  for (int* request : requests) {
    if (*request == 0) continue;
    if (!gCommandLineStock || gCommandLineSaveKind == 0) *request = 0;
    else editLeft = true;
    gCommandLineRun = 0;
    gCommandLineNcFile = 0;
  }
  if (gCommandLineRun < 2 && !editLeft) gCommandLineSaveKind = 0;
  if (gCommandLineRun > 0 && gCommandLineReport > 1) {
    SayTheRunTakesTheReport(gCommandLineRun, gCommandLineReport);
    gCommandLineReport = 1;
  }
  if (gCommandLineReport == 6) gBatchMode = 1;
  gStartupActionsPending = gCommandLineStock || gCommandLineNcFile || editLeft ? 1 : 0;
  // Unattended work with nothing left to do must still end, and refused values
  // must still be told: the replay does both.
  if (gBatchMode || !gCommandLineRefusals.empty()) gStartupActionsPending = 1;
  // Whatever a box would ask, unattended work answers at once and goes on.
  if (gBatchMode) SetMessageBoxesNeverBlock(true);
}

// Where the file name begins in one word that holds an option and its name
// together ("-Ocut 1.dmf", -O"$OUT" as a shell passes it), as the scan above
// reads them; npos for an option that names no file (a value list may hold
// blanks: -D(80, 60, 0, 0, 0, -20)).
std::size_t OptionNameStart(const std::string& word) {
  auto at = [&word](std::size_t p) { return p < word.size() ? Upper(word[p]) : '\0'; };
  auto blanks = [&word](std::size_t p) {
    while (p < word.size() && IsBlank(word[p])) ++p;
    return p;
  };
  std::size_t p = 2;
  switch (at(1)) {
    case 'O': case 'K': case 'T': case 'C': case 'M': break;
    case 'I':
      if (at(2) == 'C' && IsBlank(at(3))) p = 3;
      break;
    case 'X':
      p = blanks(2);
      if (at(p) != 'A') return std::string::npos;
      ++p;
      if (at(p) == 'H' || at(p) == 'L') ++p;
      break;
    case 'D':
      if (at(2) == 'X' || at(2) == 'Y' || at(2) == 'Z') {
        p = blanks(3);
        if (at(p) == '(') {
          p = word.find(')', p);
          if (p == std::string::npos) return p;
          ++p;
        }
      } else if (at(2) == 'P') {
        if (at(3) != 'X' && at(3) != 'Y') return std::string::npos;
        p = blanks(4);
        auto flag = [&word](std::size_t q) { return q < word.size() && (word[q] == '0' || word[q] == '1'); };
        if (flag(p) && flag(p + 1) && flag(p + 2) && (p + 3 == word.size() || IsBlank(word[p + 3]))) p += 3;
      } else if (at(blanks(2)) == '(') {
        return std::string::npos;  // a box by its corners
      }
      break;
    default: return std::string::npos;
  }
  p = blanks(p);
  return p < word.size() ? p : std::string::npos;
}

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& word : arguments) {
    if (!text.empty()) text += ' ';
    const bool blank = word.find_first_of(" \t") != std::string::npos;
    if (!blank || word.find('"') != std::string::npos) {
      text += word;
      continue;
    }
    // An option with its name in one word reads as the option and the quoted
    // name, as two words would.
    if (word[0] != '-') {
      text += '"' + word + '"';
      continue;
    }
    const std::size_t name = OptionNameStart(word);
    text += name == std::string::npos ? word : word.substr(0, name) + '"' + word.substr(name) + '"';
  }
  return text;
}

int ReadFileNameToken(const std::string& text, std::size_t* cursor, std::string& destination) {
  Scan s{text, *cursor};
  std::string name = ReadName(s);
  *cursor = s.pos;
  if (name.empty()) return 0;
  if (!EndsWithNoCase(name, ".DMF") && !EndsWithNoCase(name, ".STL") && !LoaderSuffix(name)) name += ".DMF";
  if (name.size() > COMMAND_LINE_PATH_MAX) {
    RefuseLongName(name);
    return 0;
  }
  destination = name;
  return 1;
}

void ParseCommandLine(const std::string& commandLine) {
  gIniFileName = "veskal.ini";
  Scan s{commandLine};
  while (!s.ended) {
    s.SkipBlanks();
    if (s.AtEnd()) break;
    if (s.Here() == '-') {
      ++s.pos;
      Option(s);
    } else {
      BareName(s);
    }
  }
  FinalValidation();
  // The NC selection can only say that no program exists; name the word that
  // was meant to be one.
  if (gCommandLineNcFile && gNcFilePath.empty() && !s.firstUnopenedNc.empty())
    Refuse("The NC program " + s.firstUnopenedNc + " does not open.",
           "NCデータ" + s.firstUnopenedNc + "が開けません。");
}
