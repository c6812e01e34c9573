/*
 * Fills a modal dialog with version, memory and window figures and keeps the changing ones
 * current. Opening writes the fields once and starts a one-second timer; each tick rewrites free
 * memory, free swap and the window count, until OK or Cancel stops the timer and ends the dialog.
 * Byte counts pass through GetMemoryFigures, which scales them to KB, and then through Kb and
 * FormatThousands for display.
 */
#include "shell/dialogs/system_info_dialog.h"

#include <cstdio>

#include "kernel/stock_grid.h"
#include "platform/os/system_info.h"
#include "platform/window/dialog.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "resources/version_info_dialog.h"
#include "run/program_modes.h"
#include "shell/startup/os_version.h"
#include "shell/startup/win_main.h"

std::string FormatThousands(long long value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%lld", value);
  std::string in = digits;
  // A minus sign is kept out of the digit count, or -123 would come out as -,123.
  const size_t sign = !in.empty() && in[0] == '-' ? 1 : 0;
  std::string out = in.substr(0, sign);
  const size_t count = in.size() - sign;
  for (size_t i = 0; i < count; ++i) {
    // A comma goes in where a multiple of three digits remains: 1234567 gets one with 6 and one
    // with 3 left, giving 1,234,567. The test i > 0 keeps 123456 from starting with a comma.
    if (i > 0 && (count - i) % 3 == 0) out += ',';
    out += in[sign + i];
  }
  return out;
}

std::string OsLine(int osCode, const std::string& osText) {
  return (IsWindowsOsCode(osCode) || osCode == 0 ? "OS: Windows " : "OS: ") + osText;
}

void GetMemoryFigures(double figures[6]) {
  MemoryStatus status;
  GetMemoryStatus(status);
  // This is 1/1024, from bytes to KB; fractions are kept until Kb cuts them off.
  constexpr double kPerKb = 0.0009765625;
  figures[0] = static_cast<double>(status.totalPhysical) * kPerKb;
  figures[1] = static_cast<double>(status.availablePhysical) * kPerKb;
  figures[2] = static_cast<double>(status.totalSwap) * kPerKb;
  figures[3] = static_cast<double>(status.availableSwap) * kPerKb;
  // A 64-bit address space has no useful total to show.
  figures[4] = 0.0;
  figures[5] = 0.0;
}

int CountOtherWindows(HWND dialog) {
  int count = 0;
  for (HWND window : TopLevelWindows())
    if (window != dialog) ++count;
  return count;
}

namespace {
std::string Kb(double value) { return FormatThousands(static_cast<long long>(value)); }

void WriteChangingFigures(HWND dialog) {
  double figures[6];
  GetMemoryFigures(figures);
  SetDlgItemText(dialog, IDC_VI_PHYS_FREE, Kb(figures[1]));
  SetDlgItemText(dialog, IDC_VI_SWAP_FREE, Kb(figures[3]));
  SetDlgItemText(dialog, IDC_VI_WINDOWS, std::to_string(CountOtherWindows(dialog)));
}
}  // namespace

intptr_t VersionInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG: {
      if (gLanguageEnglish) SetWindowText(dialog, "Version/Environment");
      SetDlgItemText(dialog, IDC_VI_PRODUCT, std::string("VESKAL2000") + " " + "Professional");
      SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      if (gWheelSupport == WHEEL_LEGACY) SetDlgItemText(dialog, IDC_VI_WHEEL, "(Wheel Type/98)");
      else if (gWheelSupport == WHEEL_SYSTEM) SetDlgItemText(dialog, IDC_VI_WHEEL, "(Wheel Type/NT)");
      // An estimate below 1024 bytes also shifts to 0 and reads as undefined.
      const uint64_t kb = EstimateStockGridMemory() >> 10;
      SetDlgItemText(dialog, IDC_VI_WORK_SIZE, kb == 0 ? "undefined " : FormatThousands(static_cast<long long>(kb)));
      SetDlgItemText(dialog, IDC_VI_OS, OsLine(gOsCode, gOsText));
      double figures[6];
      GetMemoryFigures(figures);
      SetDlgItemText(dialog, IDC_VI_PHYS_TOTAL, Kb(figures[0]));
      SetDlgItemText(dialog, IDC_VI_PHYS_FREE, Kb(figures[1]));
      SetDlgItemText(dialog, IDC_VI_SWAP_TOTAL, Kb(figures[2]));
      SetDlgItemText(dialog, IDC_VI_SWAP_FREE, Kb(figures[3]));
      SetDlgItemText(dialog, IDC_VI_WINDOWS, std::to_string(CountOtherWindows(dialog)));
      // No callback is given, so the ticks reach this procedure as WM_TIMER.
      SetTimer(dialog, VERSION_INFO_TIMER, 1000, nullptr);
      return 1;
    }
    case WM_TIMER:
      WriteChangingFigures(dialog);
      return 1;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // These are IDOK and IDCANCEL; the id becomes the result of ShowVersionInfoDialog.
      if (id == 1 || id == 2) {
        KillTimer(dialog, VERSION_INFO_TIMER);
        EndDialog(dialog, id);
        return 1;
      }
      return 0;
    }
    default: return 0;
  }
}

intptr_t ShowVersionInfoDialog(HWND owner) {
  return DialogBoxParam(gInstance, kVersionInfoDialog, owner, VersionInfoDlgProc, 0);
}
