/*
 * Connects the Qt backend to the program's file dialogs and file opening. StartDesktop brings the
 * backend up first and installs the dialog handler and the launch flag only when that succeeds.
 * From then on a dialog request goes to DesktopFileDialog, which translates it for the desktop's
 * chooser and writes the choice back into the request.
 */
#include "desktop_start.h"

#include <cstring>
#include <string>

#include "kernel/program_flags.h"
#include "platform/qt/qt_backend.h"
#include "platform/window/message_box.h"
#include "shell/dialogs/file_dialog_requests.h"
#include "shell/outside/shell_open.h"

namespace {
constexpr const char* kNoDisplay =
    "veskal: no display to open the window on; the unattended forms (-X6, -X7, -V6 and the stock edits "
    "-XO, -XA, -XM, -XR, -XP, -XD) need none";

// "Description\0patterns\0...\0" as pairs.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter) {
  // "Text\0*.txt\0\0" gives the one pair (Text, *.txt): the empty description after it ends the
  // list. A description without its closing NUL is dropped.
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t pos = 0;
  while (pos < filter.size() && filter[pos] != '\0') {
    const size_t descEnd = filter.find('\0', pos);
    if (descEnd == std::string::npos) break;
    const size_t patEnd = filter.find('\0', descEnd + 1);
    pairs.emplace_back(filter.substr(pos, descEnd - pos),
                       filter.substr(descEnd + 1, (patEnd == std::string::npos ? filter.size() : patEnd) - descEnd - 1));
    if (patEnd == std::string::npos) break;
    pos = patEnd + 1;
  }
  return pairs;
}

std::string TextOf(const std::map<int, std::string>& texts, int id) {
  auto it = texts.find(id);
  return it == texts.end() ? std::string() : it->second;
}

BOOL DesktopFileDialog(OPENFILENAME* request, int save, const std::map<int, std::string>& controlTexts) {
  FileChooserRequest chooser;
  chooser.owner = request->owner;
  chooser.save = save != 0;
  chooser.title = request->title;
  chooser.folder = request->initialDir;
  chooser.name = request->file;
  // A text given for the name field wins over request->file; a missing or empty one leaves that in
  // place.
  if (std::string named = TextOf(controlTexts, FILE_DIALOG_NAME_EDIT); !named.empty()) chooser.name = named;
  chooser.filters = FilterPairs(request->filter);
  // Filters count from 1, so 0 or less selects the first.
  chooser.filterIndex = request->filterIndex > 0 ? request->filterIndex : 1;
  if (request->defaultExtension != nullptr) {
    chooser.defaultSuffix = request->defaultExtension;
    chooser.filterSuffix = true;
  }
  chooser.mustExist = (request->flags & OFN_FILEMUSTEXIST) != 0;
  chooser.confirmOverwrite = (request->flags & OFN_OVERWRITEPROMPT) != 0;
  chooser.acceptText = TextOf(controlTexts, IDOK);
  chooser.rejectText = TextOf(controlTexts, IDCANCEL);
  std::string path;
  int index = chooser.filterIndex;
  if (!ChooseFileOnDesktop(chooser, &path, &index)) return 0;
  // The closing NUL needs a place too: with maxFile 260, 259 bytes pass and 260 fail. The request
  // is still unchanged at this point.
  if (static_cast<int>(path.size()) >= request->maxFile) return 0;  // the caller's buffer could not take it
  request->file = path;
  request->filterIndex = index;
  return 1;
}
}  // namespace

bool StartDesktop(bool openFiles) {
  if (!StartQtBackend(kNoDisplay)) return false;
  // The flag is read at each query, so a later change of language counts.
  SetQtLanguageQuery([] { return gLanguageEnglish != 0; });
  SetFileDialogHandler(DesktopFileDialog);
  gShellOpenLaunches = openFiles ? 1 : 0;
  return true;
}

void StopDesktop() {
  // Taken out before the backend stops, so that no request reaches DesktopFileDialog without it.
  SetFileDialogHandler(nullptr);
  gShellOpenLaunches = 0;
  StopQtBackend();
}

extern "C" bool VeskalStartDesktop(bool openFiles) { return StartDesktop(openFiles); }
extern "C" void VeskalStopDesktop() { StopDesktop(); }
