#include "view/info_panel.h"

#include "shell/program_modes.h"

InfoPanelState gInfoPanelState;
int gDrawInfoPanelCalls = 0;
int gDrawNcLineCellCalls = 0;

// The painters land with the canvas; until then a call is only counted.
void DrawInfoPanel() {
  if (gBatchMode) return;
  ++gDrawInfoPanelCalls;
}

void DrawNcLineCell() {
  if (gBatchMode) return;
  ++gDrawNcLineCellCalls;
}

void ResetInfoPanelGlobals() {
  gInfoPanelState = InfoPanelState{};
  gDrawInfoPanelCalls = 0;
  gDrawNcLineCellCalls = 0;
}
