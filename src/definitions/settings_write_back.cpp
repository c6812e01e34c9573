/*
 * Saves the session's state to the settings file: window placement, view values, colours, colour
 * mode and the initial stock box. WriteSettingsBack drives it and writes key by key to gIniPath,
 * after asking once whether the file is protected. Colour groups are written only when their
 * switch in gSaveSettings asks for them. The format functions build the text forms, with numbers
 * shortened by FormatIniNumber.
 */
#include "definitions/settings_write_back.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#include "definitions/color_table.h"
#include "definitions/file_helpers.h"
#include "definitions/settings.h"
#include "definitions/settings_reader.h"
#include "platform/os/c_locale_numbers.h"
#include "platform/os/profile_file.h"
#include "platform/window/window.h"

namespace {

void WriteInt(const char* section, const char* key, int value) {
  WritePrivateProfileString(section, key, CFormatString("%d", value), gIniPath);
}

// Each index must name an entry that has a settings key, because the key is passed on without the
// null test the reader makes.
void WriteColors(const int* indices, int count) {
  for (int i = 0; i < count; ++i) WriteColorKey(kColorKeys[indices[i]].settingsKey, gColors[indices[i]]);
}

void AppendNumber(std::string& out, double value) {
  char buffer[64];
  FormatIniNumber(buffer, sizeof buffer, value);
  out += buffer;
}

// The placement a restored window comes back to. Our windows have no frame and
// no maximised state, so the window rectangle is its normal placement.
void SavePlacement(HWND window) {
  RECT r{0, 0, 0, 0};
  // If the rectangle cannot be had, both gSaveSettings and the file keep the earlier placement.
  if (!GetWindowRect(window, &r)) return;
  SaveSettings& s = gSaveSettings;
  s.show = SW_SHOWNORMAL;
  s.x = r.left;
  s.y = r.top;
  s.height = r.bottom - r.top;
  s.wide = r.right - r.left;
  WriteInt("Save", "SHOW", s.show);
  WriteInt("Save", "X", s.x);
  WriteInt("Save", "Y", s.y);
  WriteInt("Save", "HEIGHT", s.height);
  WriteInt("Save", "WIDE", s.wide);
}

}  // namespace

