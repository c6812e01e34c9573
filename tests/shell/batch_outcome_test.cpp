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

// Each record of the log begins a line with its time stamp and holds no
// other; the lines a run's record names ("(12) - ..."), which follow it, hold
// none either; none is empty, and the last one ends.
bool EveryRecordOnItsOwnLine(const std::string& log) {
  static const std::regex stamp("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\xEF\xBC\x9A");
  std::istringstream lines(log);
  std::string line;
  bool inRecord = false;
  while (std::getline(lines, line)) {
    std::smatch first;
    const bool stamped = std::regex_search(line, first, stamp) && first.position(0) == 0;
    if (!stamped && !(inRecord && !line.empty() && line[0] == '(')) return false;
    const auto rest = line.cbegin() + (stamped ? first.length(0) : 0);
    if (std::regex_search(rest, line.cend(), stamp)) return false;
    inRecord = true;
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

// A fresh copy of the example job in the current folder, named name.
fs::path CopyOfTheExampleJob(const std::string& name) {
  const fs::path folder = fs::current_path() / name;
  fs::create_directory(folder);
  for (const auto& entry : fs::directory_iterator(kExamples)) fs::copy_file(entry.path(), folder / entry.path().filename());
  return folder;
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
    const fs::path folder = CopyOfTheExampleJob("case" + std::to_string(n++));
    c.setUp(folder);
    EXPECT_EQ(VeskalIn(folder, c.arguments, program, seconds), c.exitCode) << c.arguments;
    const std::string log = ReadText(folder / "veskal.log");
    EXPECT_NE(log.find(WithFolder(c.logLine, folder)), std::string::npos) << log;
    if (!c.absent.empty()) {
      EXPECT_EQ(log.find(c.absent), std::string::npos) << log;
    }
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
       "-X6 " + box + " rapid.nc -O cut.dmf", EXIT_CODE_FAULTY, "rapid.nc(3) - ", "cut.dmf", true},
      {"report", Nothing, "-V6 " + box + " pocket.nc", 0, "", "pocket_verify.txt", true},
      {"batch edit", [](const fs::path& f) { CopyFromCorpus(f, "dmf/cut1.dmf", "work.dmf"); },
       "-XR1 -D work.dmf -O turned.dmf", 0, "", "turned.dmf", true},
      {"a definition file the settings alone name is missing",
       [](const fs::path& f) {
         const std::string settings = ReadText(f / "veskal.ini");
         std::ofstream(f / "veskal.ini") << std::regex_replace(settings, std::regex("tools\\.ttl"), "gone.ttl");
       },
       "-X6 " + box + " pocket.nc -O cut.dmf", EXIT_CODE_FAULTY, "[VESKAL2000] The TTL-file is not found.\n",
       "cut.dmf", true},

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
       kFailed, "[Disk Over?] Write Error: no/such/cut.dmf (folder does not exist)\n", "no/such/cut.dmf", false},
      {"result onto a folder", [](const fs::path& f) { fs::create_directory(f / "cut.stl"); },
       "-X6 " + box + " pocket.nc -O cut.stl", kFailed, "/cut.stl (a folder has that name)\n", "cut.stl", false},
      {"report onto a folder", [](const fs::path& f) { fs::create_directory(f / "pocket_verify.txt"); },
       "-V6 " + box + " pocket.nc", kFailed, "/pocket_verify.txt] Write protect (a folder has that name)\n",
       "pocket_verify.txt", false},
      {"report onto a full disk", [](const fs::path& f) { fs::create_symlink("/dev/full", f / "pocket_verify.txt"); },
       "-V6 " + box + " pocket.nc", kFailed, "/pocket_verify.txt (disk full)\n", "", false},
      {"a log that cannot be opened",
       [](const fs::path& f) {
         std::ofstream(f / "veskal.ini", std::ios::app) << "[OUTPUTdata]\nTarget_LOGdir=no/such\n";
       },
       "-X6 " + box + " pocket.nc -O cut.dmf", kFailed, "", "cut.dmf", true,
       "veskal: veskal.log cannot be opened in the folder \"no/such\" (folder does not exist).\n"},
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
  const fs::path measured = CopyOfTheExampleJob("measured");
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

namespace {

// A program of the example job: the lines between the start and end marks.
std::function<void(const fs::path&)> Program(const std::string& name, const std::string& lines,
                                             const std::string& iniLines = "") {
  return [=](const fs::path& folder) {
    std::ofstream(folder / name) << "%\n" << lines << "M30\n%\n";
    // The example's settings end in [Define]: what is added lands there.
    if (!iniLines.empty()) std::ofstream(folder / "veskal.ini", std::ios::app) << iniLines;
  };
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

// What a script that gates programs on the verifier sees: every faulty program
// ends with 1 and a log line that names what was found and where, a clean one
// (warnings or not) with 0, and work that could not be done with 2 whatever
// the program holds. Each case runs the built program in a fresh copy of the
// example job, as a script would.
TEST_F(BatchOutcomeTest, TheVerdictOfEachProgramIsItsExitCodeAndItsLogLines) {
  constexpr int kClean = 0, kFaulty = EXIT_CODE_FAULTY, kFailed = EXIT_CODE_FAILED;
  const std::string box = "'-D(80,60,0,0,0,-20)'";
  const std::string run = "-X6 " + box + " ", report = "-V6 " + box + " ";
  const std::string rapid = "G90 G00 X40. Y30. Z10.\nG00 Z-5.\n";
  const std::string start = "G90 G00 X40. Y30. Z10.\nS3000 M03\n";
  const std::string down = "G01 Z-1. F100.\n";
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> setUp;
    std::string arguments;
    int exitCode;
    std::vector<std::string> lines;   // each once in veskal.log
    std::string absent;               // no line of veskal.log holds it
    std::string result;               // the file the command line asks for
    bool made;
    std::string otherFile = std::string(), otherText = std::string();  // a log of its own and what it holds
  };
  std::vector<Case> cases = {
      {"clean run", Nothing, run + "pocket.nc -O cut.dmf", kClean, {"pocket.nc\n"}, "(", "cut.dmf", true},
      {"clean report", Nothing, report + "pocket.nc", kClean, {}, "(", "pocket_verify.txt", true},
      // -I adds ".INI", which a Linux folder holds as "veskal.ini".
      {"settings named without their suffix", Nothing, "-I veskal " + report + "pocket.nc", kClean, {}, "(",
       "pocket_verify.txt", true},
      {"rapid into the stock", Program("p.nc", rapid), run + "p.nc -O cut.dmf", kFaulty,
       {"p.nc(3) - The tool was dameged. (G00 interference)\n"}, "Warning", "cut.dmf", true},
      {"rapid into the stock, fast engine", Program("p.nc", rapid), "-X6f " + box + " p.nc -O cut.dmf", kFaulty,
       {"p.nc(3) - The tool was dameged. (G00 interference)\n"}, "Warning", "cut.dmf", true},
      // The optimiser feeds the rapid, so its program is written, but the one
      // as written still breaks the tool.
      {"rapid into the stock, optimising run", Program("p.nc", rapid), "-X7 " + box + " p.nc", kFaulty,
       {"p.nc\n(3) - The tool was dameged. (G00 interference): the optimised program feeds this move\n"}, "Warning",
       "OPTNC.NC", true},
      // The run ends before its program does: no optimised program (one cut
      // short must not reach the machine).
      {"an NC error in an optimising run", Program("p.nc", "G20\n" + start), "-X7 " + box + " p.nc", kFaulty,
       {"p.nc(2) - G20 - Inch programs are not supported!\n"}, "Warning", "OPTNC.NC", false},
      // Pot 1 held in an arbor 40 mm wide, 45 mm out: plunged 50 mm deep.
      {"holder into the stock",
       [&](const fs::path& f) {
         Program("p.nc", "T1 M06\n" + start + "G01 Z-50. F100.\n")(f);
         const std::string tools = ReadText(f / "tools.ttl");
         std::ofstream(f / "tools.ttl") << std::regex_replace(tools, std::regex("LENGTH 45\n"), "LENGTH 45 ARBOR 40, 50\n");
       },
       "-X6 '-D(80,60,0,0,0,-60)' p.nc -O cut.dmf", kFaulty, {"p.nc(5) - Arbor interfered.\n"}, "Warning",
       "cut.dmf", true},
      // Pot 2 with a shank 10 mm wide 18 mm above its tip, 19 mm deep.
      {"shank into the stock",
       [&](const fs::path& f) {
         Program("p.nc", "T2 M06\n" + start + "G01 Z-19. F100.\n")(f);
         const std::string tools = ReadText(f / "tools.ttl");
         std::ofstream(f / "tools.ttl") << std::regex_replace(tools, std::regex("LENGTH 40\n"), "LENGTH2 40, 18, 0, 10\n");
       },
       run + "p.nc -O cut.dmf", kFaulty, {"p.nc(5) - Tool side (*tapa*) interfered.\n"}, "Warning", "cut.dmf",
       true},
      // Pot 2, a ball with flutes 18 and a shank as wide, fed straight down:
      // 25 deep the shank goes into the bore the flutes cut, in either
      // engine; 15 deep is clean.
      {"ball plunged past its flutes", Program("p.nc", "T2 M06\n" + start + "G01 Z-25. F100.\n", "HEIGHT CHECK=YES\n"),
       "-X6 '-D(80,60,0,0,0,-30)' p.nc -O cut.dmf", kFaulty, {"p.nc(5) - Cut in an invalid part of tool length.\n"},
       "Warning", "cut.dmf", true},
      {"ball plunged past its flutes, fast engine",
       Program("p.nc", "T2 M06\n" + start + "G01 Z-25. F100.\n", "HEIGHT CHECK=YES\n"),
       "-X6f '-D(80,60,0,0,0,-30)' p.nc -O cut.dmf", kFaulty, {"p.nc(5) - Cut in an invalid part of tool length.\n"},
       "Warning", "cut.dmf", true},
      {"ball plunged within its flutes", Program("p.nc", "T2 M06\n" + start + "G01 Z-15. F100.\n", "HEIGHT CHECK=YES\n"),
       "-X6 '-D(80,60,0,0,0,-30)' p.nc -O cut.dmf", kClean, {"p.nc\n"}, "(", "cut.dmf", true},
      // At the stop level the event is logged and the run goes on to its end.
      {"rapid into the stock at the stop level", Program("p.nc", rapid, "INTERFERENCE=STOP\n"),
       run + "p.nc -O cut.dmf", kFaulty, {"p.nc(4) - The tool was dameged. (G00 interference)\n"}, "Warning",
       "cut.dmf", true, "interference.txt", "RAPID(G00)\n3:G00 Z-5."},
      {"feed per revolution", Program("p.nc", start + "G95 F0.1\n" + down), run + "p.nc -O cut.dmf", kFaulty,
       {"p.nc(4) - G95 - Feed per revolution is not supported!\n"}, "Warning", "cut.dmf", true},
      {"feed per revolution in a report", Program("p.nc", start + "G95 F0.1\n" + down), report + "p.nc", kFaulty,
       {"p.nc(4) - G95 - Feed per revolution is not supported!\n"}, "Warning", "p_verify.txt", false},
      {"feed per revolution, fitted stock", Program("p.nc", start + "G95 F0.1\n" + down), "-X6 p.nc -O cut.dmf",
       kFaulty, {"p.nc(4) - G95 - Feed per revolution is not supported!\n"}, "Warning", "cut.dmf", false},
      {"inch program", Program("p.nc", "G20\n" + start), run + "p.nc -O cut.dmf", kFaulty,
       {"p.nc(2) - G20 - Inch programs are not supported!\n"}, "Warning", "cut.dmf", true},
      {"corner rounding", Program("p.nc", start + down + "G01 X50. ,R5.\nY40.\n"), run + "p.nc -O cut.dmf",
       kFaulty, {"p.nc(5) - 11\",R\" - Corner rounding (,R) is not supported!\n"}, "Warning", "cut.dmf", true},
      {"missing sub-program", Program("p.nc", start + "M98 <NOSUB>\n"), run + "p.nc -O cut.dmf", kFaulty,
       {"p.nc(4) - Sub Program(NOSUB) is Not Found !\n"}, "Warning", "cut.dmf", true},
      {"tool missing from the table", Program("p.nc", "T5 M06\n" + start + down),
       run + "p.nc -O cut.dmf", kFaulty, {"p.nc\n(2) - T05 is not in the tool table: the section is verified with T01\n"},
       "Warning", "cut.dmf", true},
      {"tool missing from the table in a report", Program("p.nc", "T5 M06\n" + start + down), report + "p.nc",
       kFaulty, {"p.nc\n(2) - T05 is not in the tool table: the section is verified with T01\n"}, "Warning",
       "p_verify.txt", true},
      // One end of the arc on its centre, with the example's tolerance and without any.
      {"arc on its centre", Program("p.nc", start + down + "G02 X45. Y30. I5. J0\n"), run + "p.nc -O cut.dmf",
       kFaulty, {"p.nc(5) - G02/G03 IJK Error - Invalid IJK Value.\n"}, "Warning", "cut.dmf", true},
      {"arc on its centre, default tolerance",
       [&](const fs::path& f) {
         Program("p.nc", start + down + "G02 X45. Y30. I5. J0\n")(f);
         const std::string controller = ReadText(f / "iso.ctl");
         ASSERT_NE(controller.find("R-TOLERANCE"), std::string::npos);
         std::ofstream(f / "iso.ctl") << std::regex_replace(controller, std::regex("R-TOLERANCE"), "#");
       },
       run + "p.nc -O cut.dmf", kFaulty, {"p.nc(5) - G02/G03 IJK Error - Invalid IJK Value.\n"}, "Warning",
       "cut.dmf", true},
      {"a comment that reads nothing", Program("p.nc", start + "G00 X0 Y0 Z5. ; Back to origin\n"),
       run + "p.nc -O cut.dmf", kClean, {"p.nc\n"}, "Warning", "cut.dmf", true},
      {"a comment that makes a rapid", Program("p.nc", start + "G01 X10. Z5. F100. ; Go\n"), run + "p.nc -O cut.dmf",
       kClean, {"p.nc\n(4) - Warning: G read as G0: the move is a rapid\n"}, "is not", "cut.dmf", true},
      {"a feed after the comment mark", Program("p.nc", start + down + "G01 X20. ; F159.2\n"),
       run + "p.nc -O cut.dmf", kClean, {"p.nc\n(5) - Warning: F159.2 read after ;\n"}, "is not", "cut.dmf", true},
      {"the defaults the interpreter reads", Program("p.nc", "G21 G94 G91.1 G97\n" + start + down),
       run + "p.nc -O cut.dmf", kClean, {"p.nc\n"}, "(", "cut.dmf", true},
      {"a failure outranks the fault", Program("p.nc", rapid), run + "p.nc -O no/such/cut.dmf", kFailed,
       {"p.nc(3) - The tool was dameged. (G00 interference)\n",
        "[Disk Over?] Write Error: no/such/cut.dmf (folder does not exist)\n"},
       "Warning",
       "no/such/cut.dmf", false},
      // A line the log could not take before the edit: the edit is still made
      // and saved, and the work ends as failed.
      {"a batch edit after an earlier failure",
       [](const fs::path& f) {
         CopyFromCorpus(f, "dmf/cut1.dmf", "work.dmf");
         const std::string settings = ReadText(f / "veskal.ini");
         std::ofstream(f / "veskal.ini") << std::regex_replace(settings, std::regex("PITCH\\(MOVE\\)=0.25"),
                                                               "PITCH(MOVE)=-1")
                                         << "[OUTPUTdata]\nTarget_LOGdir=no/such\n";
       },
       "-XR1 -D work.dmf -O turned.dmf", kFailed, {}, "", "turned.dmf", true, "said.txt", "PITCH(MOVE)=-1: "},
  };
  const struct {
    const char* code;
    const char* message;
  } refused[] = {
      {"G90.1", "G90.1 - Absolute arc centres are not supported!"},
      {"G93", "G93 - Inverse time feed is not supported!"},
      {"G16", "G16 - Polar coordinates are not supported!"},
      {"G12 I10. D1", "G12 - This machining cycle is not supported!"},
      {"G13 I10. D1", "G13 - This machining cycle is not supported!"},
      {"G154 P1", "G154 - This work coordinate system is not supported!"},
      {"G68.2 X0 Y0 Z0 I0 J30. K0", "G68.2 - Tilted working planes are not supported!"},
      {"G43.4 H1", "G43.4 - Tool centre point and tool axis control are not supported!"},
      {"G31 X50. F100.", "G31 - Skip and measuring moves are not supported!"},
  };
  for (const auto& r : refused)
    cases.push_back({std::string("refused ") + r.code, Program("p.nc", start + r.code + "\n" + down),
                     run + "p.nc -O cut.dmf", kFaulty, {std::string("p.nc(4) - ") + r.message + "\n"}, "Warning",
                     "cut.dmf", true});
  for (const char* code : {"G61", "G64", "G05.1 Q1", "G08 P1"}) {
    const std::string name = std::string(code).substr(0, std::string(code).find(' '));
    // Named on the first line that holds it, once.
    cases.push_back({std::string("passed over ") + code,
                     Program("p.nc", start + code + "\n" + down + code + "\n"), run + "p.nc -O cut.dmf", kClean,
                     {"p.nc\n(4) - Warning: " + name + " is passed over\n"}, "is not", "cut.dmf", true});
  }
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = CopyOfTheExampleJob("verdict" + std::to_string(n++));
    c.setUp(folder);
    EXPECT_EQ(VeskalIn(folder, c.arguments), c.exitCode) << c.arguments;
    const std::string log = ReadText(folder / "veskal.log");
    for (const std::string& line : c.lines) EXPECT_EQ(Count(log, line), 1u) << line << "\nin\n" << log;
    if (!c.absent.empty()) {
      EXPECT_EQ(log.find(c.absent), std::string::npos) << log;
    }
    EXPECT_TRUE(EveryRecordOnItsOwnLine(log)) << log;
    EXPECT_EQ(fs::is_regular_file(folder / c.result), c.made) << c.result;
    if (!c.otherFile.empty()) {
      EXPECT_NE(ReadText(folder / c.otherFile).find(c.otherText), std::string::npos) << c.otherFile;
    }
  }
}
