// The four definition files the program watches (tool table, default arbor
// file, controller and machine definitions). Every reader stamps its file's
// last-write time here before it reads, so the change watch can tell a file
// edited on disk from one the program itself has just read or written.
#pragma once
#include <cstdint>
#include <string>

enum DefinitionFileIndex {
  DEF_FILE_TTL = 0,  // tool table
  DEF_FILE_ATL = 1,  // default arbor file
  DEF_FILE_CTL = 2,  // controller definition
  DEF_FILE_MTL = 3,  // machine definition
  DEF_FILE_COUNT = 4
};

constexpr int DEF_FILE_STATUS_NONE = 0;       // not watched
constexpr int DEF_FILE_STATUS_LOADED = 1;     // read and watched
constexpr int DEF_FILE_STATUS_NOT_FOUND = -1; // could not be opened at the last read

struct DefinitionFile {
  std::string path;       // full path, at most MAX_PATH_LENGTH bytes
  int status = DEF_FILE_STATUS_NONE;
  uint64_t lastWrite = 0; // last-write time as stamped; 0 when it could not be read
};

extern DefinitionFile gDefinitionFiles[DEF_FILE_COUNT];

// 0 until the main window enables the watch, 1 the watch may run, 2 a check is running.
extern int gDefinitionWatchGuard;

// Reads the last-write time of the file at path into *time. Returns 1 on
// success; 0 (and *time = 0) when the file cannot be examined.
int ReadDefinitionFileTime(const std::string& path, uint64_t* time);

// Stores the current last-write time of the entry's file in its lastWrite
// (0 when the file cannot be examined). Readers call it before opening the file.
void StampDefinitionFile(DefinitionFile& entry);

void ResetDefinitionFileGlobals();
