// The world every fuzz target runs its input in: a work folder of its own as
// the current folder (emptied before each input, so logs and outputs never
// pile up), unattended mode, and every record the readers touch at its start
// value, so that one input cannot change what the next one does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Makes the work folder the current folder (once), removes what the previous
// input left in it, puts every global back to its start value and switches
// to unattended mode with English messages.
void BeginFuzzInput();
// Writes bytes as a file of the work folder; its full path.
std::string WriteFuzzFile(const std::string& name, const std::string& bytes);
std::string WriteFuzzFile(const std::string& name, const uint8_t* data, std::size_t size);
// The input as text, and the parts before and after its first line that reads
// exactly kFuzzPartSeparator (the second part empty without one): the targets
// of readers that take two files read both from one input this way.
constexpr const char* kFuzzPartSeparator = "====";
std::string FuzzText(const uint8_t* data, std::size_t size);
void SplitFuzzInput(const uint8_t* data, std::size_t size, std::string& first, std::string& second);
// Reads the example job's settings, tool table, controller and machine from
// the source tree's examples folder, as the program does at its start.
void ReadExampleDefinitions();
