// Saving the stock, the image of the view and its print.
#include <cerrno>
#include <cmath>

#include "definitions/file_helpers.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "platform/canvas/drawing.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/printing.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/commands/print_setup.h"
#include "shell/commands/stock_command_support.h"
#include "shell/commands/stock_commands.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/plugins/stock_plugins.h"
#include "shell/startup/command_line_requests.h"
#include "stock/dmf_file.h"
#include "stock/mesh_services.h"
#include "stock/reference_model.h"
#include "stock/stock_file_kinds.h"
#include "view/axis_triad.h"
#include "view/gdi_resources.h"
#include "view/paint_cycle.h"
#include "view/png_capture.h"
#include "view/view_camera.h"
#include "definitions/plugin_tables.h"
#include "view/view_repaint.h"

namespace {

// Returns 1 only when WriteDmfFile returns 1. The result -9 gets its own shortage message and is
// noted as an unattended failure here; every other result goes to ReportWriteError with the path
// and the error code.
int SaveDmf(HWND hwnd, const std::string& path) {
  const int result = WriteDmfFile(path);
  // Copied straight after the write, since the calls that follow may change errno before it is
  // reported.
  const int error = errno;
  if (result == -9) {
    NoteUnattendedFailure();
    StockBox(hwnd, "Please close some applications and try again!", "Please close some applications and try again!",
             "Resource Over!", MB_OK | MB_ICONEXCLAMATION);
  } else if (result != 1) {
    ReportWriteError(hwnd, path, error);
  }
  return result == 1 ? 1 : 0;
}

// An STL or VRML file of kind; a save that wrote nothing says so as the grid
// file's save does.
int SaveMesh(HWND hwnd, const std::string& path, int kind) {
  // The point form of VRML has a writer of its own; the other mesh kinds share one writer, which
  // is told the kind.
  const int written = kind == SAVE_KIND_VRML_POINTS ? WriteStockAsElevationGrid(path) : WriteGridAsStlOrVrml(path, kind);
  if (written != 1) ReportWriteError(hwnd, path, errno);
  return written == 1 ? 1 : 0;
}

// The saver plug-in of slot; interactive saves say why nothing was written.
int SaveWithPlugin(HWND hwnd, int slot, const std::string& path, int interactive) {
  // The range test must come first, as slot indexes the plug-in table.
  if (slot < 0 || slot >= PLUGIN_SLOTS || !gSaverPlugins[slot].module) return 0;
  SaverPlugin& p = gSaverPlugins[slot];
  // Preset to 1 so that a plug-in without a parameter entry goes on. Only 0 stops the save,
  // whereas LoadWithPlugin stops on anything but 1.
  gPluginResult = 1;
  if (p.parameter) p.parameter(&gPluginResult);
  if (gPluginResult == 0) return 0;
  // Only a plug-in with this entry needs the basic model. A failed load does not end the save by
  // itself: what counts is whether gBasicModel.heights is null afterwards.
  if (p.getBasicModel) {
    if (!gBasicModelPath.empty() && LoadReferenceModel(hwnd, gBasicModelPath, gBasicModel.heights) && gMainMenu)
      EnableMenuItem(gMainMenu, IDM_DIFFERENCE_PAINT, MF_ENABLED);
    p.getBasicModel(gBasicModel.heights);
    if (!gBasicModel.heights) {
      if (interactive) StockBox(hwnd, "Please select!", "Please select!", "Basic Model", MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
  }
  int level = gDmfDataSettings.saveLevel;
  if (p.getSaveLevel) p.getSaveLevel(&level);
  if (!p.saveWork) return 0;
  StockGrid& g = gStockGrid;
  // Extents, pitch and counts are passed as local copies, so a plug-in writing through these
  // pointers leaves the grid's own values alone. Heights, paint and cut line numbers are the
  // grid's own arrays.
  double max[3] = {g.maxX, g.maxY, g.topZ};
  double origin[3] = {g.originX, g.originY, g.bottomZ};
  double pitch = g.pitch;
  int nx = g.nx, ny = g.ny;
  p.saveWork(path.c_str(), max, origin, &pitch, &nx, &ny, g.heights, g.paint, g.cutLineNumbers);
  return 1;
}

// Goes by the kind alone, unlike SaveStockFile, which looks at the suffix first. A kind that fits
// no branch writes nothing and gives 0.
int WriteByKind(HWND hwnd, int kind, const std::string& path, int interactive) {
  if (kind == SAVE_KIND_DMF) return SaveDmf(hwnd, path);
  if (kind >= SAVE_KIND_STL_TEXT && kind <= SAVE_KIND_VRML_POINTS) return SaveMesh(hwnd, path, kind);
  if (kind >= SAVE_KIND_PLUGIN_0) return SaveWithPlugin(hwnd, kind - SAVE_KIND_PLUGIN_0, path, interactive);
  return 0;
}

// A decimated picture drawn again at full resolution when the user wants it;
// true when it was. The command then draws the view again at the display step
// put back, once the picture is saved or printed, so the window and its caption
// show what they showed before.
bool FullResolutionStep(HWND hwnd) {
  if (gBatchMode) return false;
  const bool ask = gDrawLattice.step > 1 && !gDefineSettings.meshMode;
  // The question is put only when the view is decimated and mesh mode is off; otherwise the
  // picture is taken as it stands.
  const bool detail = ask && AskDetailDisplay(hwnd);
  ShowWaitCursor();
  if (!detail) return false;
  const int mesh = gDefineSettings.meshMode;
  gDefineSettings.meshMode = 0;
  ComputeDisplayStep(0);
  const DrawLattice kept = gDrawLattice;
  ProjectStockGridToScreen();
  RepaintViewOnly(hwnd);
  // The settings go back before the picture is used. That works because saving and printing read
  // the back buffer, which keeps the detailed drawing until the caller repaints.
  RestoreNormalDetail(mesh, kept);
  return true;
}

// The tool and the axis triad over the picture in the back buffer.
void OverlayStep() {
  if (gBatchMode || !gCanvas.backDc) return;
  if (gDefineSettings.toolDisplay && gStockGrid.state != STOCK_STATE_NONE && gMainViewPainters.drawTool)
    gMainViewPainters.drawTool(gCanvas.backDc);
  DrawViewAxisTriad(gCanvas.backDc);
}

}  // namespace

// The suffix is tested before the kind: a name ending in .STL or .WRL goes to the mesh writer even
// when kind names a plug-in. Whatever is left after the plug-in test is written as a DMF.
int SaveStockFile(const std::string& path, int kind) {
  if (gStockGrid.state == STOCK_STATE_NONE) return 0;
  ShowWaitCursor();
  std::string target = path;
  // A name holding a slash is used as given; a bare one is placed in the DMF folder.
  if (target.find('/') == std::string::npos) JoinPath(gDmfDataSettings.dmfDir, path, target);
  int written = 0;
  if (EndsWithNoCase(target, ".STL") || EndsWithNoCase(target, ".WRL")) {
    gStockSaveKind = kind;
    written = SaveMesh(gMainWindow, target, kind);
  } else if (kind >= SAVE_KIND_PLUGIN_0) {
    written = SaveWithPlugin(gMainWindow, kind - SAVE_KIND_PLUGIN_0, target, 0);
  } else {
    written = SaveDmf(gMainWindow, target);
  }
  SetModeCursor();
  return written;
}

void SaveStockCommand(HWND hwnd, int commandLineKind) {
  if (commandLineKind != 0) {
    SaveStockFile(gStockSaveName, commandLineKind);
    return;
  }
  // Offers the loaded file's name. A stock defined by its box has an empty gStockFilePath, so the
  // previous save name stays on offer.
  if (!gStockFilePath.empty()) GetFileNamePart(gStockFilePath, 0, gStockSaveName);
  if (gBatchMode) return;
  // The dialog hands the chosen file's folder back as the new DMF folder.
  std::string& folder = gDmfDataSettings.dmfDir;
  // The dialog works on a copy, so cancelling leaves gStockSaveName as it was.
  std::string name = gStockSaveName;
  if (ShowSaveFileDialog(hwnd, SAVE_DIALOG_STOCK, folder, name) != 1) return;
  gStockSaveName = name;
  ShowWaitCursor();
  WriteByKind(hwnd, gStockSaveKind, name, 1);
  SetModeCursor();
}

namespace {

void SaveViewImage(HWND hwnd) {
  OverlayStep();
  // The dialog hands the chosen file's folder back as the new DMF folder.
  std::string& folder = gDmfDataSettings.dmfDir;
  std::string name = gStockTitle;
  if (ShowSaveFileDialog(hwnd, SAVE_DIALOG_IMAGE, folder, name) != 1) {
    SetModeCursor();
    return;
  }
  ShowWaitCursor();
  const RECT& v = gCanvas.viewRect;
  // Read from the back buffer rather than the window, so a dialog that covered the view does not
  // show in the picture.
  SaveDcRegionAsPng(name, gCanvas.backDc, v.left, v.top, gCanvas.viewWidth, gCanvas.viewHeight);
  SetModeCursor();
}

void PrintView(HWND hwnd) {
  PRINTDLG& setup = gPrintSetup.dialog;
  // The first print fetches the default printer without showing a dialog, just to preset
  // landscape. On failure initialised stays 0 and the next print tries again. The record then
  // persists, so later dialogs start from the last choices.
  if (!gPrintSetup.initialised) {
    setup = PRINTDLG{};
    setup.owner = hwnd;
    setup.flags = PD_RETURNDEFAULT;
    if (!PrintDlg(&setup)) {
      SetModeCursor();
      return;
    }
    if (setup.hDC) DeleteDC(setup.hDC);
    setup.hDC = nullptr;
    setup.orientation = DMORIENT_LANDSCAPE;
    gPrintSetup.initialised = 1;
  }
  setup.owner = hwnd;
  setup.flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
  if (!PrintDlg(&setup) || !setup.hDC) {
    SetModeCursor();
    return;
  }
  HDC printer = setup.hDC;
  // The device context now belongs to this function alone: each exit below deletes it, and
  // ReleasePrintSetup cannot delete it a second time.
  setup.hDC = nullptr;
  // Either capability is enough; the printer is refused only when it has neither.
  if ((GetDeviceCaps(printer, RASTERCAPS) & (RC_BITBLT | RC_STRETCHDIB)) == 0) {
    StockBox(hwnd, "Cannot Print Raster Images", "Cannot Print Raster Images", "Error", MB_OK | MB_ICONSTOP);
    DeleteDC(printer);
    SetModeCursor();
    return;
  }
  OverlayStep();
  HDC screen = GetDC(nullptr);
  const int screenX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int screenY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  // Scaling by the ratio of resolutions keeps the view's size on paper. With 600 dots per inch on
  // the printer and 96 on the screen the factor is 6.25, so a view 800 pixels wide prints 5000
  // dots wide.
  const double scaleX = static_cast<double>(GetDeviceCaps(printer, LOGPIXELSX)) / (screenX > 0 ? screenX : 96);
  const double scaleY = static_cast<double>(GetDeviceCaps(printer, LOGPIXELSY)) / (screenY > 0 ? screenY : 96);
  const RECT& v = gCanvas.viewRect;
  const int width = static_cast<int>(std::trunc(gCanvas.viewWidth * scaleX));
  const int height = static_cast<int>(std::trunc(gCanvas.viewHeight * scaleY));
  if (StartDoc(printer, "VESKAL2000") > 0) {
    // At least one page is printed, even when the record holds 0 copies.
    for (int copy = 0; copy < std::max(1, setup.copies); ++copy) {
      StartPage(printer);
      if (gCanvas.backDc)
        StretchBlt(printer, 0, 0, width, height, gCanvas.backDc, v.left, v.top, gCanvas.viewWidth, gCanvas.viewHeight,
                   SRCCOPY);
      EndPage(printer);
    }
    EndDoc(printer);
  }
  DeleteDC(printer);
  SetModeCursor();
}

}  // namespace

void ImageSaveCommand(HWND hwnd) {
  if (gBatchMode) return;
  gRedraw.renderPending = 0;
  const bool detailed = FullResolutionStep(hwnd);
  SaveViewImage(hwnd);
  // Must follow the save, since this repaint replaces the detailed picture in the back buffer.
  if (detailed) RepaintViewOnly(hwnd);
}

void PrintStockCommand(HWND hwnd) {
  if (gBatchMode) return;
  const bool detailed = FullResolutionStep(hwnd);
  PrintView(hwnd);
  if (detailed) RepaintViewOnly(hwnd);
}

void ReleasePrintSetup() {
  if (gPrintSetup.dialog.hDC) DeleteDC(gPrintSetup.dialog.hDC);
  // Also clears initialised, so a later print fetches the default printer and presets landscape
  // again.
  gPrintSetup = PrintSetupRecord{};
}
