// What the settings dialog tests read back from the recorded dialog events.
#pragma once
#include <string>

#include "platform/window/dialog.h"

// The last value the dialog recorded for a control ("" when none).
inline std::string LastDialogEvent(int resource, int control, const std::string& what) {
  std::string value;
  for (const DialogEvent& e : RecordedDialogEvents())
    if (e.resourceId == resource && e.controlId == control && e.what == what) value = e.value;
  return value;
}

// Whether the control's last enable change disabled it (false when never changed).
inline bool LastDisabled(int resource, int control) {
  std::string state;
  for (const DialogEvent& e : RecordedDialogEvents())
    if (e.resourceId == resource && e.controlId == control && (e.what == "enable" || e.what == "disable"))
      state = e.what;
  return state == "disable";
}
