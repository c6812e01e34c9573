/*
 * Builds a numeric code and a readable text for an operating system along two separate paths. The
 * live path asks uname and the os-release file and formats their answers into one line. The other
 * path is a pure classification of a version record: it branches on the version numbers, takes the
 * code of NT 5.1 and later 5.x and 6.x systems from the product-code function, and turns that code
 * and the build into a name. Results go out through the caller's parameters; detection itself
 * writes only the WOW64 and updates-key globals.
 */
#include "shell/startup/os_version.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "run/program_modes.h"

std::string gOsText;
std::string gServicePackText = "     ";
int gOsBuildNumber = 0;
int gWow64 = 0;
int gUpdatesKeyKind = 0;
std::string gUpdatesKeySuffix;

namespace {

// A text shorter than the prefix does not match, and an empty prefix matches everything. The casts
// matter because tolower is undefined for negative char values.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

std::string BuildText(int build) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " Build%d", build);
  return buffer;
}

// Text of a Windows 6.x / 10 / 11 code (the WOW64 hundred left out).
std::string NewerSystemText(int code, int build) {
  std::string release;
  switch (code % 100) {
    case 40: return "Vista";
    case 41: return "Server 2008";
    case 50: return "7";
    case 51: return "Server 2008 R2";
    case 60: return "8";
    case 61: return "Server 2012";
    case 65: return "8.1";
    case 66: return "Server 2012(R2)";
    case 70: GetWin10VersionText(build, release); return "10" + release;
    case 71: return "Server 2016";
    case 75:
      // Code 75 covers both Windows 10 and 11, so the build decides: 19045 gives "10 Build19045",
      // 22000 gives "11 Ver 21H2", and an unknown build 0 gives plain "10".
      if (build < 21996) {
        GetWin10VersionText(build, release);
        return "10" + release;
      }
      GetWin11VersionText(build, release);
      return "11" + release;
    case 76:
      switch (build) {
        case 17763: return "Server 2019";
        case 18363: return "Server,version1909";
        case 19041: return "Server,version2004";
        case 19042: return "Server,version20H2";
        case 20348: return "Server 2022 21H2";
        default: {
          char buffer[32];
          std::snprintf(buffer, sizeof buffer, "Server Build%d", build);
          return buffer;
        }
      }
    // Code 0 ends here when the extended query failed, and the name stays empty.
    default: return "";
  }
}

// The key must start the line and be followed directly by "=", so NAME does not pick up
// PRETTY_NAME and VERSION does not pick up VERSION_ID. The first match wins. A missing key and an
// empty value both give an empty string.
std::string OsReleaseValue(const std::string& osRelease, const std::string& key) {
  std::istringstream lines(osRelease);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      const char quote = value.front();
      std::string unquoted;
      for (size_t i = 1; i + 1 < value.size(); ++i) {
        // Inside double quotes a backslash is dropped and the next character taken as it is, so
        // "a\"b" gives a"b. The bound keeps the closing quote from being taken as escaped: a
        // backslash right before it stays in the text.
        if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
        unquoted += value[i];
      }
      value = unquoted;
    }
    return value;
  }
  return "";
}

// A file that cannot be opened reads as empty, which is what makes the caller try its second path.
std::string ReadWholeFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void GetWin10VersionText(int build, std::string& text) {
  // The two tables are paired by position and the loop is bounded by the first, so a build added
  // without its version would read past the end of the second.
  static const int kBuilds[] = {10240, 10586, 14393, 15063, 16299, 17134, 17763,
                                18363, 19041, 19042, 19043, 19044, 21382};
  static const char* const kVersions[] = {"1507", "1511", "1607", "1703", "1709", "1803", "1809",
                                          "1909", "2004", "20H2", "21H1", "21H2", "21H2"};
  for (size_t i = 0; i < sizeof kBuilds / sizeof kBuilds[0]; ++i) {
    if (kBuilds[i] == build) {
      text = std::string(" Ver ") + kVersions[i];
      return;
    }
  }
  text = build != 0 ? BuildText(build) : "";
}

