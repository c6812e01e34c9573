#include <ctime>
#include <regex>

#include "alarm_test_support.h"
#include "nc/notify_services.h"

namespace {

class RunLogs : public NcOutputTest {};

TEST_F(RunLogs, TheStampHasTheFullWidthColonAndNoLineFeed) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  EXPECT_EQ(FormatLogStamp(t, "/nc/part.nc"), "2024/03/05 07:08:09\xEF\xBC\x9A/nc/part.nc");
}

TEST_F(RunLogs, ABatchRunAppendsOneLinePerRun) {
  gOutputDataSettings.logDir = File("out");
  gLanguageEnglish = 1;
  for (int run = 0; run < 2; ++run) {
    OpenLogFile();
    WriteLogStamp("/nc/part.nc");
    if (run == 1) {
      gNcReader.lineNo = 42;
      ShowAlarm(nullptr, 1, "/nc/part.nc", ALARM_ZERO_FEED);
    }
    // The record ends with its line feed as the log is closed.
    CloseLogFile();
  }
  const std::string log = ReadWholeFile(File("out/veskal.log"));
  const std::regex line(
      "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\xEF\xBC\x9A/nc/part.nc\n"
      "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\xEF\xBC\x9A/nc/part.nc\\(42\\) - Zero Feedrate!\n");
  EXPECT_TRUE(std::regex_match(log, line)) << log;
}

// A stamped message while the run's record (the path, perhaps an alarm) is
// open starts a line of its own, and the record's line feed is not doubled.
TEST_F(RunLogs, EveryRecordIsOnALineOfItsOwn) {
  gOutputDataSettings.logDir = File("out");
  gLanguageEnglish = 1;
  gNcReader.lineNo = 7;
  OpenLogFile();
  WriteLogStamp("/nc/part.nc");
  WriteLogMessage("Disk Over?", "Write Error");
  WriteLogStamp("/nc/next.nc");
  ShowAlarm(nullptr, 1, "/nc/next.nc", ALARM_ZERO_FEED);
  WriteLogStamp("/nc/last.nc - The NC data does not exist.\n");
  WriteLogStamp("/nc/end.nc");
  CloseLogFile();
  const std::string stamp = "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\xEF\xBC\x9A";
  const std::regex lines(stamp + "/nc/part.nc\n" + stamp + "\\[Disk Over\\?\\] Write Error\n" + stamp +
                         "/nc/next.nc\\(7\\) - Zero Feedrate!\n" + stamp +
                         "/nc/last.nc - The NC data does not exist.\n" + stamp + "/nc/end.nc\n");
  const std::string log = ReadWholeFile(File("out/veskal.log"));
  EXPECT_TRUE(std::regex_match(log, lines)) << log;
}

// A failure is marked where it is told, never read back from the text of a
// message: the texts alone mark nothing (a reworded or new message cannot
// turn a failure into success), the places that tell one mark it, and each
// piece of work has marks of its own besides the process's.
TEST_F(RunLogs, FailuresAreMarkedWhereTheyAreToldNotByTheirText) {
  gOutputDataSettings.logDir = File("out");
  for (const char* text : {"Write Error", "Write protect", "Data Destroyed!", "Memory over! Try again!",
                           "Please close some applications and try again!", "The TTL-file is not found."}) {
    ResetRunLogGlobals();
    WriteLogMessage("Disk Over?", text);
    EXPECT_EQ(UnattendedWorkFailed(), 0) << text;
  }
  const struct {
    const char* name;
    void (*tell)();
  } sources[] = {
      {"an output not written", [] { ReportWriteError(nullptr, "/nc/OPTNC.NC", ENOSPC); }},
      {"a file that does not open for writing",
       [] { OpenFileForWrite(0, "no/such/folder/part_verify.txt", "", 1, nullptr, 1); }},
      {"a failure in other words", [] { NotifyFailure(nullptr, "The stock is not saved.", "Save", MB_OK); }},
      {"a stamped line", [] { LogStampedFailure("/nc/gone.nc - The NC data does not exist.\n"); }},
  };
  for (const auto& source : sources) {
    ResetRunLogGlobals();
    StartUnattendedWork();
    source.tell();
    EXPECT_EQ(UnattendedWorkFailed(), 1) << source.name;
    EXPECT_EQ(CurrentWorkFailed(), 1) << source.name;
    EXPECT_EQ(ProgramFaultFound(), 0) << source.name;
  }
  // The next piece of work starts clean; the process keeps what it had.
  StartUnattendedWork();
  EXPECT_EQ(CurrentWorkFailed(), 0);
  EXPECT_EQ(UnattendedWorkFailed(), 1);
  NoteProgramFault();
  EXPECT_EQ(CurrentWorkFaulty(), 1);
  EXPECT_EQ(ProgramFaultFound(), 1);
  ResetRunLogGlobals();
  EXPECT_EQ(UnattendedWorkFailed() + ProgramFaultFound() + CurrentWorkFailed() + CurrentWorkFaulty(), 0);
}

