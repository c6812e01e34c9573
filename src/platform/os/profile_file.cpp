#include "platform/os/profile_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/os/replacement_file.h"
#include "platform/os/text_file.h"

namespace {

std::string Trim(const std::string& text) {
  std::string::size_type b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
  return text.substr(b, e - b);
}

// The lines of the file without their line ends; 0 when it cannot be read.
int ReadLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) return 0;
  std::string line;
  while (ReadTextLine(file, line)) lines.push_back(line);
  std::fclose(file);
  return 1;
}

// 1 and the section's name when the line is a section header.
int ParseSection(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.empty() || t[0] != '[') return 0;
  std::string::size_type close = t.find(']');
  name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return 1;
}

// 1 with the trimmed key and raw value when the line is a key line.
int ParseKey(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return 0;
  std::string::size_type eq = t.find('=');
  if (eq == std::string::npos) return 0;
  key = Trim(t.substr(0, eq));
  value = t.substr(eq + 1);
  return key.empty() ? 0 : 1;
}

std::string Unquote(const std::string& raw) {
  std::string v = Trim(raw);
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) {
    v = v.substr(1, v.size() - 2);
  }
  return v;
}

// Index of the key's line (the first in any section of that name), or -1.
int FindKeyLine(const std::vector<std::string>& lines, const std::string& section,
                const std::string& key) {
  bool inSection = false;
  std::string name, k, v;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (ParseSection(lines[i], name)) {
      inSection = AsciiEqualNoCase(name, section);
    } else if (inSection && ParseKey(lines[i], k, v) && AsciiEqualNoCase(k, key)) {
      return i;
    }
  }
  return -1;
}

// Writes the lines to a new file beside the old one and renames it over the old one.
int ReplaceFile(const std::string& path, const std::vector<std::string>& lines) {
  ReplacementFile file;
  if (!file.Open(path)) return 0;
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), file.Stream()) != line.size() || std::fputc('\n', file.Stream()) == EOF)
      return 0;
  }
  return file.Commit();
}

// Sections and keys folded the way AsciiEqualNoCase compares them.
std::string Fold(const std::string& text) {
  std::string folded = text;
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

// A settings file parsed once: every section's keys (folded) with their
// unquoted values, the first of each in the file, as FindKeyLine finds them.
// The settings are read key by key all over the program, a hundred and more
// times at a start, and reading the whole file each time was most of that.
struct ParsedFile {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified = {};
  std::map<std::pair<std::string, std::string>, std::string> values;
};

bool SameFile(const struct stat& st, const ParsedFile& parsed) {
  return st.st_dev == parsed.device && st.st_ino == parsed.inode && st.st_size == parsed.size &&
         st.st_mtim.tv_sec == parsed.modified.tv_sec && st.st_mtim.tv_nsec == parsed.modified.tv_nsec;
}

// The copies, by path, kept while the file is the same one: the desktop runs for
// hours, and the user or another program may edit or replace the file meanwhile.
// The settings are read from more than one thread.
std::mutex gParsedLock;
constexpr std::size_t kMaxParsedFiles = 16;
std::map<std::string, ParsedFile>& ParsedFiles() {
  static auto* files = new std::map<std::string, ParsedFile>;  // read by destructors at exit too
  return *files;
}

// A file changed within this long of being read may change again and keep
// its size and time stamp (the system's file clock is coarse): it is read
// anew each time until it is older.
constexpr long kSettledSeconds = 2;

// Reads and parses the file; 0 when it cannot be read. keep tells whether the
// copy stays valid for as long as the file's identity does not change.
int ParseFile(const std::string& path, ParsedFile& parsed, bool& keep) {
  keep = false;
  struct timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) return 0;
  struct stat st;
  const bool identified = fstat(fileno(file), &st) == 0;
  std::string line, section, key, raw;
  bool inSection = false;
  while (ReadTextLine(file, line)) {
    if (ParseSection(line, section)) {
      section = Fold(section);
      inSection = true;
    } else if (inSection && ParseKey(line, key, raw)) {
      parsed.values.try_emplace(std::make_pair(section, Fold(key)), Unquote(raw));
    }
  }
  std::fclose(file);
  if (identified && S_ISREG(st.st_mode)) {
    parsed.device = st.st_dev;
    parsed.inode = st.st_ino;
    parsed.size = st.st_size;
    parsed.modified = st.st_mtim;
    keep = st.st_mtim.tv_sec + kSettledSeconds < now.tv_sec;
  }
  return 1;
}

