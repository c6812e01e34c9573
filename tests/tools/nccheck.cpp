// nccheck: reads the definitions and an NC program, runs the "Check Data" pass
// over it as the check command does, and writes the verification report into
// the current folder without opening it (the template "verify_form.def" is
// taken from the current folder, else the fixed report is written). Prints
// the main figures of the pass. A tool for tests, not a feature of the system.
//
//   nccheck <settings.ini> <tools.ttl> <controller.ctl> <machine.mtl> <program.nc>
#include <cstdio>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "nc/alarms.h"
#include "nc/check_pass.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/verify_report.h"
#include "platform/os/file_system.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/startup/command_line_requests.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: nccheck <settings.ini> <tools.ttl> <controller.ctl> <machine.mtl> <program.nc>\n");
    return 2;
  }
  gBatchMode = 1;
  gLanguageEnglish = 1;
  gIniFileName = GetFullPath(argv[1]);
  ReadSettings();
  gDefinitionFiles[DEF_FILE_TTL].path = GetFullPath(argv[2]);
  gDefinitionFiles[DEF_FILE_CTL].path = GetFullPath(argv[3]);
  gDefinitionFiles[DEF_FILE_MTL].path = GetFullPath(argv[4]);
  ReadToolTable();
  ReadControllerTable();
  ReadMachineTable();
  gNcFilePath = GetFullPath(argv[5]);
  if (!FileExists(gNcFilePath)) {
    std::fprintf(stderr, "nccheck: cannot open %s\n", gNcFilePath.c_str());
    return 1;
  }
  gNcSubprograms.fileTime = 0;

  gNcReader.checkMode = CHECK_MODE_DATA;
  CheckNcData(nullptr);
  gNcReader.checkMode = CHECK_MODE_NONE;
  const int error = gNcReader.errorCode;
  if (error > 0)
    std::printf("alarm %d: %s (line %d)\n", ALARM_NC_ERROR_BASE + error,
                FormatAlarmMessage(ALARM_NC_ERROR_BASE + error, 1).c_str(), gNcReader.lineNo);

  // The check command puts back what the pass moved before it reports.
  for (int a = 0; a < 3; ++a) {
    gControlPoint[a] = gNcModal.firstG92Point[a];
    gWorkOrigin[a] = gNcModal.runStartOrigin[a];
  }
  gOutputDataSettings.namingModeVerify = 1;
  gOutputDataSettings.verifyDir.clear();
  gProgramDirectory = GetCurrentFolder();
  WriteVerifyReport(nullptr, 1);

  const NcRunStatistics& s = gNcStats;
  std::printf("lines %d uses %d\n", gNcReader.totalLines, s.useCount);
  std::printf("g00 length %.3f time %.3f, move length %.3f time %.3f\n", s.g00Length, s.g00Time, s.moveLength,
              s.moveTime);
  std::printf("rapid length %.3f time %.3f, feed length %.3f time %.3f\n", s.rapidLength, s.rapidTime,
              s.feedLength, s.feedTime);
  std::printf("all (%.3f, %.3f, %.3f) .. (%.3f, %.3f, %.3f)\n", s.minAll[0], s.minAll[1], s.minAll[2], s.maxAll[0],
              s.maxAll[1], s.maxAll[2]);
  std::printf("cut (%.3f, %.3f, %.3f) .. (%.3f, %.3f, %.3f)\n", s.minCut[0], s.minCut[1], s.minCut[2], s.maxCut[0],
              s.maxCut[1], s.maxCut[2]);
  FreeNcFileIndex();
  return error > 0 ? 1 : 0;
}
