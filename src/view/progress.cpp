#include "view/progress.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "definitions/controller_table.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "kernel/program_flags.h"
#include "nc/display_services.h"
#include "nc/nc_program_store.h"
#include "platform/os/clock.h"
#include "platform/window/desktop_composition.h"
#include "platform/window/dialog.h"
#include "platform/window/window.h"
#include "view/paint_cycle.h"

ProgressState gProgress;

namespace {

NcProgressHooks ProgressWindowHooks() {
  NcProgressHooks hooks;
  hooks.start = StartNcReadProgress;
  hooks.update = UpdateNcReadProgress;
  hooks.add = AddProgress;
  hooks.end = EndNcReadProgress;
  return hooks;
}

const bool kNcProgressHooksInstalled = (SetNcProgressHooks(ProgressWindowHooks()), true);

}  // namespace

namespace {
DialogTemplate MakeProgressDialog() {
  DialogTemplate d;
  d.resourceId = IDD_PROGRESS;
  d.width = 78;
  d.height = 17;
  ControlItem bar;
  bar.kind = CONTROL_PROGRESS;
  bar.id = IDC_PROGRESS_BAR;
  bar.x = 1;
  bar.width = 53;
  bar.height = 17;
  ControlItem text;
  text.kind = CONTROL_STATIC;
  text.id = IDC_PROGRESS_TEXT;
  text.x = 56;
  text.width = 21;
  text.height = 17;
  d.controls = {bar, text};
  return d;
}

const DialogTemplate kProgressDialog = MakeProgressDialog();

std::uint32_t AtLeastOne(std::uintmax_t v) {
  if (v <= 1) return 1;
  return static_cast<std::uint32_t>(std::min<std::uintmax_t>(v, UINT32_MAX));
}

// A file that cannot be read has no size: the display then stays at 0.0 %.
std::uint32_t FileTotal(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? UINT32_MAX : AtLeastOne(size);
}

std::uint32_t PluginTotal(const std::string& path) {
  const ReaderPlugin* plugin = ActiveReaderPlugin();
  int total = 0;
  if (plugin != nullptr && plugin->totalBlock != nullptr) plugin->totalBlock(path.c_str(), &total);
  return total > 1 ? static_cast<std::uint32_t>(total) : 1;
}

std::uint32_t TotalOf(int kind, std::uint32_t count, const std::string& path) {
  switch (kind) {
    case PROGRESS_KIND_COUNT: return AtLeastOne(count);
    case PROGRESS_KIND_PLUGIN: return PluginTotal(path);
    case PROGRESS_KIND_SUBPROGRAMS: return AtLeastOne(std::max<std::int32_t>(gNcSubprograms.mainProgramSize, 0));
    default: return FileTotal(path);
  }
}

// The first UTF-8 characters of a text, at most max of them.
std::string FirstCharacters(const std::string& text, int max) {
  size_t at = 0;
  for (int n = 0; n < max && at < text.size(); ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

std::string PercentText(int perMille) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%5.1f%c", perMille * 0.1, '%');
  return buffer;
}

// Batch mode has no one watching the title, so a change is not followed by a
// pause to let it be seen: the work goes on at once.
void SetBatchTitle(int perMille) {
  gProgress.text = gProgress.title + ":" + PercentText(perMille);
  SetWindowText(gProgress.window, gProgress.text);
}

// The view's top-left corner on the screen; with desktop composition the
// frame's width is added, as the window's outer rectangle includes it.
POINT ViewCornerOnScreen(HWND mainWindow) {
  POINT p{gCanvas.viewRect.left, gCanvas.viewRect.top};
  if (gDesktopComposition) {
    RECT outer{}, client{};
    GetWindowRect(mainWindow, &outer);
    GetClientRect(mainWindow, &client);
    const int frame = ((outer.right - outer.left) - (client.right - client.left)) / 2;
    p.x += frame;
    p.y += frame;
  }
  ClientToScreen(mainWindow, &p);
  return p;
}

void PlaceProgressWindow(HWND mainWindow) {
  gProgress.position = ViewCornerOnScreen(mainWindow);
  RECT r{};
  GetWindowRect(gProgress.window, &r);
  MoveWindow(gProgress.window, gProgress.position.x, gProgress.position.y, r.right - r.left, r.bottom - r.top, 1);
}

void UpdateBatchTitle() {
  const int perMille = ComputeProgressPerMille();
  gProgress.perMille = perMille;
  if (perMille == 0 && gProgress.firstShown == 0) {
    SetBatchTitle(0);
    gProgress.firstShown = 1;
    return;
  }
  if (perMille <= gProgress.lastShown) return;
  ++gProgress.callCount;
  const bool change = gProgress.callCount >= gProgress.interval || perMille - gProgress.lastShown > 200 ||
                      perMille >= 1000;
  if (!change) {
    gProgress.lastShown = perMille;
    return;
  }
  SetBatchTitle(perMille);
  gProgress.callCount = 0;
  const std::uint32_t now = GetTickCount();
  const std::int64_t elapsed = std::max<std::int64_t>(static_cast<std::uint32_t>(now - gProgress.lastClock), 1);
  // 64-bit, so that a long run of quick calls cannot overflow the interval.
  const std::int64_t interval = std::int64_t{PROGRESS_TITLE_PERIOD} * gProgress.interval / elapsed;
  gProgress.interval = static_cast<int>(std::clamp<std::int64_t>(interval, 1, INT_MAX));
  gProgress.lastClock = now;
  gProgress.lastShown = perMille;
}

// A reader plug-in without a block count gives no progress of its own.
bool NcReadWithoutProgress() {
  const ReaderPlugin* plugin = ActiveReaderPlugin();
  return plugin != nullptr && plugin->totalBlock == nullptr;
}
}  // namespace

void AddProgress(int n) { gProgress.counter.fetch_add(n, std::memory_order_relaxed); }

void StepProgress() { AddProgress(1); }

std::int32_t GetProgress() { return gProgress.counter.load(std::memory_order_relaxed); }

int ComputeProgressPerMille() {
  const double perMille = static_cast<std::uint32_t>(GetProgress()) * gProgress.scale + 0.5;
  // Work beyond the total (sub-program lines read again, a file that grew) is
  // still 100 %.
  return perMille >= 1000.0 ? 1000 : static_cast<int>(perMille);
}

const DialogTemplate& ProgressDialogTemplate() { return kProgressDialog; }

void StartProgress(HWND window, int kind, std::uint32_t count, const std::string& path,
                   const char* titleJapanese, const char* titleEnglish) {
  // One display at a time: a window left open by an earlier caller goes.
  if (!gProgress.batch && gProgress.open && IsWindow(gProgress.window)) DestroyWindow(gProgress.window);
  gProgress.total = TotalOf(kind, count, path);
  gProgress.counter.store(0, std::memory_order_relaxed);
  gProgress.firstShown = 0;
  gProgress.perMille = 0;
  gProgress.open = 1;
  gProgress.batch = gBatchMode ? 1 : 0;
  const char* title = gLanguageEnglish ? titleEnglish : titleJapanese;
  if (title == nullptr) title = "";
  if (gBatchMode) {
    gProgress.window = window;
    const std::string& name = gDefineSettings.progressName;
    gProgress.title = FirstCharacters(name.empty() ? std::string(title) : name, PROGRESS_TITLE_MAX);
    gProgress.scale = 1000.0 / gProgress.total;
    SetWindowText(window, gProgress.title);
    gProgress.lastShown = 0;
    gProgress.callCount = 0;
    gProgress.interval = 1;
    gProgress.lastClock = GetTickCount();
    return;
  }
  gProgress.window = CreateDialogParam(nullptr, kProgressDialog, window, ProgressDlgProc, 0);
  if (gProgress.window == nullptr) return;
  PlaceProgressWindow(window);
  SetWindowText(gProgress.window, title);
  // The template is narrower than a window manager's buttons and a title beside them.
  FitDialogToTitle(gProgress.window);
  ShowWindow(gProgress.window, SW_SHOW);
  // Painted now: the run that follows lets the message loop take a message only
  // every few seconds, and until then the desktop would show an unpainted
  // (black) surface behind the percentage.
  UpdateWindow(gProgress.window);
}

intptr_t ProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // One more than the full scale, so a full bar is never shown before the end.
      SendDlgItemMessage(dialog, IDC_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, PROGRESS_BAR_RANGE));
      gProgress.lastShown = 0;
      gProgress.scale = 1000.0 / gProgress.total;
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) == 1) {
        const int perMille = ComputeProgressPerMille();
        gProgress.perMille = perMille;
        if (perMille == 0 && gProgress.firstShown == 0) {
          gProgress.text = PercentText(0);
          SetDlgItemText(dialog, IDC_PROGRESS_TEXT, gProgress.text);
          SendDlgItemMessage(dialog, IDC_PROGRESS_BAR, PBM_SETPOS, 0, 0);
          gProgress.firstShown = 1;
        } else if (perMille > gProgress.lastShown) {
          SendDlgItemMessage(dialog, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(perMille), 0);
          gProgress.text = PercentText(perMille);
          SetDlgItemText(dialog, IDC_PROGRESS_TEXT, gProgress.text);
          gProgress.lastShown = perMille;
        }
        return 1;
      }
      if (LOWORD(wParam) == 2) {
        // Cancel only puts the window away; the operation goes on.
        EndDialog(dialog, 0);
        return 1;
      }
      return 0;
    default: return 0;
  }
}

