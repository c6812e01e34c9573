// What a script that runs the program unattended sees: the exit code, the
// line of veskal.log that says what happened, and the result file made or not.
// Each case runs the built program in a fresh copy of the example job.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run/program_modes.h"
#include "shell/startup/command_line_requests.h"
#include "shell_test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(VESKAL_FIXTURES_DIR) / ".." / ".." / "examples";
// The refused stocks are the readers' absurd seeds of the fuzz corpus.
const fs::path kCorpus = fs::path(VESKAL_FIXTURES_DIR) / ".." / "fuzz" / "corpus";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const fs::path kVeskal = fs::path(VESKAL_BINARY_DIR) / "veskal";

// The program's exit code in folder, or 124 when it did not end within
// seconds (killed 5 s later if it will not go); what it says on standard
// error goes to said.txt there. Standard input is empty.
int VeskalIn(const fs::path& folder, const std::string& arguments, const fs::path& program = kVeskal,
             int seconds = 120) {
  const std::string command = "cd '" + folder.string() + "' && timeout -k 5 " + std::to_string(seconds) + " '" +
                              program.string() + "' " + arguments + " </dev/null >/dev/null 2>said.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each line of the log is one record: it begins with its time stamp and holds
// no other; none is empty, and the last one ends.
bool EveryRecordOnItsOwnLine(const std::string& log) {
  static const std::regex stamp("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\xEF\xBC\x9A");
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch first;
    if (!std::regex_search(line, first, stamp) || first.position(0) != 0) return false;
    if (std::regex_search(line.cbegin() + first.length(0), line.cend(), stamp)) return false;
  }
  return log.empty() || log.back() == '\n';
}

void Nothing(const fs::path&) {}

void CopyFromCorpus(const fs::path& folder, const char* from, const char* as) {
  fs::copy_file(kCorpus / from, folder / as);
}

// A set-up that writes an NC program whose third line is lines, beside a
// folder "a".
std::function<void(const fs::path&)> WithProgram(const char* name, const std::string& lines) {
  return [name, lines](const fs::path& f) {
    std::ofstream(f / name) << "%\nG90 G00 X40. Y30. Z10.\n" << lines << "M30\n%\n";
    fs::create_directory(f / "a");
  };
}

struct Case {
  const char* name;
  std::function<void(const fs::path&)> setUp;
  std::string arguments;
  int exitCode;
  std::string logLine;  // a text the log holds; "{folder}" stands for the case's folder
  const char* result;   // the file the command line asks for
  bool made;            // and it is there as a file
  std::string said = std::string();    // a text standard error holds
  std::string absent = std::string();  // a text the log must not hold
};

std::string WithFolder(std::string text, const fs::path& folder) {
  const std::string mark = "{folder}";
  const std::size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), folder.string());
  return text;
}

// Each case in a fresh copy of the example job, a folder of its own below the
// test's. program runs in place of the built one (a copy in a folder of its
// own), seconds bounds each run.
void RunCases(const std::vector<Case>& cases, const fs::path& program = kVeskal, int seconds = 120) {
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = fs::current_path() / ("case" + std::to_string(n++));
    fs::create_directory(folder);
    for (const auto& entry : fs::directory_iterator(kExamples))
      fs::copy_file(entry.path(), folder / entry.path().filename());
    c.setUp(folder);
    EXPECT_EQ(VeskalIn(folder, c.arguments, program, seconds), c.exitCode) << c.arguments;
    const std::string log = ReadText(folder / "veskal.log");
    EXPECT_NE(log.find(WithFolder(c.logLine, folder)), std::string::npos) << log;
    if (!c.absent.empty()) EXPECT_EQ(log.find(c.absent), std::string::npos) << log;
    EXPECT_TRUE(EveryRecordOnItsOwnLine(log)) << log;
    if (*c.result) {
      EXPECT_EQ(fs::is_regular_file(folder / c.result), c.made) << c.result;
    }
    const std::string said = ReadText(folder / "said.txt");
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

}  // namespace

class BatchOutcomeTest : public ShellTest {};

