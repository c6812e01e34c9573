// Every record, flag and installed service of the program at the value a fresh
// test process has, so that each test starts alike in any order and repeated in
// one process (--gtest_shuffle, --gtest_repeat). Every test program runs it
// before each of its tests (the listener of program_state_listener.cpp), and
// the fuzz targets before each input; a fixture's SetUp then sets up what it
// needs on top, as the program does.
#pragma once

void ResetProgramState();
