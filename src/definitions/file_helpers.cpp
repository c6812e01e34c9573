/*
 * Opens files for reading and writing, joins and splits paths, and words the messages for writes
 * that fail. The open functions leave the cause of a failure in errno; the two that may create a
 * missing folder read it to decide on their single retry, and WriteFailureCause turns such a code
 * into the text that the Report functions pass to NotifyFailure. errno must therefore be read
 * before another call can change it. ResolveDefinitionPath makes its candidates with JoinPath and
 * GetFullPath and tests them with FindReadable.
 */
#include "definitions/file_helpers.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/program_flags.h"
#include "nc/notify_services.h"
#include "platform/os/c_locale_numbers.h"
#include "platform/os/file_system.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Only copies are changed; ResolveDefinitionPath uses this so that its later test for a separator
// needs to look for "/" alone.
std::string WithSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// The -1 for "no separator" is relied on by the callers: adding 1 gives 0, so the name part is
// then the whole path and the folder part is empty.
int LastSeparator(const std::string& path) {
  std::string::size_type i = path.find_last_of("/\\");
  return i == std::string::npos ? -1 : static_cast<int>(i);
}

// 1 and out = the file actually present when the path names a readable file.
int FindReadable(const std::string& path, std::string& out) {
  // The result is gathered in a local and copied to out last, because ResolveDefinitionPath passes
  // the same string as path and out.
  std::string found;
  // Folders are turned away here because fopen in read mode succeeds on them.
  if (!FindFileCaseInsensitive(path, found) || IsDirectory(found)) return 0;
  std::FILE* file = std::fopen(found.c_str(), "re");
  if (!file) return 0;
  std::fclose(file);
  out = found;
  return 1;
}

}  // namespace

namespace {
std::string WriteProtectText(int english, const std::string& path, int error) {
  return std::string(english ? "Write protect" : "書き込み保護されています") + " (" +
         WriteFailureCause(path, error, english) + ")";
}
}  // namespace

FileStream OpenFileStream(const std::string& path, const char* mode) {
  if (path.empty() || !mode) return FileStream();
  std::string m = mode;
  // The "e" flag asks fopen for close-on-exec, so "r" becomes "re"; a mode that already has it is
  // left alone.
  if (m.find('e') == std::string::npos) m += 'e';
  FileStream file(std::fopen(path.c_str(), m.c_str()));
  // A folder opens for reading here but holds no text: it is no file to read.
  struct stat info {};
  if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
    // The stream is closed before errno is set, since closing may itself change errno and the
    // caller would then report the wrong cause.
    file.reset();
    errno = EISDIR;
  }
  return file;
}

int OpenRegularFileStream(const std::string& path, FileStream& out) {
  out.reset();
  if (path.empty()) return 0;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat info {};
  // The test is made on the open descriptor, not on the path, so it describes the very file that
  // will be read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  // O_NONBLOCK was wanted for the open only and is taken off before the stream is made. Once
  // fdopen succeeds the stream owns the descriptor and closes it; if either step fails, it is
  // still ours to close.
  const int flags = fcntl(fd, F_GETFL);
  std::FILE* file = flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : fdopen(fd, "rb");
  if (!file) {
    close(fd);
    return 0;
  }
  out.reset(file);
  return 1;
}

FileStream OpenFileForWrite(int append, const std::string& path, const std::string& folder,
                            int report, HWND owner, int english) {
  const char* mode = append ? "a" : "w";
  FileStream file = OpenFileStream(path, mode);
  // ENOENT is the one failure that a new folder can cure, so others go straight to the report.
  // errno is tested first, before CreateFolder can overwrite it.
  if (!file && errno == ENOENT && !folder.empty() && CreateFolder(folder)) {
    file = OpenFileStream(path, mode);
  }
  if (!file && report) NotifyFailure(owner, WriteProtectText(english, path, errno), path, MB_OK | MB_TOPMOST);
  return file;
}

std::string WriteFailureCause(const std::string& path, int error) {
  return WriteFailureCause(path, error, gLanguageEnglish);
}

std::string WriteFailureCause(const std::string& path, int error, int english) {
  auto say = [english](const char* e, const char* j) { return std::string(english ? e : j); };
  switch (error) {
    case ENOSPC:
    case EDQUOT: return say("disk full", "ディスクがいっぱいです");
    case EFBIG: return say("file too large", "ファイルが大きすぎます");
    case ENAMETOOLONG: return say("name too long", "名前が長すぎます");
    case EACCES:
    case EPERM:
      // The system gives the same code whether the file or its folder refuses the write; if the
      // file itself is not the protected one, the folder is named as the cause.
      if (IsProtectedFile(path)) return say("file not writable", "ファイルに書き込めません");
      return say("folder not writable", "フォルダに書き込めません");
    case EROFS: return say("read-only file system", "読み取り専用のファイルシステムです");
    case ENOENT:
    case ENOTDIR: return say("folder does not exist", "フォルダが存在しません");
    case EISDIR: return say("a folder has that name", "同じ名前のフォルダがあります");
    case ERANGE: return say("a value is not a finite number", "有限でない値があります");
    case ENOMEM:
    case ENOBUFS: return say("out of memory", "メモリが足りません");
    case EIO: return say("input/output error", "入出力エラーです");
    case 0: return say("write failed", "書き込めませんでした");
    default: return std::strerror(error);
  }
}