void UpdateProgress() {
  if (!gProgress.open) return;
  if (gProgress.batch) {
    UpdateBatchTitle();
    return;
  }
  if (IsWindow(gProgress.window)) SendMessage(gProgress.window, WM_COMMAND, 1, 0);
}

void CloseProgressWindow() {
  if (gBatchMode || gProgress.batch) return;
  if (IsWindow(gProgress.window)) DestroyWindow(gProgress.window);
  gProgress.window = nullptr;
  gProgress.open = 0;
  gProgress.batch = 0;
}

void ShowProgressWindow(HWND window) {
  if (gBatchMode || gProgress.batch || !gProgress.open || !IsWindow(gProgress.window)) return;
  PlaceProgressWindow(window);
  ShowWindow(gProgress.window, SW_SHOW);
}

void StartNcReadProgress(HWND window, const std::string& ncPath, const char* titleJapanese,
                         const char* titleEnglish) {
  const ReaderPlugin* plugin = ActiveReaderPlugin();
  if (plugin != nullptr) {
    if (plugin->totalBlock != nullptr)
      StartProgress(window, PROGRESS_KIND_PLUGIN, 0, ncPath, titleJapanese, titleEnglish);
    else if (gBatchMode)
      StartProgress(window, PROGRESS_KIND_FILE, 0, ncPath, titleJapanese, titleEnglish);
    return;
  }
  const bool indexed = gController.runTypeMemory != 0 && gNcSubprograms.count >= 1;
  StartProgress(window, indexed ? PROGRESS_KIND_SUBPROGRAMS : PROGRESS_KIND_FILE, 0, ncPath, titleJapanese,
                titleEnglish);
}

void UpdateNcReadProgress(int /*unused*/) {
  if (!NcReadWithoutProgress()) UpdateProgress();
}

void EndNcReadProgress() {
  if (!NcReadWithoutProgress()) CloseProgressWindow();
}

void ResetProgressGlobals() {
  if (gProgress.open && !gProgress.batch && IsWindow(gProgress.window)) DestroyWindow(gProgress.window);
  gProgress.window = nullptr;
  gProgress.counter.store(0, std::memory_order_relaxed);
  gProgress.total = 1;
  gProgress.scale = 1000.0;
  gProgress.perMille = 0;
  gProgress.lastShown = 0;
  gProgress.firstShown = 0;
  gProgress.position = POINT{0, 0};
  gProgress.title.clear();
  gProgress.text.clear();
  gProgress.callCount = 0;
  gProgress.interval = 1;
  gProgress.lastClock = 0;
  gProgress.open = 0;
  gProgress.batch = 0;
}
