/*
 * Starts outside editors and steers them through the function pointers in gEditorPlugin.
 * LaunchEditorAtLine recognises the configured program, builds its arguments, starts it and
 * records in globals whether it is linked and can jump. JumpEditorToLine and FollowLineInEditor
 * then pick the first plug-in entry present; a jump without one can still fall back to writing a
 * macro file. These two and LaunchEditor log their request before acting, so failed attempts are
 * in gEditorRequests too.
 */
#include "shell/outside/editor_bridge.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/settings_services.h"
#include "nc/nc_state.h"
#include "platform/os/processes.h"
#include "run/program_modes.h"
#include "shell/plugins/plugin_host.h"
#include "view/info_panel.h"
#include "view/progress.h"

int gEditorKind = EDITOR_PLAIN;
int gEditorLinked = 0;
int gEditorJumpSupported = 0;
std::string gEditorLinkedPath;
int gEditorMacroCommand = 0;
int gEditorQuoteToEnd = 0;
std::vector<EditorRequest> gEditorRequests;

namespace {
// The bridge is loaded with its required find-window entry.
bool BridgeLoaded() { return gEditorPlugin.module != nullptr || gEditorPlugin.findWindow != nullptr; }

// Folds ASCII letters only, so the result does not depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithAt(const std::string& text, const std::string& word, size_t tail) {
  // tail is the number of characters after the word. For "TeraPad.exe" and a tail of 4 the
  // comparison starts at 11 - 4 - 7 = 0. This test keeps the unsigned subtraction below from
  // wrapping; what stands before the word, such as a folder, is not compared.
  if (text.size() < word.size() + tail) return false;
  const size_t at = text.size() - tail - word.size();
  for (size_t k = 0; k < word.size(); ++k)
    if (Lower(text[at + k]) != Lower(word[k])) return false;
  return true;
}

// The word ends the name, or stands before a four-character extension.
bool NamesEditor(const std::string& program, const std::string& word) {
  return EndsWithAt(program, word, 0) || EndsWithAt(program, word, 4);
}

// The picked line wins over the reader's line, and its sign is dropped: -120 gives 120. The result
// is at least 1.
int OptionLine() {
  int line = std::abs(gInfoPanelState.pickedLineNo);
  if (line == 0) line = gNcReader.lineNo;
  return line < 1 ? 1 : line;
}
}  // namespace

int RecogniseEditor(const std::string& program, int* miw) {
  if (miw) *miw = 0;
  if (NamesEditor(program, "maruo") || NamesEditor(program, "hidemaru")) return EDITOR_HIDEMARU;
  if (NamesEditor(program, "terapad")) return EDITOR_TERAPAD;
  if (NamesEditor(program, "k2editor")) return EDITOR_K2;
  if (NamesEditor(program, "miw")) {
    if (miw) *miw = 1;
    return -1;
  }
  // A recognised plain editor gives 0, not -1, and the difference matters: LaunchEditorAtLine
  // drops the bridge for 0 and keeps it for -1.
  if (NamesEditor(program, "notepad")) return EDITOR_PLAIN;
  return -1;
}

