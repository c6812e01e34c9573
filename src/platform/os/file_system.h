// Files, folders and file times: what the readers, the change watch and the path
// helpers need to know about a file without opening it.
#pragma once
#include <cstdint>
#include <string>

// Last-write time in nanoseconds since 1970; only compared for equality and order.
using FileTime = int64_t;

struct FileInfo {
  int exists = 0;
  int isDirectory = 0;
  int readOnly = 0;  // the user may not write it
  uint64_t size = 0;
  FileTime lastWriteTime = 0;
};

// 1 and info filled when the path names a file or folder; 0 and info reset otherwise.
int GetFileInfo(const std::string& path, FileInfo& info);
int FileExists(const std::string& path);    // a file or folder
int IsDirectory(const std::string& path);
// 1 and the time when the path exists; 0 and time 0 otherwise.
int GetLastWriteTime(const std::string& path, FileTime& time);

// The folder of the running program and the current folder, each ending with "/".
const std::string& GetProgramDirectory();
std::string GetCurrentFolder();

// The absolute form of a path: relative paths are taken from the current folder,
// "." and ".." and doubled separators are removed; symbolic links are left alone.
std::string GetFullPath(const std::string& path);
// The absolute path the system opens for path, every link followed; "" when
// it does not exist.
std::string GetRealPath(const std::string& path);

// Names the system builds with capital suffixes (".TTL") may be stored in another
// case on a Linux file system: the path as written first, then a name in the same
// folder that differs only in letter case (ASCII). 1 and out = the path found; else 0.
int FindFileCaseInsensitive(const std::string& path, std::string& out);

// The folder that holds path: "." when path names no folder, "/" at the root.
std::string FolderOf(const std::string& path);
// One folder level; 1 when it exists afterwards.
int CreateFolder(const std::string& path);
int DeleteFile(const std::string& path);                            // 1 removed
// A new file beside path for one write, path + ".~" + this process's id + "." + n,
// opened for writing with O_EXCL; its descriptor, or -1 with errno set. A name
// too long to take that within NAME_MAX bytes gives its first 232 bytes (cut
// between characters) instead.
// tempPath names it. The file is locked (flock) for as long as the descriptor,
// or one made from it, is open: the mark of a file still being written that
// other PID namespaces and other hosts of a shared folder see too, where the
// process id in the name means nothing. Such files of path left by a process
// that no longer runs (a save killed part way) are removed first.
int CreateSiblingFile(const std::string& path, std::string& tempPath);
// Removes every such file in folder ("" the current one), of any target, left
// by a process that no longer runs: one whose process id names no process
// here and whose lock no one holds.
void RemoveStaleSiblingFiles(const std::string& folder);

// 1 when path names a file that exists and the user may not write: a save
// leaves it as it is, though renaming over it would work.
int IsProtectedFile(const std::string& path);
int MoveFile(const std::string& from, const std::string& to);      // replaces to