// 1 and the value when the copy holds the (folded) section and key.
int FindParsedValue(const ParsedFile& parsed, const std::pair<std::string, std::string>& wanted, std::string& value) {
  const auto found = parsed.values.find(wanted);
  if (found == parsed.values.end()) return 0;
  value = found->second;
  return 1;
}

void ForgetParsedFile(const std::string& path) {
  const std::lock_guard<std::mutex> hold(gParsedLock);
  ParsedFiles().erase(path);
}

// 1 and the unquoted value when the file holds the key.
int LookUpValue(const std::string& section, const std::string& key, const std::string& path,
                std::string& value) {
  const std::pair<std::string, std::string> wanted(Fold(section), Fold(key));
  const std::lock_guard<std::mutex> hold(gParsedLock);
  std::map<std::string, ParsedFile>& files = ParsedFiles();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    files.erase(path);
    return 0;
  }
  auto it = files.find(path);
  if (it == files.end() || !SameFile(st, it->second)) {
    if (it != files.end()) files.erase(it);
    ParsedFile parsed;
    bool keep = false;
    if (!ParseFile(path, parsed, keep)) return 0;
    if (!keep) return FindParsedValue(parsed, wanted, value);
    if (files.size() >= kMaxParsedFiles) files.clear();
    it = files.emplace(path, std::move(parsed)).first;
  }
  return FindParsedValue(it->second, wanted, value);
}

}  // namespace

int GetPrivateProfileString(const std::string& section, const std::string& key,
                            const std::string& defaultValue, std::string& out,
                            const std::string& path) {
  if (!LookUpValue(section, key, path, out)) out = defaultValue;
  return static_cast<int>(out.size());
}

int GetPrivateProfileString(const std::string& section, const std::string& key,
                            const std::string& defaultValue, char* buffer, int size,
                            const std::string& path) {
  if (size <= 0) return 0;
  std::string value;
  GetPrivateProfileString(section, key, defaultValue, value, path);
  std::size_t n = value.size() < static_cast<std::size_t>(size - 1) ? value.size() : size - 1;
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path) {
  std::string value;
  if (!LookUpValue(section, key, path, value)) return defaultValue;
  const char* p = value.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  if (*digits < '0' || *digits > '9') return defaultValue;
  bool negative = *p == '-';
  long long n = 0;
  for (; *digits >= '0' && *digits <= '9'; ++digits) {
    if (n <= static_cast<long long>(INT_MAX) + 1) n = n * 10 + (*digits - '0');
  }
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

int WritePrivateProfileString(const std::string& section, const std::string& key,
                              const std::string& value, const std::string& path) {
  if (section.empty() || key.empty()) return 0;
  // A line end in any part, "=" in the key or "]" in the section would make a
  // different line than the one asked for.
  if ((section + key + value).find_first_of("\r\n") != std::string::npos ||
      key.find('=') != std::string::npos || section.find(']') != std::string::npos) {
    return 0;
  }
  // Whatever the write does to the file, the next read reads it.
  struct Forget {
    const std::string& path;
    ~Forget() { ForgetParsedFile(path); }
  } forget{path};
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) return 0;  // there but unreadable: never overwrite it
  }
  int index = FindKeyLine(lines, section, key);
  if (index >= 0) {
    std::string k, v;
    ParseKey(lines[index], k, v);
    lines[index] = k + "=" + value;
    return ReplaceFile(path, lines);
  }
  // The key goes after the last non-blank line of the first section of that name.
  int sectionLine = -1, insertAt = -1;
  std::string name;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (ParseSection(lines[i], name)) {
      if (sectionLine >= 0) break;
      if (AsciiEqualNoCase(name, section)) sectionLine = insertAt = i;
    } else if (sectionLine >= 0 && !Trim(lines[i]).empty()) {
      insertAt = i;
    }
  }
  if (sectionLine >= 0) {
    lines.insert(lines.begin() + insertAt + 1, key + "=" + value);
  } else {
    lines.push_back("[" + section + "]");
    lines.push_back(key + "=" + value);
  }
  return ReplaceFile(path, lines);
}