void GetWin11VersionText(int build, std::string& text) {
  if (build == 21996) text = " Ver PREV";
  else if (build == 22000) text = " Ver 21H2";
  else text = build != 0 ? BuildText(build) : "";
}

// The build stays 0 except where the unfiltered query reports major version 10. Callers must take
// 0 as not known.
int GetNtProductCode(const OsVersionRecord& v, int wow64, int* build) {
  *build = 0;
  if (!v.extendedAvailable) return 0;
  const int w = wow64 == 1 ? 100 : 0;
  const int server = v.productType == VER_NT_SERVER ? 1 : 0;
  const bool personal = (v.suiteMask & VER_SUITE_PERSONAL) != 0;
  if (v.major == 5 && v.minor == 1) {
    if (v.productType == VER_NT_WORKSTATION) return personal ? 24 : 25;
    return 0;
  }
  if (v.major == 5 && v.minor == 2) {
    // The WOW64 hundred is already part of these two codes, whatever the flag says.
    if (v.productType == VER_NT_WORKSTATION) return personal ? 124 : 125;
    if (v.productType == VER_NT_DOMAIN_CONTROLLER || v.productType == VER_NT_SERVER) return 30 + w;
    return 0;
  }
  if (v.major == 5) return 0;
  if (v.major == 6) {
    int code;
    switch (v.minor) {
      case 0: code = 40; break;
      case 1: code = 50; break;
      case 3: code = 65; break;
      case 2:
        code = 60;
        // A program without a manifest is told 6.2 from Windows 8 on; the system
        // library's own query tells the truth.
        if (v.trueVersionAvailable) {
          // The build splits the code here: 17134 gives 70, 17763 gives 75.
          if (v.trueMajor == 10) {
            *build = v.trueBuild;
            code = v.trueBuild < 17763 ? 70 : 75;
          } else if (v.trueMinor == 3) {
            code = 65;
          }
        }
        break;
      default: code = 75; break;
    }
    // The base code, one for a server and a hundred for WOW64 add up: 6.1 gives 50 on a
    // workstation and 151 on a server under WOW64.
    return code + server + w;
  }
  if (v.major == 10) return (v.minor == 0 ? 70 : 75) + server + w;
  return 75 + server + w;
}

int ReadUpdatesKeySuffix(std::string& suffix) {
  suffix.clear();
  return 0;
}

