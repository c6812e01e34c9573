// Shared set-up of the interpreter tests: every record back to its start
// values, a fresh temporary folder, and a small stand-in for the block driver
// that interprets one line and takes its end as the control point.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/offset_memory.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "nc/block_interpreter.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_line_source.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/pending_moves.h"
#include "nc/reader_path.h"
#include "platform/window/message_box.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"

class NcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNcStateGlobals();
    ResetControllerGlobals();
    ResetAxisMappingGlobals();
    ResetOffsetMemoryGlobals();
    ResetMachineGlobals();
    ResetSettingsGlobals();
    ResetNeighbourServices();
    ResetLookAheadGlobals();
    ResetPendingMovesGlobals();
    ResetNcProgramStoreGlobals();
    ResetReaderPathGlobals();
    ResetMessageBoxes();
    ResetInterpreterState();
  }
  void TearDown() override {
    FreeNcFileIndex();
    ResetNcStateGlobals();
    if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
  }

  // A fresh temporary folder, ending in "/".
  const std::string& Folder() {
    if (folder_.empty()) {
      char name[] = "/tmp/veskal_nc_XXXXXX";
      EXPECT_NE(mkdtemp(name), nullptr);
      folder_ = std::string(name) + "/";
    }
    return folder_;
  }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = Folder() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Opens path as the main program, as a run start does.
  void OpenMain(const std::string& path) {
    gNcReader.mainFile.reset(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(gNcReader.mainFile);
    std::snprintf(gNcReader.ncFolder, sizeof gNcReader.ncFolder, "%s", Folder().c_str());
  }

  // The per-block fields, then the line, then its end as the control point.
  static void Interpret(const std::string& text) {
    char line[NC_LINE_CAPACITY];
    std::snprintf(line, sizeof line, "%s\n", text.c_str());
    StartBlock();
    InterpretNcBlock(line);
    TakeEnd();
  }

  static void StartBlock() {
    NcBlock& b = gNcBlock;
    b.gCode = 0;
    b.mCode = -1;
    b.tWord = b.nWord = b.sWord = b.oWord = 0;
    b.arcAngle = b.arcLength = 0.0;
    gNcModal.cycleRepeat = 1;
  }

  static void TakeEnd() {
    for (int a = 0; a < 3; ++a) {
      if (gNcBlock.gCode != 92) gNcBlock.end[a] = gNcBlock.words[a];
      gControlPoint[a] = gNcBlock.end[a];
    }
  }

  // The lines ReadNextNcLine delivers until the input ends, joined with "|";
  // a 0 that is not the end (a level closing, an error) shows as "#".
  static std::string ReadAll(int limit = 100) {
    std::string out;
    for (int i = 0; i < limit && gNcReader.readState == NC_READ_ACTIVE; ++i) {
      if (ReadNextNcLine()) {
        out += gNcReader.lineText;
        out.back() = '|';
        InterpretForCalls();
      } else if (gNcReader.readState == NC_READ_ACTIVE) {
        out += "#";
        if (gNcReader.errorCode != 0) break;
      }
    }
    return out;
  }

  static void InterpretForCalls() {
    StartBlock();
    InterpretNcBlock(gNcReader.lineText);
    TakeEnd();
  }

 private:
  std::string folder_;
};