TEST_F(RunLogs, TheLimitLogOpensOnceAndKeepsItsLinesAcrossToolChanges) {
  gToolTable.maxMagazine = 20;
  ASSERT_EQ(AllocToolArrays(), 1);
  gToolTable.limits[3].kind = LIMIT_KIND_LIMIT_P;
  gToolTable.limits[4].kind = LIMIT_KIND_LIMITS_P;

  OpenLimitLog(1);  // no limit: nothing
  EXPECT_FALSE(gLimitLogFile.file);
  OpenLimitLog(3);
  ASSERT_TRUE(gLimitLogFile.file);
  EXPECT_EQ(gLimitLogFile.kind, LIMIT_LOG_P);
  std::fputs("first tool\n", gLimitLogFile.file.get());
  gLimitLogFile.count = 1;
  OpenLimitLog(3);  // a tool change back to the same tool
  OpenLimitLog(4);
  std::fputs("second tool\n", gLimitLogFile.file.get());
  EXPECT_EQ(gLimitLogFile.count, 1);
  EXPECT_EQ(CloseLimitLog(), "limitp.txt");
  EXPECT_EQ(ReadWholeFile(File("limitp.txt")), "first tool\nsecond tool\n");
  EXPECT_EQ(CloseLimitLog(), "");

  OpenLimitLog(4);  // the next run
  EXPECT_EQ(gLimitLogFile.kind, LIMIT_LOG_SP);
  EXPECT_EQ(gLimitLogFile.count, 0);
  EXPECT_EQ(CloseLimitLog(), "limitsp.txt");
  OpenLimitLog(999);  // not a pot of the table
  EXPECT_FALSE(gLimitLogFile.file);
}

TEST_F(RunLogs, BatchBoxesAnswerWithoutBlockingAndGoToTheLog) {
  gRunLogMode = 1;
  EXPECT_EQ(ShowBoxOrLog(nullptr, "Overwrite?", "Save", MB_YESNO), IDNO);
  EXPECT_EQ(ShowBoxOrLog(nullptr, "Go on?", "Run", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(ShowBoxOrLog(nullptr, "Done", "Run", MB_OK), IDOK);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  const std::string log = ReadWholeFile(File("veskal.log"));
  EXPECT_NE(log.find("[Save] Overwrite?\n"), std::string::npos);
  EXPECT_NE(log.find("[Run] Done\n"), std::string::npos);

  gRunLogMode = 0;
  ScriptMessageBoxAnswers({IDYES});
  EXPECT_EQ(ShowBoxOrLog(nullptr, "Overwrite?", "Save", MB_YESNO), IDYES);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
}

// A batch log the disk does not take (here a full device) cannot hold the
// messages: each one goes to standard error instead, whether the log was
// opened for the run or is opened for the one line; a log that lost only its
// stamps says so once when it is closed.
TEST_F(RunLogs, MessagesTheLogCannotTakeGoToStandardError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_symlink("/dev/full", File("veskal.log"));
  for (const bool openForTheRun : {false, true}) {
    SCOPED_TRACE(openForTheRun);
    if (openForTheRun) OpenLogFile();
    testing::internal::CaptureStderr();
    WriteLogMessage("Disk Over?", "Write Error");
    WriteLogMessage("VESKAL2000", "The run has ended.");
    CloseLogFile();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "veskal: veskal.log: [Disk Over?] Write Error\n"
              "veskal: veskal.log: [VESKAL2000] The run has ended.\n");
  }
  OpenLogFile();
  WriteLogStamp("/nc/part.nc");
  testing::internal::CaptureStderr();
  CloseLogFile();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "veskal: veskal.log cannot be written in full (disk full).\n");

  // A log that takes its lines says nothing there.
  std::filesystem::remove(File("veskal.log"));
  testing::internal::CaptureStderr();
  OpenLogFile();
  WriteLogStamp("/nc/part.nc");
  WriteLogMessage("Disk Over?", "Write Error");
  CloseLogFile();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(ReadWholeFile(File("veskal.log")).find("[Disk Over?] Write Error\n"), std::string::npos);
}

}  // namespace
