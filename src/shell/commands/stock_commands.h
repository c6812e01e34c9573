// The stock menu's commands: load (plain, rotated, reversed), definition by two
// points or about the work origin, save, merge, the edits, the paint commands,
// the basic model and the difference paint, the removed volume, the image save
// and the print, and the modifier plug-ins.
//
// HandleStockCommand is the dispatcher's entry; the command line calls the
// plain functions (DefineStockBox, LoadStockFile, SaveStockFile and the edit
// forms taking their lParam). In unattended work (gBatchMode or gRunLogMode)
// every box becomes a log line and a question is answered No.
#pragma once
#include <array>
#include <string>

#include "platform/window/printing.h"
#include "platform/window/window_types.h"
#include "resources/command_ids.h"
#include "stock/difference_state.h"  // gDifferenceDisplay: which difference lines the paint draws

// The file the current stock came from (gStockFilePath), the save name
// (gStockSaveName), gBasicModelPath and the command-line flags live in
// shell/startup/command_line_requests.h.
extern std::string gStockTitle;  // file name of gStockFilePath without folder and extension
extern int gStockFileKind;       // StockFileKind of the loaded file
extern int gStockSaveKind;       // StockSaveKind of the last save
// Non-zero when the load command's existence test found the stock file that
// the command line named.
extern int gStockFileOpened;
extern int gBasicModelPathFixed;      // the basic model path came from the settings or the command line
extern int gBasicModelDialogPending;  // the basic-model open dialog is up

struct LoaderStartPoint {
  int mode = 0;  // NewControlPoint values
  double point[3] = {};
};
extern LoaderStartPoint gLoaderStartPoint;

struct PrintSetupRecord {
  PRINTDLG dialog{};
  int initialised = 0;
};
extern PrintSetupRecord gPrintSetup;

// The dispatcher's entry for every stock identifier of shell/command_ids.h; lParam is the
// command line's value (0 interactive). 0 when the id is none of them.
int HandleStockCommand(HWND hwnd, UINT id, LPARAM lParam);

// Commands, one per identifier; hwnd is the main window.
void LoadStockCommand(HWND hwnd, UINT id);  // 32784, 32850, 32785
void DefineStockByPointsCommand(HWND hwnd);
void DefineStockAboutOriginCommand(HWND hwnd);
void SaveStockCommand(HWND hwnd, int commandLineKind);
void MergeStockCommand(HWND hwnd, int commandLineMode);
void RotateMirrorStockCommand(HWND hwnd, int commandLineMode);
void MoveStockCommand(HWND hwnd, int commandLineMode);
void OffsetStockCommand(HWND hwnd, int commandLineCode);
void XyzCutStockCommand(HWND hwnd);
void ThinStockCommand(HWND hwnd);
void PaintAllCommand(HWND hwnd, int paint);  // paint 1, peel 0
void ClearPenColorCommand(HWND hwnd, int commandLinePen);
void EmphasisCommand(HWND hwnd, int commandLinePen);
void RemovedVolumeCommand(HWND hwnd);
void BasicModelCommand(HWND hwnd);
void DifferencePaintCommand(HWND hwnd);
void ImageSaveCommand(HWND hwnd);
void PrintStockCommand(HWND hwnd);
void ModifierPluginCommand(HWND hwnd, int slot);

// Plain forms for the command line. Each returns 1 when the stock was made,
// loaded or written, else 0 (the reason shown, or logged in unattended work).
// A box whose corners are given in either order is refused, never swapped.
int DefineStockBox(double x1, double y1, double z1, double x2, double y2, double z2);
// The box of gOriginBox about the work origin.
int DefineStockAboutOrigin();
// A stock file by name: resolved against [DMFdata] Target_DMFdir, kind by suffix.
int LoadStockFile(const std::string& path);
// The kind of a stock file by its name: ".DMF", then the loader plug-ins'
// suffixes in slot order, then ".DME", then, for a name without an extension,
// by what the file holds; else an STL (probed when read).
int StockFileKindFromName(const std::string& name);
// Save kind (StockSaveKind) by the name's suffix as the command line does it.
int SaveStockFile(const std::string& path, int kind);

// After an edit that changed the node counts or the pitch (thinning, modifier
// plug-ins): counts, coordinates, pitch settings, tool, lattice, top and state.
void RefreshResizedStock();

// The node count along an axis for a length and a pitch (at least 2), or -1
// when the pitch is not above 0 or the count leaves the grid's range.
long long StockNodeCount(double length, double pitch);

void ResetStockCommandGlobals();