void WriteColorKey(const char* key, int color) {
  // The lowest byte is written first: 0x0080FF becomes "(255,128,0)".
  const std::string text =
      CFormatString("(%d,%d,%d)", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  WritePrivateProfileString("Define", key, text, gIniPath);
}

int FormatIniNumber(char* buffer, std::size_t size, double value) {
  if (!buffer || size == 0) return 0;
  const double whole = std::trunc(value);
  // The range test comes before the cast, which is undefined for a double outside int. Whole
  // values such as 5.0 are written as "5"; infinities and NaN fail the test and go on to the %f
  // form.
  if (value == whole && whole > static_cast<double>(INT_MIN) && whole < static_cast<double>(INT_MAX)) {
    const int n = CFormat(buffer, size, "%d", static_cast<int>(whole));
    // A result as large as the buffer means the text was cut, so the length returned is that of
    // what fits, without the terminator.
    return n < 0 ? 0 : (static_cast<std::size_t>(n) < size ? n : static_cast<int>(size - 1));
  }
  // 2.5 is first written as "2.500000" and then cut back to "2.5".
  int length = FormatDouble(buffer, size, "%f", value);
  // Only a fraction loses its trailing zeros; "inf" and "nan" have none to lose.
  if (std::strchr(buffer, '.') != nullptr)
    while (length > 0 && buffer[length - 1] == '0') buffer[--length] = '\0';
  return length;
}

void FormatInitialSize(std::string& out) {
  out = "(";
  for (int i = 0; i < 6; ++i) {
    if (i > 0) out += ",";
    AppendNumber(out, gDmfDataSettings.initialSize[i]);
  }
  out += ")";
}

// Writes four items for each axis: anchor word, extent and two margins. A low anchor on the first
// axis with extent 100 and margins 5 and 2.5 gives "LEFT,100,5,2.5". An anchor that is neither low
// nor high is written as CENTER.
void FormatInitialSize2(std::string& out) {
  static const char* const kLow[3] = {"LEFT", "FRONT", "BOTTOM"};
  static const char* const kHigh[3] = {"RIGHT", "BACK", "TOP"};
  const DmfDataSettings& d = gDmfDataSettings;
  out = "(";
  for (int axis = 0; axis < 3; ++axis) {
    if (axis > 0) out += ",";
    const int anchor = d.initialAnchor[axis];
    out += anchor == ANCHOR_LOW ? kLow[axis] : anchor == ANCHOR_HIGH ? kHigh[axis] : "CENTER";
    out += ",";
    AppendNumber(out, d.initialExtent[axis]);
    out += ",";
    AppendNumber(out, d.initialMargin[axis][0]);
    out += ",";
    AppendNumber(out, d.initialMargin[axis][1]);
  }
  out += ")";
}

void WriteSettingsBack(HWND mainWindow) {
  // Leaves before the first write, so a refused file is not left half updated.
  if (RefuseProtectedFile(mainWindow, gIniPath)) return;
  SaveSettings& s = gSaveSettings;
  WriteInt("Save", "DISPLAY", s.display);
  // A minimised window has no placement worth keeping: the earlier one stays.
  if (s.display == 1 && mainWindow != nullptr && !IsIconic(mainWindow)) SavePlacement(mainWindow);
  WriteInt("Save", "VIEW_P", s.viewP);
  WriteInt("Save", "VIEW_T", s.viewT);

  WriteInt("Save", "WORK COLOR", s.workColor);
  if (s.workColor == 1) {
    static const int kWork[] = {COLOR_WORK, COLOR_PEN1, COLOR_PEN2, COLOR_PEN3, COLOR_PEN4,
                                COLOR_PEN5, COLOR_PEN6, COLOR_PEN7, COLOR_UP_CUT, COLOR_DOWN_CUT,
                                COLOR_VERTICAL_CUT, COLOR_PENKI, COLOR_WORK2};
    WriteColors(kWork, static_cast<int>(std::size(kWork)));
  }
  WriteInt("Save", "TOOL COLOR", s.toolColor);
  if (s.toolColor == 1) {
    // The reader recognises the second form by its opening PEN and takes any other word as
    // SPECIFIED, so both texts read back as the mode they came from.
    WritePrivateProfileString("Define", "TOOL-TOP COLOR MODE",
                              gDefineSettings.toolTopColorMode == 1 ? "SPECIFIED" : "PEN COLOR", gIniPath);
    static const int kTool[] = {COLOR_TOOL_TOP, COLOR_TOOL_SIDE, COLOR_ARBOR, COLOR_ATTACHMENT};
    WriteColors(kTool, static_cast<int>(std::size(kTool)));
  }
  WriteInt("Save", "LINE COLOR", s.lineColor);
  if (s.lineColor != 0) {
    static const int kLine[] = {COLOR_TOP_PATH, COLOR_CONTROL_PATH, COLOR_CUT_PATH,
                                COLOR_CONSTRUCTION, COLOR_PLUS, COLOR_MINUS};
    WriteColors(kLine, static_cast<int>(std::size(kLine)));
  }
  WriteInt("Save", "BACKGROUND", s.background);
  if (s.background == 1) WriteColorKey(kColorKeys[COLOR_BACKGROUND].settingsKey, gColors[COLOR_BACKGROUND]);

  // The colour mode chosen in the session is the one the next start shows, as
  // the window's place is: written only when it is not what the file says, so a
  // file whose mode was never switched keeps its own word for it.
  const int modeInFile = SettingsWordMatches(IniText("Define", "COLOR MODE", "TOOL-PEN").c_str(), "TOOL-PEN") ? 0 : 1;
  const int mode = gDefineSettings.colorMode != 0 ? 1 : 0;
  if (mode != modeInFile)
    WritePrivateProfileString("Define", "COLOR MODE", mode == 0 ? "TOOL-PEN" : "CUT-DIRECTION", gIniPath);

  std::string box;
  FormatInitialSize(box);
  WritePrivateProfileString("DMFdata", "INITIAL SIZE", box, gIniPath);
  // The string can be reused because each format function assigns the opening bracket, which
  // discards the old text.
  FormatInitialSize2(box);
  WritePrivateProfileString("DMFdata", "INITIAL SIZE2", box, gIniPath);
}
