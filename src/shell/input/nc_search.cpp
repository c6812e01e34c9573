/*
 * Looks up the NC line recorded for a picked node and presents it. SearchNcLineAtCursor picks the
 * node, takes the number from gInfoPanelState.pickedLineNo and finds its place through the reader
 * plug-in or in the file itself. The linked editor then jumps there and ShowNcCell redraws the
 * strip in alternating modes with waits between, so the call blocks until the blinking ends.
 */
#include "shell/input/nc_search.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/sounds.h"
#include "kernel/stock_grid.h"
#include "nc/nc_line_source.h"
#include "nc/nc_state.h"
#include "nc/reader_path.h"
#include "platform/os/clock.h"
#include "platform/window/cursor.h"
#include "run/program_modes.h"
#include "shell/commands/nc_selection.h"
#include "shell/outside/editor_bridge.h"
#include "shell/startup/command_line_requests.h"
#include "stock/reference_model.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/stock_pick.h"
#include "view/view_navigation.h"

int ReadNcLineForSearch(const std::string& path, int lineNo, std::string& text, long& byteOffset) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  char buffer[256];
  std::string last;
  long before = 0, total = 0;
  for (int n = 0; n < lineNo && std::fgets(buffer, sizeof buffer, f) != nullptr; ++n) {
    // before trails total by one line and so ends as the start of the last line read: with lines
    // of 10 and 12 bytes, lineNo 2 gives 10. Binary mode keeps each CR in the count.
    before = total;
    total += static_cast<long>(std::strlen(buffer));
    last = buffer;
  }
  std::fclose(f);
  // The line end goes (LF or CR LF); a last line without one keeps every character.
  if (!last.empty() && last.back() == '\n') last.pop_back();
  if (!last.empty() && last.back() == '\r') last.pop_back();
  text = last;
  byteOffset = before;
  return 1;
}

namespace {

void ShowNcCell(HWND hwnd, int mode) {
  BeginMainPaint(hwnd);
  gInfoPanelState.ncCellMode = mode;
  DrawNcLineCell();
  EndMainPaint(hwnd);
}

// With sound off, the 100 ms wait keeps the blank strip visible before the line returns.
void BeepOrWait() {
  if (gDefineSettings.sound) PlaySoundOnce(SOUND_BEEP);
  else Sleep(100);
}

// The records the reader plug-in delivers before block `line`; a held run's
// reader is opened again afterwards and brought back to its current block.
long LookUpPluginBlock(ReaderPlugin& reader, int line) {
  if (gRunPaused && reader.close) reader.close();
  if (reader.open) reader.open(gNcFilePath.c_str());
  long records = 0;
  for (int n = 0; n < line; ++n) {
    int32_t result = 0;
    ReadPluginPathRecordForLookup(result);
    // Leaving before the increment keeps the matching record out of the count: a match on the
    // third read returns 2. Without a match the count ends at line.
    if (gNcPluginPath.blockNo != 0 && gNcPluginPath.blockNo == line) break;
    ++records;
  }
  if (reader.close) reader.close();
  if (gRunPaused) {
    if (reader.open) reader.open(gNcFilePath.c_str());
    for (int n = 0; n < gNcReader.lineNo; ++n) {
      int32_t result = 0;
      ReadPluginPathRecord(result);
      if (gNcPluginPath.blockNo == gNcReader.lineNo) break;
    }
  }
  return records;
}

}  // namespace

void SearchNcLineAtCursor(HWND hwnd) {
  const int index = GdiCursorIndex(240);
  if (index >= 0) SetCursor(gGdi.cursors[index]);
  if (gBasicModel.heights == nullptr && !gBasicModelPath.empty())
    LoadReferenceModel(hwnd, gBasicModelPath, gBasicModel.heights);
  PickStockPoint(hwnd);
  if (!gNcSelected) return;
  const int picked = gInfoPanelState.pickedLineNo;
  if (picked == PICKED_LINE_NONE || picked == 0) {
    ShowNcCell(hwnd, picked == 0 ? NC_CELL_NOT_CUT : NC_CELL_DASH);
    return;
  }
  const int line = std::abs(picked);
  // Holds a record count when a plug-in reads the program, otherwise a byte offset, which is
  // passed on only if the editor plug-in has jump2.
  long offset = 0;
  if (ReaderPlugin* reader = gReaderPluginIndex >= 0 ? ActiveReaderPlugin() : nullptr) {
    offset = LookUpPluginBlock(*reader, line);
  } else {
    // The program's own file is read through a stream of its own, so a held
    // run keeps its place in the file.
    std::string text;
    if (ReadNcLineForSearch(gNcFilePath, line, text, offset)) gInfoPanelState.shownLineText = text;
    if (gEditorPlugin.jump2 == nullptr) offset = 0;
  }
  if (gDefineSettings.sound) PlaySoundOnce(SOUND_BEEP);
  if (gEditorLinked) JumpEditorToLine(gEditorKind, line, static_cast<int>(offset));
  ShowNcCell(hwnd, NC_CELL_PICKED_LINE);
  Sleep(picked < 0 ? 200 : 100);
  ShowNcCell(hwnd, NC_CELL_BLANK);
  BeepOrWait();
  ShowNcCell(hwnd, NC_CELL_PICKED_LINE);
  if (picked > 0) {
    Sleep(100);
    ShowNcCell(hwnd, NC_CELL_BLANK);
    BeepOrWait();
    ShowNcCell(hwnd, NC_CELL_PICKED_LINE);
  }
}
