/*
 * Checks how a version record becomes an OS code, a build number, a display text and a service
 * pack mark, and how the Linux text is composed. Small helpers build the records from plain values
 * and can be nested, so the Windows answers are tested without running on Windows. The last test
 * also runs the real detection and compares it with uname, so it holds only on a Linux host.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <string>

#include "run/program_modes.h"
#include "shell/startup/os_version.h"

namespace {

// Fields not set here keep the defaults of OsVersionRecord, so a test names only what differs.
OsVersionRecord Nt(int major, int minor, int productType = VER_NT_WORKSTATION) {
  OsVersionRecord v;
  v.major = major;
  v.minor = minor;
  v.productType = productType;
  return v;
}

// The minor number tells the release (0, 10 or 90 in the table), and the letter in csd its second
// edition, such as " b" for 95 OSR2.
OsVersionRecord Win9x(int minor, const char* csd = "") {
  OsVersionRecord v;
  v.win9xFamily = 1;
  v.major = 4;
  v.minor = minor;
  v.csdVersion = csd;
  return v;
}

// A 6.2 answer whose true version comes from the system library.
OsVersionRecord Told62(int trueMajor, int trueMinor, int trueBuild, int productType = VER_NT_WORKSTATION) {
  // Windows 8.1 and later answer 6.2 to a program whose manifest does not name them, so the true
  // numbers have to win: 6.2 with a true 6.3 is expected as 8.1 with code 65, not as 8 with code
  // 60.
  OsVersionRecord v = Nt(6, 2, productType);
  v.trueVersionAvailable = 1;
  v.trueMajor = trueMajor;
  v.trueMinor = trueMinor;
  v.trueBuild = trueBuild;
  return v;
}

// The expected code, build and text of one record; what only labels a failure.
struct Case {
  const char* what;
  OsVersionRecord version;
  int code;
  int build;
  const char* text;
};

// A null csd keeps the text the record already has, but kind, wow64 and suite are overwritten even
// when left at their defaults, so nesting With inside With would lose the inner ones.
OsVersionRecord With(OsVersionRecord v, int kind, const char* csd = nullptr, int wow64 = 0, int suite = 0) {
  v.updatesKeyKind = kind;
  if (csd) v.csdVersion = csd;
  v.wow64 = wow64;
  v.suiteMask = suite;
  return v;
}

}  // namespace

TEST(OsVersion, WindowsTableOfCodesAndTexts) {
  OsVersionRecord win32s = Win9x(0);
  // Win9x fills in major 4; Win32s is told from 95 by major 3 alone.
  win32s.major = 3;
  OsVersionRecord noExtended = Nt(6, 1);
  noExtended.extendedAvailable = 0;
  // WOW64 adds 100 to the code and a suffix to the text, as 75 becomes 175. The 5.2 workstation
  // kinds also carry the extra 100 (125 and 124 against 25 and 24 of 5.1) but no suffix. A build
  // is returned only for true major 10, where it also separates 10 from 11: 19045 gives 10, 21996
  // gives 11. Builds without a release name show their number instead.
  const Case cases[] = {
      {"Win32s", win32s, 1, 0, "3.1 with Win32s"},
      {"95", Win9x(0), 10, 0, "95"},
      {"95 with update key", With(Win9x(0), 2), 10, 0, "95_XP"},
      {"95 OSR2", Win9x(0, " b"), 11, 0, "95 OSR2"},
      {"98", Win9x(10), 12, 0, "98"},
      {"98 SE", Win9x(10, " A"), 13, 0, "98 Second Edition"},
      {"Me", Win9x(90), 14, 0, "Me"},
      {"unknown 9x", Win9x(50), 0, 0, ""},
      {"NT 3.50", Nt(3, 50), 20, 0, "NT3.50"},
      {"NT 3.51", Nt(3, 51), 21, 0, "NT3.51"},
      {"NT 4.0 with key", With(Nt(4, 0), 1), 22, 0, "NT4.0_2K"},
      {"2000, key kind 1 not shown", With(Nt(5, 0), 1), 23, 0, "2000"},
      {"2000, key kind 2", With(Nt(5, 0), 2), 23, 0, "2000_XP"},
      {"XP Home", With(Nt(5, 1), 0, nullptr, 0, VER_SUITE_PERSONAL), 24, 0, "XP Home"},
      {"XP Pro SP3", With(Nt(5, 1), 2, "Service Pack 3"), 25, 0, "XP Pro(SP3)"},
      {"XP Pro SP3, Server 2003 key", With(Nt(5, 1), 3, "Service Pack 3"), 25, 0, "XP Pro_S2(SP3)"},
      {"XP server kind", Nt(5, 1, VER_NT_SERVER), 0, 0, "XP"},
      {"5.2 workstation", Nt(5, 2), 125, 0, "XP"},
      {"5.2 personal", With(Nt(5, 2), 0, nullptr, 0, VER_SUITE_PERSONAL), 124, 0, "XP Home"},
      {"Server 2003", Nt(5, 2, VER_NT_SERVER), 30, 0, "Server 2003"},
      {"Server 2003 WOW64", With(Nt(5, 2, VER_NT_DOMAIN_CONTROLLER), 0, nullptr, 1), 130, 0, "Server 2003[WOW64]"},
      {"Vista", Nt(6, 0), 40, 0, "Vista"},
      {"Server 2008 R2", Nt(6, 1, VER_NT_SERVER), 51, 0, "Server 2008 R2"},
      {"8 as told", Nt(6, 2), 60, 0, "8"},
      {"8.1 through the true query", Told62(6, 3, 9600), 65, 0, "8.1"},
      {"Server 2012 R2", Nt(6, 3, VER_NT_SERVER), 66, 0, "Server 2012(R2)"},
      {"10 1709", Told62(10, 0, 16299), 70, 16299, "10 Ver 1709"},
      {"10 21H2", Told62(10, 0, 19044), 75, 19044, "10 Ver 21H2"},
      {"10 unlisted build", Told62(10, 0, 19045), 75, 19045, "10 Build19045"},
      {"10 unlisted build WOW64", With(Told62(10, 0, 19045), 0, nullptr, 1), 175, 19045, "10 Build19045[WOW64]"},
      {"11 21H2", Told62(10, 0, 22000), 75, 22000, "11 Ver 21H2"},
      {"11 preview", Told62(10, 0, 21996), 75, 21996, "11 Ver PREV"},
      {"11 unlisted build", Told62(10, 0, 22621), 75, 22621, "11 Build22621"},
      {"Server 2016", Told62(10, 0, 14393, VER_NT_SERVER), 71, 14393, "Server 2016"},
      {"Server 2022", Told62(10, 0, 20348, VER_NT_SERVER), 76, 20348, "Server 2022 21H2"},
      {"Server 2022 WOW64", With(Told62(10, 0, 20348, VER_NT_SERVER), 0, nullptr, 1), 176, 20348,
       "Server 2022 21H2[WOW64]"},
      {"Server unlisted build", Told62(10, 0, 26100, VER_NT_SERVER), 76, 26100, "Server Build26100"},
      {"6.x beyond 3", Nt(6, 4), 75, 0, "10"},
      {"no extended query", noExtended, 0, 0, ""},
      {"unknown major", Nt(7, 0), 0, 0, ""},
  };
  for (const Case& c : cases) {
    // No case expects -1, so an output that the function leaves unset fails the comparison.
    int code = -1, build = -1;
    std::string text, servicePack;
    ClassifyWindowsVersion(c.version, &code, &build, text, servicePack);
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(build, c.build) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
    // Code 0 means that the version was not recognised, and it need not count as a Windows code.
    EXPECT_TRUE(IsWindowsOsCode(code) || code == 0) << c.what;
  }
}

// The number is found in lower case text too, and the mark is appended to the display text as
// well. Without a service pack the mark is five blanks, as wide as "(SP4)".
TEST(OsVersion, ServicePackMarkAndItsAbsence) {
  int code, build;
  std::string text, servicePack;
  ClassifyWindowsVersion(With(Nt(5, 0), 0, "service pack 4"), &code, &build, text, servicePack);
  EXPECT_EQ(servicePack, "(SP4)");
  EXPECT_EQ(text, "2000(SP4)");
  // The same strings are passed again, so the mark of the first call has to be overwritten.
  ClassifyWindowsVersion(Nt(5, 0), &code, &build, text, servicePack);
  EXPECT_EQ(servicePack, "     ");
}

// PRETTY_NAME is used when there is one. Otherwise NAME and VERSION are joined, with quotes and
// carriage returns removed, and with neither the kernel words stand alone without parentheses.
TEST(OsVersion, LinuxProbeLine) {
  EXPECT_EQ(FormatLinuxOsText("Linux", "6.1.0-18-amd64", "x86_64",
                              "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64 x86_64)");
  EXPECT_EQ(FormatLinuxOsText("Linux", "6.8.0", "aarch64", "NAME=Fedora\r\nVERSION='40 (Workstation)'\r\n"),
            "Fedora 40 (Workstation) (Linux 6.8.0 aarch64)");
  EXPECT_EQ(FormatLinuxOsText("Linux", "6.1.0", "x86_64", ""), "Linux 6.1.0 x86_64");

  int code = 0, build = -1;
  std::string text, servicePack;
  DetectOsVersion(&code, &build, text, servicePack);
  struct utsname names {};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(code, OS_CODE_LINUX);
  EXPECT_FALSE(IsWindowsOsCode(code));
  EXPECT_EQ(build, 0);
  EXPECT_EQ(servicePack, "     ");
  // Only the kernel part is searched for, because the distribution's name in front of it depends
  // on the host.
  EXPECT_NE(text.find(std::string(names.sysname) + " " + names.release), std::string::npos) << text;
  EXPECT_EQ(gWow64, 0);
  EXPECT_EQ(gUpdatesKeyKind, 0);
}
