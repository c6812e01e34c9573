// What a script that runs the program unattended sees: the exit code, the
// line of veskal.log that says what happened, and the result file made or not.
// Each case runs the built program in a fresh copy of the example job.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "run/program_modes.h"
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

// The program's exit code in folder, or 124 when it did not end in time; what
// it says on standard error goes to said.txt there.
int VeskalIn(const fs::path& folder, const std::string& arguments) {
  const std::string command = "cd '" + folder.string() + "' && timeout 120 " + std::string(VESKAL_BINARY_DIR) +
                              "/veskal " + arguments + " >/dev/null 2>said.txt";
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

}  // namespace

class BatchOutcomeTest : public ShellTest {};

TEST_F(BatchOutcomeTest, ExitCodeLogLineAndResultOfEachCase) {
  constexpr int kFailed = EXIT_CODE_FAILED;
  const std::string box = "'-D(80,60,0,0,0,-20)'";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> setUp;
    std::string arguments;
    int exitCode;
    std::string logLine;  // a text the log holds
    const char* result;   // the file the command line asks for
    bool made;            // and it is there as a file
    std::string said = std::string();  // a text standard error holds
  };
  const Case cases[] = {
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
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = fs::current_path() / ("case" + std::to_string(n++));
    fs::create_directory(folder);
    for (const auto& entry : fs::directory_iterator(kExamples))
      fs::copy_file(entry.path(), folder / entry.path().filename());
    c.setUp(folder);
    EXPECT_EQ(VeskalIn(folder, c.arguments), c.exitCode) << c.arguments;
    const std::string log = ReadText(folder / "veskal.log");
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    EXPECT_TRUE(EveryRecordOnItsOwnLine(log)) << log;
    if (*c.result) {
      EXPECT_EQ(fs::is_regular_file(folder / c.result), c.made) << c.result;
    }
    const std::string said = ReadText(folder / "said.txt");
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}
