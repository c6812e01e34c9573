/*
 * Puts the main window's title together from the program's global state and hands it to the
 * window. UpdateMainCaption counts the call, leaves early in one held state and otherwise sets
 * whatever BuildMainCaption returns. BuildMainCaption takes no window and reads the globals as
 * they stand at that moment, so a blinking part changes only when the caption is built again.
 */
#include "shell/main_caption.h"

#include <array>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/file_helpers.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "nc/interference_checks.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "shell/commands/nc_selection.h"
#include "shell/startup/command_line_requests.h"
#include "view/held_run_state.h"
#include "view/info_panel.h"
#include "view/view_camera.h"

int gUpdateMainCaptionCalls = 0;

namespace {

const std::array<const char*, 3> kRapidLetters = {"N", "Y", "S"};
const std::array<const char*, 5> kArborLetters = {"N", "O", "C", "Y", "S"};
const std::array<const char*, 4> kFluteLetters = {"N", "O", "Y", "S"};

// An index outside the table, negative ones included, gives "?" instead of reading past its end:
// in a table of three, 2 gives the last letter and 3 gives "?".
template <std::size_t N>
const char* Letter(const std::array<const char*, N>& letters, int value) {
  return value >= 0 && static_cast<std::size_t>(value) < N ? letters[static_cast<std::size_t>(value)] : "?";
}

std::string Text(const char* english, const char* japanese) { return gLanguageEnglish ? english : japanese; }

std::string DefinitionName(int index) {
  std::string name;
  GetFileNamePart(gDefinitionFiles[index].path, 0, name);
  return name;
}

}  // namespace

// The chip check has no table of its own and shares the flute letters through the default branch.
// The same value reads differently by check: 2 is "S" for rapid, "C" for arbor and "Y" for flute.
const char* CheckCaptionLetter(int check, int value) {
  switch (check) {
    case CAPTION_CHECK_RAPID: return Letter(kRapidLetters, value);
    case CAPTION_CHECK_ARBOR: return Letter(kArborLetters, value);
    default: return Letter(kFluteLetters, value);
  }
}

std::string BuildMainCaption() {
  std::string caption = gMachine.name;
  const bool blink = gInfoPanelState.blinkOn != 0;
  // In this state the file names, colour mode and stop reason are all left out. In the dark phase
  // of the blink the machine name is followed directly by the check letters.
  if (gRunPaused && gWaitingForRelease) {
    if (blink) caption += " - M" + std::to_string(gWaitedMCode);
  } else {
    caption += " - ";
    if (gNcSelected > 0) {
      std::string name;
      GetFileNamePart(gNcFilePath, 1, name);
      caption += name;
    } else {
      caption += Text("Not Selected", "NCデータ未選択");
    }
    if (!gStockFilePath.empty()) {
      std::string name;
      GetFileNamePart(gStockFilePath, 1, name);
      caption += "/" + name;
    }
    caption += "(" + DefinitionName(DEF_FILE_TTL) + "," + DefinitionName(DEF_FILE_CTL) + "," +
               DefinitionName(DEF_FILE_MTL) + ")";
    if (gStockGrid.state > STOCK_STATE_NONE) {
      caption += gDefineSettings.colorMode == 0 ? Text(" Pen Color", " ペン色") : Text(" Cut Color", " 方向色");
      // The number shown is one less than the step: step 3 reads "/Skip:2", and step 1 adds
      // nothing.
      if (gDrawLattice.step > 1) caption += Text("/Skip:", "/粗さ:") + std::to_string(gDrawLattice.step - 1);
      if (gRunPaused && blink) {
        caption += " --- ";
        // Only one reason is shown. An offset alarm hides an interference stop, and a plain stop
        // is what remains.
        if (gController.radiusOffsetAlarmSeen)
          caption += "OFFSET ALARM";
        else if (gInterferenceEvents.stopState != INTERFERENCE_STOP_NONE)
          caption += Text("INTERFERENCE", "干渉");
        else
          caption += Text("STOP", "停止中");
        caption += "! (G or ESC)";
      }
    }
  }
  const DefineSettings& d = gDefineSettings;
  caption += Text("Check-", " 干渉チェック-");
  caption += CheckCaptionLetter(CAPTION_CHECK_RAPID, d.interferenceLevel);
  caption += CheckCaptionLetter(CAPTION_CHECK_ARBOR, d.arborLevel);
  caption += CheckCaptionLetter(CAPTION_CHECK_FLUTE, d.heightCheck);
  caption += CheckCaptionLetter(CAPTION_CHECK_CHIP, d.chipWidthCheck);
  return caption;
}

void UpdateMainCaption(HWND mainWindow) {
  // Counted before the early return, so a call that leaves the title alone counts as well.
  ++gUpdateMainCaptionCalls;
  if (gWaitingForRelease && gSyncSettings.syncMode != SYNC_MODE_NONE) return;
  if (mainWindow != nullptr) SetWindowText(mainWindow, BuildMainCaption());
}

void ResetMainCaptionGlobals() { gUpdateMainCaptionCalls = 0; }
