// Saving the stock: every save that writes nothing says so, in a box or, in
// unattended work, as a line of the log.
#include <filesystem>

#include "stock/dmf_test_hooks.h"
#include "stock/mesh_export.h"
#include "stock/stock_file_kinds.h"
#include "stock/stock_save_kind.h"  // both headers in one file: one definition of the save kinds
#include "stock_cmd_support.h"

namespace {

// Runs SaveStockFile over one table of names and kinds, first made to fail and then undisturbed.
// The failing test crosses the table with window and batch mode and with two causes, a write error
// set through the hooks and a folder that does not exist, then checks the return value, the file
// and the message. The hooks stay armed until they are set back to 0, so teardown does that before
// the base class cleans up.
class StockSaveTest : public StockCommandTest {
 protected:
  void TearDown() override {
    SetDmfWriteFailureAt(0, 0);
    SetMeshWriteFailureAt(0);
    StockCommandTest::TearDown();
  }
};

struct SaveCase {
  const char* name;
  int kind;
};
const SaveCase kSaves[] = {
    {"cut.dmf", SAVE_KIND_DMF},
    {"cut.stl", SAVE_KIND_STL_TEXT},
    {"cut.stl", SAVE_KIND_STL_BINARY_INTEL},
    {"cut.stl", SAVE_KIND_STL_BINARY_MOTOROLA},
    {"cut.wrl", SAVE_KIND_VRML_FACET},
    {"cut.wrl", SAVE_KIND_VRML_POINTS},
};

TEST_F(StockSaveTest, AFailedSaveOfEveryKindIsReported) {
  MakeStock(6, 5);
  for (const bool batch : {false, true}) {
    for (const SaveCase& c : kSaves) {
      for (const bool missingFolder : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind) + (batch ? " batch" : " window") +
                     (missingFolder ? " into a missing folder" : " onto a full disk"));
        ResetMessageBoxes();
        // Three rows share cut.stl, so a line left by one kind would satisfy the search below for
        // the next.
        std::filesystem::remove(dir_ + "/veskal.log");
        gBatchMode = batch;
        const std::string path = dir_ + (missingFolder ? "/none/" : "/") + c.name;
        if (!missingFolder) {
          // Both writers are armed whatever the kind, so the table need not say which one a kind
          // goes through.
          SetDmfWriteFailureAt(2, ENOSPC);
          SetMeshWriteFailureAt(2);
        }
        EXPECT_EQ(SaveStockFile(path, c.kind), 0);
        // Disarmed before the missing-folder pass, which has to fail because of the folder alone.
        SetDmfWriteFailureAt(0, 0);
        SetMeshWriteFailureAt(0);
        // A save broken off midway must leave no partial file behind.
        EXPECT_FALSE(std::filesystem::exists(path));
        // The file and why, in the language of the messages.
        const std::string said = "Write Error: " + path +
                                 (missingFolder ? " (フォルダが存在しません)" : " (ディスクがいっぱいです)");
        if (batch) {
          EXPECT_TRUE(RecordedMessageBoxes().empty());
          EXPECT_NE(ReadLog().find("[Disk Over?] " + said + "\n"), std::string::npos) << ReadLog();
        } else {
          ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
          EXPECT_EQ(RecordedMessageBoxes()[0].text, said);
          EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Disk Over?");
        }
      }
    }
  }
}

TEST_F(StockSaveTest, ASuccessfulSaveSaysNothing) {
  MakeStock(6, 5);
  for (const SaveCase& c : kSaves) {
    SCOPED_TRACE(c.kind);
    ResetMessageBoxes();
    EXPECT_EQ(SaveStockFile(dir_ + "/" + c.name, c.kind), 1);
    EXPECT_TRUE(RecordedMessageBoxes().empty());
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/" + c.name));
  }
}

}  // namespace