void ReportWriteError(HWND owner, const std::string& path, int error) {
  ReportWriteFailure(owner, path, WriteFailureCause(path, error));
}

void ReportWriteFailure(HWND owner, const std::string& path, const std::string& cause) {
  // An empty path drops the colon as well: with "/d/a.txt" and "disk full" the text is "Write
  // Error: /d/a.txt (disk full)", without a path "Write Error (disk full)".
  const std::string named = path.empty() ? std::string() : ": " + path;
  NotifyFailure(owner, "Write Error" + named + " (" + cause + ")", "Disk Over?", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}

void ReportWriteProtect(HWND owner, const std::string& path, int error) {
  NotifyFailure(owner, WriteProtectText(gLanguageEnglish, path, error), path, MB_OK | MB_TOPMOST);
}

int RefuseProtectedFile(HWND owner, const std::string& path) {
  if (!IsProtectedFile(path)) return 0;
  // No write was tried, so there is no errno to pass on; EACCES is given to make WriteFailureCause
  // choose the "file not writable" text.
  ReportWriteError(owner, path, EACCES);
  return 1;
}

void SayWrittenInPlace(const std::string& target) {
  NotifyInLog("VESKAL2000", gLanguageEnglish
                                ? target + " is written in place: its folder takes no new file, so the old file is not "
                                           "kept until the new one is whole."
                                : target + "はその場で書き込みます: フォルダに新しいファイルを作れないため、"
                                           "新しいファイルが揃うまで古いファイルを残せません。");
}

int OpenOutputFile(int append, const std::string& path, const std::string& folder, ReplacementFile& file) {
  if (file.Open(path, append)) return 1;
  // The order of the tests matters: errno still belongs to the failed Open here, and the folder is
  // created only after the other two conditions hold.
  if (errno != ENOENT || folder.empty() || !CreateFolder(folder)) return 0;
  return file.Open(path, append);
}

int JoinPath(const std::string& folder, const std::string& name, std::string& out) {
  std::string joined;
  if (folder.empty()) {
    joined = name;
  } else {
    joined = folder;
    if (!IsSeparator(folder.back())) joined += '/';
    joined += name;
  }
  // The limit is in bytes and inclusive. Since the path is built in a local, out may be the same
  // string as folder or name.
  if (joined.size() > static_cast<std::size_t>(MAX_PATH_LENGTH)) {
    out.clear();
    return 0;
  }
  out = joined;
  return 1;
}

int ResolveDefinitionPath(const std::string& folder, const std::string& name, std::string& out) {
  std::string file = WithSlashes(name);
  std::string candidate;
  out.clear();
  // Backslashes have already become "/", so "sub\a.txt" counts as a name with a folder and is
  // never looked for in the other places.
  if (file.find('/') != std::string::npos) {
    candidate = GetFullPath(file);
    if (candidate.size() > static_cast<std::size_t>(MAX_PATH_LENGTH)) return 0;
    out = candidate;
    return 1;
  }
  // FindReadable overwrites the candidate with the spelling found on disk, so the path returned
  // can differ in letter case from the name asked for.
  if (JoinPath(WithSlashes(folder), file, candidate) && FindReadable(candidate, candidate)) {
    out = candidate;
    return 2;
  }
  candidate = GetFullPath(file);
  if (candidate.size() <= static_cast<std::size_t>(MAX_PATH_LENGTH) &&
      FindReadable(candidate, candidate)) {
    out = candidate;
    return 3;
  }
  if (JoinPath(GetProgramDirectory(), file, candidate)) {
    out = candidate;
    return 4;
  }
  return 0;
}

void GetFileNamePart(const std::string& path, int withExtension, std::string& out) {
  std::string name = path.substr(LastSeparator(path) + 1);
  if (!withExtension) {
    std::string::size_type dot = name.rfind('.');
    // For "a/b.c.txt" the name "b.c.txt" becomes "b.c"; ".txt" has its only dot at 0 and stays
    // whole.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
  }
  out = name;
}

void GetDirectoryPart(const std::string& path, std::string& out) {
  // For "a/b.txt" the separator is at 1, so two characters are kept: "a/".
  out = path.substr(0, LastSeparator(path) + 1);
}

int FindLastCharDbcs(const std::string& text, char character) {
  std::string::size_type i = text.rfind(character);
  return i == std::string::npos ? -1 : static_cast<int>(i);
}

int ExpandLongPath(const std::string& path, std::string& out, int size) {
  // The longest path accepted has size - 1 bytes. A size of zero or less becomes a limit of 0,
  // which refuses every path; cast directly, a negative size would turn into a huge limit.
  if (!FileExists(path) || path.size() >= static_cast<std::size_t>(size > 0 ? size : 0)) return 0;
  out = path;
  return 1;
}

int ResolveShellLink(std::string& path, int& length) {
  (void)path;
  (void)length;
  return -1;
}

int FormatDouble(char* buffer, std::size_t size, const char* format, double value) {
  if (!buffer || size == 0) return 0;
  int n = CFormat(buffer, size, format, value);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // When the text needed more room than the buffer has, the length is cut to what fits: 10
  // characters into a buffer of 8 return 7.
  return static_cast<std::size_t>(n) < size ? n : static_cast<int>(size - 1);
}