std::vector<std::string> BuildEditorArguments(const std::string& option, const std::string& ncPath, int line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (size_t k = 0; k < option.size(); ++k) {
    const char c = option[k];
    if (c == '"') {
      quoted = !quoted;
      // A quote opens a word even if nothing follows, so "" yields an empty argument instead of
      // none.
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '%' && k + 1 < option.size() && (option[k + 1] == '1' || option[k + 1] == '2')) {
      // The path goes in whole as part of its word, whatever it holds.
      word += option[k + 1] == '1' ? ncPath : std::to_string(line);
      inWord = true;
      ++k;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

void ComputeEditorMacroCommand() {
  // -1 has to be tested first, or it would fall into the range below 16 and give 144. For example,
  // 15 gives 160, 16 gives 205 and 31 gives 234.
  const int n = gExecEditorSettings.execMacroNo;
  if (n == -1)
    gEditorMacroCommand = 283;
  else if (n < 16)
    gEditorMacroCommand = n + 145;
  else if (n < 31)
    gEditorMacroCommand = n + 189;
  else if (n < 81)
    gEditorMacroCommand = n + 203;
}

std::string JumpMacroPath() {
  const std::string& name = gExecEditorSettings.execMacroName;
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return name;
  const std::string& program = gExecEditorSettings.execProgram;
  const size_t slash = program.find_last_of("/\\");
  // With the program "C:\Maruo\Maruo.exe" the name "jump.mac" becomes "C:\Maruo\jump.mac". A
  // program without a folder leaves the bare name, which is then relative to the current folder.
  return slash == std::string::npos ? name : program.substr(0, slash + 1) + name;
}

int WriteJumpMacro(int kind, int line) {
  if (kind != EDITOR_HIDEMARU) return 0;
  if (line == 0) line = 1;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(JumpMacroPath().c_str(), "w"), std::fclose);
  if (!file) return 0;
  const bool written = std::fprintf(file.get(), "moveto 0,%d;\n", line - 1) > 0;
  // Buffered text may fail to reach the disk until the file is closed, so the result of fclose
  // counts as well. release() keeps the unique_ptr from closing the file a second time.
  return std::fclose(file.release()) == 0 && written ? 1 : 0;
}

int EditorSupportsJump(int kind) {
  if (gEditorPlugin.jump) return 1;
  return kind == EDITOR_HIDEMARU || kind == EDITOR_TERAPAD || kind == EDITOR_K2 ? 1 : 0;
}

int LaunchEditor(HWND /*window*/, const std::string& program, const std::string& argument) {
  gEditorRequests.push_back({EditorRequest::LAUNCH, 0, 0, 0, program, argument});
  // An empty argument is left out, as the program would otherwise receive an empty string as a
  // file name.
  if (argument.empty()) return StartProgram({program});
  return StartProgram({program, argument});
}

void LaunchEditorAtLine(HWND /*window*/) {
  ExecEditorSettings& e = gExecEditorSettings;
  const std::string ncPath = gNcFilePath;
  int miw = 0;
  const int kind = RecogniseEditor(e.execProgram, &miw);
  if (miw) gEditorQuoteToEnd = 1;
  if (kind >= 0) {
    if (kind == EDITOR_HIDEMARU) {
      ComputeEditorMacroCommand();
      // Written before the start, so the macro file is already there when the editor comes up.
      WriteJumpMacro(EDITOR_HIDEMARU, 1);
    }
    // A known editor is started by its own rules, so the bridge goes for good.
    if (BridgeLoaded()) ResetEditorPlugin();
    // The length alone decides: an option of two characters, such as "%1", is replaced by one that
    // also passes the line. The change stays in the settings, and longer options are kept.
    if (e.execOption.size() == 2) {
      if (kind == EDITOR_TERAPAD)
        e.execOption = "/j=%2 %1";
      else if (kind != EDITOR_PLAIN)
        e.execOption = "/j%2 %1";
    }
    // For an unrecognised program the kind stays as it was, for instance EDITOR_KIND_PLUGIN as set
    // by PassEditorSettingsFromReader.
    gEditorKind = kind;
  }
  const int line = OptionLine();
  std::vector<std::string> argv{e.execProgram};
  for (std::string& word : BuildEditorArguments(e.execOption, ncPath, line)) argv.push_back(std::move(word));
  StartProgram(argv);

  // Cleared first, so that a link is reported only if findWindow sets it for this launch.
  gEditorLinked = 0;
  gEditorJumpSupported = EditorSupportsJump(gEditorKind);
  if (gEditorPlugin.findWindow) {
    gEditorPlugin.findWindow(ncPath.c_str(), &gEditorLinked);
    if (gEditorLinked) gEditorLinkedPath = ncPath;
  }
}

int JumpEditorToLine(int kind, int line, int counter) {
  gEditorRequests.push_back({EditorRequest::JUMP, kind, line, counter, {}, {}});
  // jump2 is preferred and receives the counter, while jump receives the line. Both get the
  // address of a local copy, which is valid for the call alone.
  if (gEditorPlugin.jump2) {
    gEditorPlugin.jump2(&counter);
    return 1;
  }
  if (gEditorPlugin.jump) {
    gEditorPlugin.jump(&line);
    return 1;
  }
  // The macro is kept current for the editor to run; the command that runs it
  // is a window message, which no editor here can receive.
  if (kind == EDITOR_HIDEMARU) return WriteJumpMacro(EDITOR_HIDEMARU, line);
  return 0;
}

int FollowLineInEditor(int kind, int line) {
  gEditorRequests.push_back({EditorRequest::FOLLOW, kind, line, 0, {}, {}});
  if (!BridgeLoaded()) return 0;
  if (line == 1 && gEditorPlugin.top) {
    gEditorPlugin.top();
    return 1;
  }
  if (gEditorPlugin.down2) {
    int progress = GetProgress();
    gEditorPlugin.down2(&progress);
    return 1;
  }
  if (gEditorPlugin.down) {
    gEditorPlugin.down(&line);
    return 1;
  }
  return 0;
}

namespace {

// The settings reader's [ExecEditor] values (definitions/settings_services.h).
void PassEditorSettingsFromReader(const std::string& program, const std::string& option) {
  // The entries take writable buffers of the settings' length.
  char text[256];
  if (gEditorPlugin.execProgram) {
    // The text is cut to 255 characters and a closing zero. The buffer is reused for the option
    // and ends with this function.
    std::snprintf(text, sizeof text, "%s", program.c_str());
    gEditorPlugin.execProgram(text);
    gEditorKind = EDITOR_KIND_PLUGIN;
  }
  if (gEditorPlugin.execOption) {
    std::snprintf(text, sizeof text, "%s", option.c_str());
    gEditorPlugin.execOption(text);
  }
}

// The comma expression registers the hook during static initialisation, so no start-up code has to
// call it. Whatever SetSettingsEditorHook stores into must therefore be usable that early.
const bool kSettingsEditorHookInstalled = (SetSettingsEditorHook(PassEditorSettingsFromReader), true);

}  // namespace

void ReleaseEditor(int kind) {
  if (BridgeLoaded() && gEditorPlugin.exit) gEditorPlugin.exit(kind);
}

// Covers the globals defined above; the entries in gEditorPlugin and the installed settings hook
// are left alone.
void ResetEditorBridge() {
  gEditorKind = EDITOR_PLAIN;
  gEditorLinked = 0;
  gEditorJumpSupported = 0;
  gEditorLinkedPath.clear();
  gEditorMacroCommand = 0;
  gEditorQuoteToEnd = 0;
  gEditorRequests.clear();
}
