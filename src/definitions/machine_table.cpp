// Machine definition reader.
#include "definitions/machine_table.h"

MachineSettings gMachine;
std::array<AttachmentRecord, ATTACHMENT_COUNT> gAttachments;

void ResetMachineGlobals() {
  gMachine = MachineSettings{};
  gAttachments.fill(AttachmentRecord{});
}
