#include "view/tool_display.h"

#include "shell/program_modes.h"

ToolDisplayState gToolDisplay;
HWND gToolDialogWindow = nullptr;
int gToolDialogRepaint = 0;

void FormatToolTypeNameOf(int defined, int type, double diameter, double cornerOffset,
                          const char* name, std::string& out) {
  const bool en = gLanguageEnglish != 0;
  if (!defined) {
    out = en ? "No Tool" : "工具無し";
    return;
  }
  if (name != nullptr && name[0] != '\0') {
    out = name;
    return;
  }
  switch (type) {
    case 1: out = en ? "Ball End mill" : "ボールエンドミル"; break;
    case 2: out = en ? "Flat End mill" : "フラットエンドミル"; break;
    case 3: out = en ? "Bull End mill" : "ブルエンドミル"; break;
    case 4: out = en ? "Taper Ball End mill" : "テーパーボールエンドミル"; break;
    case 5: out = en ? "Vertical Mill" : "バーティカルミル"; break;
    case 6:
      if (diameter * 0.5 >= cornerOffset)
        out = en ? "Oval Mill" : "オーバルミル";
      else
        out = en ? "Oval-R Mill" : "複合楕円ミル";
      break;
    case 7: out = en ? "T-Throw" : "Tスロー"; break;
    case 9: out = en ? "Radius Mill" : "ラジアスミル"; break;
    case 99: out = en ? "Kegaki Tool" : "ケガキ工具"; break;
    default: out = en ? "Other Tool" : "その他の工具"; break;
  }
}

// Placeholder until the tool record is in place: it then forwards the record's
// defined flag, type, diameter, corner offset and name to FormatToolTypeNameOf.
void FormatToolTypeName(const ToolRecord& /*tool*/, std::string& out) {
  FormatToolTypeNameOf(0, 0, 0.0, 0.0, nullptr, out);
}

void ResetToolDisplayGlobals() {
  gToolDisplay = ToolDisplayState{};
  gToolDialogWindow = nullptr;
  gToolDialogRepaint = 0;
}