TEST_F(BatchOutcomeTest, ExitCodeLogLineAndResultOfEachCase) {
  constexpr int kFailed = EXIT_CODE_FAILED;
  const std::string box = "'-D(80,60,0,0,0,-20)'";
  RunCases({
      {"plain run", Nothing, "-X6 " + box + " pocket.nc -O cut.dmf", 0, "pocket.nc\n", "cut.dmf", true},
      {"fast engine", Nothing, "-X6f " + box + " pocket.nc -O cut.stl", 0, "pocket.nc\n", "cut.stl", true},
      {"an NC alarm is the verification's result",
       [](const fs::path& f) { std::ofstream(f / "rapid.nc") << "%\nG90 G00 X40. Y30. Z10.\nG00 Z-5.\nM30\n%\n"; },
       "-X6 " + box + " rapid.nc -O cut.dmf", 0, "rapid.nc(3) - ", "cut.dmf", true},
      {"report", Nothing, "-V6 " + box + " pocket.nc", 0, "", "pocket_verify.txt", true},
      {"batch edit", [](const fs::path& f) { CopyFromCorpus(f, "dmf/cut1.dmf", "work.dmf"); },
       "-XR1 -D work.dmf -O turned.dmf", 0, "", "turned.dmf", true},
      {"a definition file the settings alone name is missing",
       [](const fs::path& f) {
         const std::string settings = ReadText(f / "veskal.ini");
         std::ofstream(f / "veskal.ini") << std::regex_replace(settings, std::regex("tools\\.ttl"), "gone.ttl");
       },
       "-X6 " + box + " pocket.nc -O cut.dmf", 0, "[VESKAL2000] The TTL-file is not found.\n", "cut.dmf", true},

      {"missing NC program", Nothing, "-X6 " + box + " gone.nc -O cut.dmf", kFailed,
       " - The NC data does not exist.\n", "cut.dmf", false},
      {"missing NC program of a report", Nothing, "-V6 " + box + " gone.nc", kFailed,
       " - The NC data does not exist.\n", "gone_verify.txt", false},
      {"missing stock", Nothing, "-X6 pocket.nc -D gone.dmf -O cut.dmf", kFailed,
       "gone.dmf - The Work data does not exist.\n", "cut.dmf", false},
      {"missing stock of a report", Nothing, "-V6 pocket.nc -D gone.dmf", kFailed,
       "gone.dmf - The Work data does not exist.\n", "pocket_verify.txt", false},
      {"refused DMF stock", [](const fs::path& f) { CopyFromCorpus(f, "dmf/refused_text.dmf", "junk.dmf"); },
       "-X6f pocket.nc -D junk.dmf -O cut.dmf", kFailed, "[Data error] Data Destroyed!\n", "cut.dmf", false},
      {"short DMF stock", [](const fs::path& f) { CopyFromCorpus(f, "dmf/refused_short.dmf", "short.dmf"); },
       "-X6 pocket.nc -D short.dmf -O cut.dmf", kFailed, "Data Destroyed!", "cut.dmf", false},
      {"refused ASCII STL stock",
       [](const fs::path& f) { CopyFromCorpus(f, "mesh/refused_vertex_abc_first.stl", "textjunk.stl"); },
       "-X6 pocket.nc -D textjunk.stl -O cut.dmf", kFailed, "[Data error] Data Destroyed!\n", "cut.dmf", false},
      {"refused stock of a batch edit", [](const fs::path& f) { CopyFromCorpus(f, "dmf/refused_text.dmf", "w.dmf"); },
       "-XR1 -D w.dmf -O turned.dmf", kFailed, "Data Destroyed!", "turned.dmf", false},
      {"missing stock of a batch edit", Nothing, "-XR1 -D gone.dmf -O turned.dmf", kFailed,
       " - The Work data does not exist.\n", "turned.dmf", false},
      {"missing model of a batch merge", [](const fs::path& f) { CopyFromCorpus(f, "dmf/cut1.dmf", "work.dmf"); },
       "-XAH gone.stl -D work.dmf -O merged.dmf", kFailed, "gone.stl - The Work data does not exist.\n",
       "merged.dmf", false},
      {"missing tool table", Nothing, "-Tnosuch -X6 " + box + " pocket.nc -O cut.dmf", kFailed,
       "[VESKAL2000] The TTL-file is not found.\n", "cut.dmf", false},
      {"missing controller", Nothing, "-Cnosuch -X6 " + box + " pocket.nc -O cut.dmf", kFailed,
       "[VESKAL2000] The CTL-file is not found.\n", "cut.dmf", false},
      {"missing machine", Nothing, "-Mnosuch -X7 " + box + " pocket.nc", kFailed,
       "[VESKAL2000] The MTL-file is not found.\n", "OPTNC.NC", false},
      {"missing settings file", Nothing, "-I nosuch.ini -V6 " + box + " pocket.nc", kFailed,
       "[VESKAL2000] The INI-file is not found.\n", "pocket_verify.txt", false},
      {"result into a folder that does not exist", Nothing, "-X6 " + box + " pocket.nc -O no/such/cut.dmf",
       kFailed, "[Disk Over?] Write Error\n", "no/such/cut.dmf", false},
      {"result onto a folder", [](const fs::path& f) { fs::create_directory(f / "cut.stl"); },
       "-X6 " + box + " pocket.nc -O cut.stl", kFailed, "[Disk Over?] Write Error\n", "cut.stl", false},
      {"report onto a folder", [](const fs::path& f) { fs::create_directory(f / "pocket_verify.txt"); },
       "-V6 " + box + " pocket.nc", kFailed, "] Write protect\n", "pocket_verify.txt", false},
      {"report onto a full disk", [](const fs::path& f) { fs::create_symlink("/dev/full", f / "pocket_verify.txt"); },
       "-V6 " + box + " pocket.nc", kFailed, "[Disk Over?] Write Error\n", "", false},
      {"a log that cannot be opened",
       [](const fs::path& f) {
         std::ofstream(f / "veskal.ini", std::ios::app) << "[OUTPUTdata]\nTarget_LOGdir=no/such\n";
       },
       "-X6 " + box + " pocket.nc -O cut.dmf", kFailed, "", "cut.dmf", true,
       "veskal: veskal.log cannot be opened in the folder \"no/such\".\n"},
  });
}

