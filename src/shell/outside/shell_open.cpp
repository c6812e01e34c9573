#include "shell/outside/shell_open.h"

#include <cctype>

#include "kernel/program_flags.h"
#include "nc/run_logs.h"
#include "platform/os/file_system.h"
#include "platform/os/processes.h"
#include "platform/window/message_box.h"
#include "run/program_modes.h"

std::vector<std::string> gShellOpenRequests;
int gShellOpenLaunches = 0;

namespace {
std::string Text(const std::string& english, const std::string& japanese) { return gLanguageEnglish ? english : japanese; }

// An address ("https://...", "file:///..."): a scheme of a letter and then
// letters, digits, "+", "-" or ".", and "://".
bool IsAddress(const std::string& path) {
  const std::size_t colon = path.find("://");
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(path[0]))) return false;
  for (std::size_t k = 1; k < colon; ++k) {
    const unsigned char c = static_cast<unsigned char>(path[k]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// The desktop opens files and addresses through the desktop's own opener;
// where a file is gone or no opener is installed, the user is told instead of
// seeing nothing.
int OpenOrSay(HWND owner, const std::string& path) {
  if (!IsAddress(path) && !FileExists(path)) {
    ShowBoxOrLog(owner, path + "\n" + Text("The file does not exist.", "ファイルが存在しません"), "VESKAL2000",
                 MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
    return 0;
  }
  int exitCode = -1;
  if (!OpenWithAssociatedProgramAndWatch(path, &exitCode)) {
    ShowBoxOrLog(owner,
                 path + "\n" +
                     Text("No program to open the file was found (xdg-open, of the xdg-utils package).",
                          "ファイルを開くプログラムが見つかりません(xdg-utilsのxdg-open)"),
                 "VESKAL2000", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
    return 0;
  }
  if (exitCode <= 0) return 1;  // opened, or still opening
  // The opener says why only on standard error, which a start from the
  // desktop's menu shows nobody: the help or a report would not come, unseen.
  const std::string code = std::to_string(exitCode);
  const std::string why =
      exitCode == 3 ? Text("No program to open it is set up: install a web browser (or the program for such files) "
                           "and make it the desktop's default. (xdg-open ended with 3.)",
                           "開くプログラムが設定されていません。Webブラウザ(またはこの種類のファイルのプログラム)を"
                           "入れて既定にして下さい。(xdg-openの終了コード3)")
                    : Text("It could not be opened (xdg-open ended with " + code + ").",
                           "開けませんでした(xdg-openの終了コード" + code + ")");
  ShowBoxOrLog(owner, path + "\n" + why, "VESKAL2000", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  return 0;
}
}  // namespace

// Every request is recorded; on the desktop it also opens the file with the
// program the desktop associates with it. Unattended work opens nothing.
int ShellOpenFile(HWND owner, const std::string& path) {
  gShellOpenRequests.push_back(path);
  if (gShellOpenLaunches && !gBatchMode) return OpenOrSay(owner, path);
  return 1;
}

void ResetShellOpenRequests() { gShellOpenRequests.clear(); }
