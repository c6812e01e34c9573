// Path and file helpers shared by the definition readers and write-backs, the
// command line, dropped files and the log and report writers. Paths are byte strings;
// "/" separates folders, and "\" in names read from files (written on Windows) is
// taken as a separator too. A path the system stores or hands to plug-ins holds at
// most MAX_PATH_LENGTH bytes, the system's own limit: a path that would be longer
// counts as not found.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/os/replacement_file.h"
#include "platform/window/window_types.h"

constexpr int MAX_PATH_LENGTH = PATH_MAX - 1;  // bytes, without the terminator

struct FileStreamCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
// An open buffered stream; closed when it goes out of scope (or on reset()).
using FileStream = std::unique_ptr<std::FILE, FileStreamCloser>;

// Opens with the standard mode letters ("r", "rb", "w", "a", "wb+", ...); empty on
// failure. The stream is closed on exec, so programs the system starts never inherit it.
FileStream OpenFileStream(const std::string& path, const char* mode);

// Opens a file for binary reading only when it is a regular file, without
// waiting: a FIFO, a device or a folder is refused before anything is read
// from it, and cannot be swapped in between the test and the open. 1 opened
// (out holds the stream), 0 when it cannot be opened, -1 when it is no
// regular file.
int OpenRegularFileStream(const std::string& path, FileStream& out);

// Opens for writing ("a" with append set, else "w"). When the folder of the file is
// missing and folder is given, creates that one folder and tries once more. On
// failure with report set, shows "Write protect" (english) or its Japanese text,
// with the cause ("Write protect (folder does not exist)"), in a top-most box
// owned by owner and captioned with the path, and marks the work as failed
// (NotifyFailure).
FileStream OpenFileForWrite(int append, const std::string& path, const std::string& folder,
                            int report, HWND owner, int english);

// Why a write of path failed, as the messages say it, in the language of the
// messages: "disk full", "name too long", "folder not writable", "file not
// writable", "folder does not exist" ... error is the failure's errno (0 when
// none is known); a refusal (EACCES, EPERM) is told apart by looking at path.
std::string WriteFailureCause(const std::string& path, int error);
std::string WriteFailureCause(const std::string& path, int error, int english);

// The message of an output that could not be written, the stock save's:
// "Write Error: <path> (<cause>)" in a top-most box captioned "Disk Over?",
// owned by owner (nullptr: the main window); in unattended work a line of the
// batch log ("[Disk Over?] Write Error: ..."), and the work is marked failed.
void ReportWriteError(HWND owner, const std::string& path, int error);
// The same with the cause given as text, for a failure that is no system
// call's (a library that refused the data).
void ReportWriteFailure(HWND owner, const std::string& path, const std::string& cause);

// The message of an output that could not be opened where the settings or the
// report ask for the "Write protect" box: "Write protect (<cause>)" (or its
// Japanese text) captioned with the path; in unattended work a line of the
// batch log, and the work is marked failed.
void ReportWriteProtect(HWND owner, const std::string& path, int error);

// A file the user may not write is not replaced by a write-back: 1 after
// ReportWriteError; 0 when path may be written or does not exist.
int RefuseProtectedFile(HWND owner, const std::string& path);

// What a target written in place says (SetInPlaceWriteNotice,
// platform/os/replacement_file.h): a line of the batch log in unattended work.
void SayWrittenInPlace(const std::string& target);

// Opens a new version of the output at path (platform/os/replacement_file.h):
// it replaces the file when file.Commit() succeeds and leaves it as it was in
// every other case. append: the new version begins with the old one. When the
// folder of the file is missing and folder is given, creates that one folder
// and tries once more. 1, or 0 with errno set.
int OpenOutputFile(int append, const std::string& path, const std::string& folder, ReplacementFile& file);

// out = name when folder is empty, else folder + "/" (none added when the folder
// already ends with a separator) + name. 1; 0 and out empty when it would be longer
// than MAX_PATH_LENGTH.
int JoinPath(const std::string& folder, const std::string& name, std::string& out);

// The full path of a definition file named in the settings or chosen by a command:
//   1. a name holding a separator: its full path, not tested;
//   2. else folder/name when that file can be read;
//   3. else the name in the current folder when it can be read;
//   4. else the name in the program's folder, whether or not it exists.
// In steps 2 and 3 a name may differ from the file's only in letter case. A
// candidate longer than MAX_PATH_LENGTH counts as not found. Returns the step that
// decided, or 0 with out empty when no candidate fits.
int ResolveDefinitionPath(const std::string& folder, const std::string& name, std::string& out);
constexpr int RESOLVED_AS_GIVEN = 1;           // step 1
constexpr int RESOLVED_IN_PROGRAM_FOLDER = 4;  // step 4

// The file name of a path without its folder; with withExtension 0 also without its
// extension (from the last "." of the name, a leading dot excepted).
void GetFileNamePart(const std::string& path, int withExtension, std::string& out);
// The folder of a path with its trailing separator ("" when the path has none).
void GetDirectoryPart(const std::string& path, std::string& out);

// The position of the last occurrence of an ASCII character, -1 when absent. Text is
// UTF-8 here, where no byte of a multi-byte character is an ASCII byte, so no lead
// bytes need to be stepped over.
int FindLastCharDbcs(const std::string& text, char character);

// There are no short (8.3) names on Linux: 1 and out = path when the path exists and
// is shorter than size; else 0 with out unchanged.
int ExpandLongPath(const std::string& path, std::string& out, int size);

// Shell shortcuts (.lnk) have no counterpart on Linux, where symbolic links are
// followed by the file system itself: always -1, path and length unchanged.
int ResolveShellLink(std::string& path, int& length);

// One double by a printf format (one floating conversion) in the C locale, at most
// size bytes with the terminator. Returns the length written.
int FormatDouble(char* buffer, std::size_t size, const char* format, double value);