// A failure of unattended work that the command line, the settings or the NC
// program bring about ends with its code and its line, and a save that is
// refused saves nothing; the files a job names from inside are refused
// unless they are regular files of its folder. The program runs from a folder
// of its own, so that a file can lie beside it.
TEST_F(BatchOutcomeTest, RefusedNamesFilesAndSubprogramsEndWithTheirCode) {
  constexpr int kFailed = EXIT_CODE_FAILED;
  const std::string box = "'-D(80,60,0,0,0,-20)'";
  const std::string run = "-X6 " + box + " pocket.nc -O cut.dmf ";
  const fs::path program = fs::current_path() / "program" / "veskal";
  fs::create_directory(program.parent_path());
  std::error_code linked;
  fs::create_hard_link(kVeskal, program, linked);
  if (linked) fs::copy_file(kVeskal, program);
  const std::string longName(COMMAND_LINE_PATH_MAX + 1, 'n');
  const std::string refusedName = "[VESKAL2000] A file name the command line gives cannot be used: nothing is run";
  auto copyWork = [](const char* as) {
    return [as](const fs::path& f) { CopyFromCorpus(f, "dmf/cut1.dmf", as); };
  };
  // An NC error gives the code any NC error gives; the missing sub-program
  // is the one that is known.
  const fs::path measured = fs::current_path() / "measured";
  fs::create_directory(measured);
  for (const auto& entry : fs::directory_iterator(kExamples))
    fs::copy_file(entry.path(), measured / entry.path().filename());
  WithProgram("missing.nc", "M98 <NOSUCH>\n")(measured);
  const int kNcError = VeskalIn(measured, "-X6 " + box + " missing.nc", program, 30);
  ASSERT_NE(ReadText(measured / "veskal.log").find("Sub Program(NOSUCH) is Not Found"), std::string::npos);
  ASSERT_NE(kNcError, kFailed);
  ASSERT_NE(kNcError, 124);
  RunCases(
      {
          {"-T over the name limit", Nothing, run + "-T" + longName, kFailed, refusedName, "cut.dmf", false},
          {"-C over the name limit", Nothing, run + "-C " + longName, kFailed, refusedName, "cut.dmf", false},
          {"-M over the name limit", Nothing, run + "-M" + longName, kFailed, refusedName, "cut.dmf", false},
          {"-I over the name limit", Nothing, run + "-I" + longName, kFailed, refusedName, "cut.dmf", false},
          {"-D over the name limit", Nothing, run + "-D " + longName, kFailed, refusedName, "cut.dmf", false},
          {"-O over the name limit", Nothing, "-X6 " + box + " pocket.nc -O " + longName, kFailed,
           refusedName, "", false, "", "pocket.nc\n"},
          {"a bare name over the name limit", Nothing, run + longName + ".dmf", kFailed, refusedName, "cut.dmf",
           false},
          {"a stock only in the program's folder",
           [&program](const fs::path&) { CopyFromCorpus(program.parent_path(), "dmf/cut1.dmf", "stock7.dmf"); },
           "-X6 pocket.nc -D stock7.dmf -O cut.dmf", kFailed,
           "{folder}/stock7.dmf - The Work data does not exist.\n", "../program/cut.dmf", false},
          {"a missing stock is looked for in the job's folder", Nothing, "-X6 pocket.nc -D gone.dmf -O cut.dmf",
           kFailed, "{folder}/gone.dmf - The Work data does not exist.\n", "cut.dmf", false},
          {"-O and its name in one word", Nothing, "-X6 " + box + " pocket.nc '-Ocut 1.dmf'", 0, "pocket.nc\n",
           "cut 1.dmf", true},
          {"-T and its name in one word",
           [](const fs::path& f) { fs::copy_file(f / "tools.ttl", f / "my tools.ttl"); },
           run + "'-Tmy tools.ttl'", 0, "pocket.nc\n", "cut.dmf", true},
          {"-D and its name in one word", copyWork("st 1.dmf"), "-X6 pocket.nc '-Dst 1.dmf' -O cut.dmf", 0,
           "pocket.nc\n", "cut.dmf", true},
          {"-XD without a basic model", copyWork("work.dmf"), "-XD+0.05H -D work.dmf -O painted.dmf", kFailed,
           "[Basic Model] There is no basic model (-K): the difference is not painted.\n", "painted.dmf", false},
          {"-XD with a missing basic model", copyWork("work.dmf"),
           "-XD+0.05H -K nosuch.stl -D work.dmf -O painted.dmf", kFailed,
           "{folder}/nosuch.stl - The Work data does not exist.\n", "painted.dmf", false},
          {"-XD with the settings' basic model",
           [](const fs::path& f) {
             CopyFromCorpus(f, "dmf/cut1.dmf", "work.dmf");
             CopyFromCorpus(f, "dmf/cut1.dmf", "model.dmf");
             const std::string settings = ReadText(f / "veskal.ini");
             std::ofstream(f / "veskal.ini")
                 << std::regex_replace(settings, std::regex("\\[DMFdata\\]"), "[DMFdata]\nBASIC MODEL=model.dmf");
           },
           "-XD+0.05H -D work.dmf -O painted.dmf", 0, "", "painted.dmf", true},
          {"a MAX MAGAZINE beyond memory",
           [](const fs::path& f) {
             const std::string settings = ReadText(f / "veskal.ini");
             std::ofstream(f / "veskal.ini")
                 << std::regex_replace(settings, std::regex("MAX MAGAZINE=20"), "MAX MAGAZINE=2000000000");
           },
           run, kFailed, "[MAX MAGAZINE] Memory over!\n", "cut.dmf", false, "", "pocket.nc\n"},
          {"a FIFO sub-program", [](const fs::path& f) {
             WithProgram("fifo.nc", "M98 <SUBF>\n")(f);
             ASSERT_EQ(mkfifo((f / "SUBF").c_str(), 0600), 0);
           },
           "-X6 " + box + " fifo.nc", kNcError, "fifo.nc(3) - Sub Program(SUBF) is Refused", "", false},
          {"a sub-program above the job's folder", WithProgram("above.nc", "M98 <a/../../../../../../etc/passwd>\n"),
           "-X6 " + box + " above.nc", kNcError, "(3) - Sub Program(a/../../../../../../etc/passwd) is Refused", "", false,
           "", "passwd:"},
          {"standard input as a sub-program", WithProgram("stdin.nc", "M98 <a/../../../../../../dev/stdin>\n"),
           "-X6 " + box + " stdin.nc", kNcError, "(3) - Sub Program(a/../../../../../../dev/stdin) is Refused", "", false},
          {"a sub-program in a folder of the job's", [](const fs::path& f) {
             WithProgram("below.nc", "M98 <a/../a/S1>\n")(f);
             std::ofstream(f / "a" / "S1") << "G00 X20.\n";
           },
           "-X6 " + box + " below.nc -O cut.dmf", 0, "below.nc\n", "cut.dmf", true},
      },
      program, 30);
  fs::remove(program.parent_path() / "stock7.dmf");
}
