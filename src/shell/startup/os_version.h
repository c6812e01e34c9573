// Which operating system the program runs on: a numeric code that the shell
// tests by ranges, and a readable text for the system-information dialog.
//
// On Linux the code is OS_CODE_LINUX (counted with the newest systems) and the
// text comes from uname and /etc/os-release. The Windows classification is kept
// as pure functions over a version record, so that the codes and texts other
// code relies on stay defined and tested; nothing on Linux feeds them.
#pragma once
#include <string>

// What the Windows version queries report, as the classification reads it.
struct OsVersionRecord {
  int win9xFamily = 0;        // the high bit of the packed version number
  int major = 0;
  int minor = 0;
  std::string csdVersion;     // "Service Pack 3", " A", " B", ...
  // The extended query (0 when it failed: the product code is then 0).
  int extendedAvailable = 1;
  int productType = 1;        // VER_NT_WORKSTATION 1, domain controller 2, VER_NT_SERVER 3
  int suiteMask = 0;          // VER_SUITE_PERSONAL 0x200
  // The unfiltered query of the system library, when the system has it.
  int trueVersionAvailable = 0;
  int trueMajor = 0;
  int trueMinor = 0;
  int trueBuild = 0;
  int updatesKeyKind = 0;     // 0 none, 1 Windows 2000, 2 XP, 3 Server 2003
  int wow64 = 0;              // a 32-bit program on a 64-bit system
};

constexpr int VER_NT_WORKSTATION = 1;
constexpr int VER_NT_DOMAIN_CONTROLLER = 2;
constexpr int VER_NT_SERVER = 3;
constexpr int VER_SUITE_PERSONAL = 0x200;

extern std::string gOsText;          // shown after the system's name in dialog 103
extern std::string gServicePackText; // five blanks, or the "(SPn)" mark
extern int gOsBuildNumber;           // Windows 10 and later when known, else 0
extern int gWow64;
extern int gUpdatesKeyKind;
extern std::string gUpdatesKeySuffix;

// Fills code, build, text and service-pack text for the system we run on.
void DetectOsVersion(int* code, int* build, std::string& text, std::string& servicePack);

// The Windows classification: code, build, text and service-pack mark of a version record.
void ClassifyWindowsVersion(const OsVersionRecord& version, int* code, int* build, std::string& text,
                            std::string& servicePack);
// The code of an NT 5.1 or later system (the WOW64 flag adds 100 where it applies).
int GetNtProductCode(const OsVersionRecord& version, int wow64, int* build);
// " Ver 21H2", " Build19045" or "" for a Windows 10 / 11 build.
void GetWin10VersionText(int build, std::string& text);
void GetWin11VersionText(int build, std::string& text);
// The registry has no counterpart here: kind 0 and no suffix.
int ReadUpdatesKeySuffix(std::string& suffix);

// The Linux probe line from the kernel's name, release and machine and the text of
// /etc/os-release: "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64 x86_64)".
std::string FormatLinuxOsText(const std::string& sysname, const std::string& release,
                              const std::string& machine, const std::string& osRelease);
// 1 for the codes of Windows systems, 0 for Linux and the unknown code 0.
int IsWindowsOsCode(int code);

void ResetOsVersionGlobals();