// The version branch sets code and name first; the service-pack mark and the WOW64 tag are then
// appended in that order, as in "XP Pro(SP3)". A version that no branch knows keeps code 0 and an
// empty name.
void ClassifyWindowsVersion(const OsVersionRecord& v, int* code, int* build, std::string& text,
                            std::string& servicePack) {
  *build = 0;
  *code = 0;
  text.clear();
  servicePack = "     ";
  // The suffix shows only when the key kind is newer than the system itself: NT 4.0 takes it from
  // kind 1, 2000 from kind 2 and XP from kind 3, so kind 2 gives "2000_XP" but leaves XP unmarked.
  const int kind = v.updatesKeyKind;
  std::string suffix;
  if (kind == 1) suffix = "_2K";
  else if (kind == 2) suffix = "_XP";
  else if (kind == 3) suffix = "_S2";

  if (v.win9xFamily) {
    if (v.major < 4) {
      *code = OS_CODE_WIN32S;
      text = "3.1 with Win32s";
    } else if (v.minor == 0) {
      if (StartsWithNoCase(v.csdVersion, " B")) {
        *code = 11;
        text = "95 OSR2";
      } else {
        *code = 10;
        text = "95";
      }
    } else if (v.minor == 10) {
      if (StartsWithNoCase(v.csdVersion, " A")) {
        *code = 13;
        text = "98 Second Edition";
      } else {
        *code = 12;
        text = "98";
      }
    } else if (v.minor == 90) {
      *code = 14;
      text = "Me";
    }
    if (kind > 0 && (*code == 10 || *code == 12 || *code == 13 || *code == 14)) text += suffix;
  } else if (v.major == 3) {
    if (v.minor == 50) {
      *code = 20;
      text = "NT3.50";
    } else {
      *code = 21;
      text = "NT3.51";
    }
  } else if (v.major == 4) {
    *code = 22;
    text = "NT4.0";
    if (kind > 0) text += suffix;
  } else if (v.major == 5) {
    if (v.minor == 0) {
      *code = 23;
      text = "2000";
      if (kind > 1) text += suffix;
    } else if (v.minor == 1) {
      // This plain name remains when the product code is 0, as after a failed extended query.
      text = "XP";
      *code = GetNtProductCode(v, v.wow64, build);
      if (*code == 24) text = "XP Home";
      else if (*code == 25) text = "XP Pro";
      if (kind > 2) text += suffix;
    } else if (v.minor == 2) {
      *code = GetNtProductCode(v, v.wow64, build);
      text = *code == 124 ? "XP Home" : *code == 125 ? "XP" : "Server 2003";
    }
  } else if (v.major == 6) {
    *code = GetNtProductCode(v, v.wow64, build);
    text = NewerSystemText(*code, *build);
  }

  if (StartsWithNoCase(v.csdVersion, "Service Pack ")) {
    // The blank at index 3 is replaced by the one character behind the 13-character prefix, so
    // "Service Pack 3" gives "(SP3)". The mark thus stays as wide as the five blanks it replaces.
    servicePack = "(SP )";
    if (v.csdVersion.size() > 13) servicePack[3] = v.csdVersion[13];
    text += servicePack;
  }
  if (v.wow64) {
    // Codes such as 124 or 151 already hold the hundred, so only lower ones get it: 22 becomes
    // 122.
    if (*code < 100) *code += 100;
    text += "[WOW64]";
  }
}

// The name is PRETTY_NAME, else NAME with VERSION behind it, else the kernel text alone. With
// every argument empty the result is "Linux".
std::string FormatLinuxOsText(const std::string& sysname, const std::string& release,
                              const std::string& machine, const std::string& osRelease) {
  std::string kernel = sysname.empty() ? "Linux" : sysname;
  if (!release.empty()) kernel += " " + release;
  if (!machine.empty()) kernel += " " + machine;
  std::string name = OsReleaseValue(osRelease, "PRETTY_NAME");
  if (name.empty()) {
    name = OsReleaseValue(osRelease, "NAME");
    const std::string version = OsReleaseValue(osRelease, "VERSION");
    if (!name.empty() && !version.empty()) name += " " + version;
  }
  return name.empty() ? kernel : name + " (" + kernel + ")";
}

int IsWindowsOsCode(int code) { return code != 0 && code != OS_CODE_LINUX ? 1 : 0; }

void DetectOsVersion(int* code, int* build, std::string& text, std::string& servicePack) {
  *build = 0;
  gWow64 = 0;  // a native program: there is no 32-bit layer to be inside
  gUpdatesKeyKind = ReadUpdatesKeySuffix(gUpdatesKeySuffix);
  servicePack = "     ";
  struct utsname names {};
  std::string sysname, release, machine;
  // If uname fails the three strings stay empty, and the formatter falls back to "Linux" for the
  // kernel.
  if (uname(&names) == 0) {
    sysname = names.sysname;
    release = names.release;
    machine = names.machine;
  }
  std::string osRelease = ReadWholeFile("/etc/os-release");
  // The second location is read only when the first file is missing or empty.
  if (osRelease.empty()) osRelease = ReadWholeFile("/usr/lib/os-release");
  *code = OS_CODE_LINUX;
  text = FormatLinuxOsText(sysname, release, machine, osRelease);
}

void ResetOsVersionGlobals() {
  gOsText.clear();
  gServicePackText = "     ";
  gOsBuildNumber = 0;
  gWow64 = 0;
  gUpdatesKeyKind = 0;
  gUpdatesKeySuffix.clear();
}
