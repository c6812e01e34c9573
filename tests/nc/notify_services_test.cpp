/*
 * Runs one table of NotifyUser calls twice, first with empty handlers and then with those of
 * InstallShellServices, and expects the same answer, box and log text from both passes. gBatchMode
 * and gRunLogMode decide between box and log, so they are set before each call, after the recorded
 * boxes and the log file are cleared.
 */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "nc/notify_services.h"
#include "nc_test_support.h"
#include "run/program_modes.h"
#include "shell/startup/service_install.h"

namespace {

class NotifyServices : public NcTest {
 protected:
  void TearDown() override {
    // A failed ASSERT can leave the test during the pass with empty handlers, so they are
    // installed again here.
    InstallShellServices();
    NcTest::TearDown();
  }
  // A log that does not exist reads as "", which the boxed case relies on.
  std::string Logged() {
    std::ifstream in(Folder() + "veskal.log", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// Before the shell installs its handlers a message already goes the way it
// will after: a box with its answer, or unattended a line of veskal.log and
// the answer that changes nothing.
TEST_F(NotifyServices, AMessageGoesTheSameWayBeforeAndAfterTheShellInstallsItsHandlers) {
  struct Case {
    int batch, runLog;
    UINT type;
    // Where these differ, as IDYES scripted but IDNO expected, the result cannot have come from a
    // box.
    int scripted, answer;
    bool boxed;
  };
  const Case cases[] = {
      {0, 0, MB_YESNO | MB_ICONQUESTION, IDYES, IDYES, true},
      {1, 0, MB_YESNO | MB_ICONQUESTION, IDYES, IDNO, false},
      {0, 1, MB_OKCANCEL, IDOK, IDCANCEL, false},
      {1, 0, MB_OK | MB_TOPMOST, IDOK, IDOK, false},
  };
  gOutputDataSettings.logDir = Folder();
  for (const bool installed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(installed) + " " + std::to_string(c.batch) + std::to_string(c.runLog));
      if (installed) InstallShellServices();
      else SetNotifyHandlers(NotifyHandlers{});
      ResetMessageBoxes();
      ScriptMessageBoxAnswers({c.scripted});
      std::remove((Folder() + "veskal.log").c_str());
      gBatchMode = c.batch;
      gRunLogMode = c.runLog;
      EXPECT_EQ(NotifyUser(nullptr, "Is it so?", "Question", c.type), c.answer);
      if (c.boxed) {
        ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
        EXPECT_EQ(RecordedMessageBoxes()[0].text, "Is it so?");
        EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Question");
        EXPECT_EQ(RecordedMessageBoxes()[0].type, c.type);
        EXPECT_EQ(Logged(), "");
      } else {
        EXPECT_TRUE(RecordedMessageBoxes().empty());
        EXPECT_NE(Logged().find("：[Question] Is it so?\n"), std::string::npos) << Logged();
      }
    }
  }
}

}  // namespace
