// Registers, in every test program, the reset of the program's state before
// each test.
#include <gtest/gtest.h>

#include <filesystem>

#include "program_state_reset.h"

namespace {

// Before each test: the program's state as the process started, and the
// current folder it started in (a test that failed in its own folder may have
// left it there, or removed it).
class ProgramStateReset : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    std::error_code ignored;
    std::filesystem::current_path(start_, ignored);
    ResetProgramState();
  }

 private:
  std::filesystem::path start_ = std::filesystem::current_path();
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset);
  return true;
}();

}  // namespace
