// Machine definition reader.
#include "definitions/machine_table.h"

MachineSettings gMachine;
std::array<AttachmentRecord, ATTACHMENT_COUNT> gAttachments;
int gSyncCellsEnabled = 1;

void ResetMachineGlobals() {
  gMachine = MachineSettings{};
  gAttachments.fill(AttachmentRecord{});
  gSyncCellsEnabled = 1;
}
