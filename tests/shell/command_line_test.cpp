// The command line against the variables it fills: every option form, bare
// names by suffix, and the final validation.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "definitions/definition_files.h"
#include "definitions/settings.h"
#include "kernel/stock_grid.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/plugins/plugin_host.h"
#include "shell/startup/command_line.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/win_main.h"
#include "shell_test_support.h"
#include "stock/dmf_rotary.h"
#include "stock/stock_edits.h"

namespace {

// Everything the parser may set, written only where it differs from the start.
std::string Describe() {
  // The items come out in the fixed order of the puts below, not in the order of the options, so
  // "-X2 job.nc -O result" reads "save=result.DMF:1 nc=job.nc run=2 pending". Tests compare the
  // whole text, so a variable set by mistake shows as an extra item. A new parser variable needs a
  // put here, or no case will notice it.
  std::ostringstream o;
  // The position is above 0 once something is written, so a blank stands between items and none at
  // either end. An untouched state gives the empty string.
  auto put = [&o](const std::string& item) { o << (o.tellp() > 0 ? " " : "") << item; };
  // Default stream formatting keeps the expected texts short: 0.5 stays 0.5, where std::to_string
  // would give 0.500000.
  auto num = [](double v) {
    std::ostringstream n;
    n << v;
    return n.str();
  };
  // The flag decides, not the name: gIniFileName holds "veskal.ini" even when the line names no
  // file.
  if (gIniFileGiven) put("ini=" + gIniFileName);
  if (gColorFileGiven) put("pal=" + gColorFileName);
  if (gToolTableGiven) put("ttl=" + gDefinitionFiles[DEF_FILE_TTL].path);
  if (gInitialTool) put("pot=" + std::to_string(gInitialTool));
  if (gControllerTableGiven) put("ctl=" + gDefinitionFiles[DEF_FILE_CTL].path);
  if (gMachineTableGiven) put("mtl=" + gDefinitionFiles[DEF_FILE_MTL].path);
  if (gCommandLineStock) put("stock=" + gStockFilePath);
  // The last three values of the option come first in initialSize: -D(100,80,30,0,0,-5) reads
  // box=0,0,-5,100,80,30.
  if (gCommandLineBox) {
    const double* b = gDmfDataSettings.initialSize;
    put("box=" + num(b[0]) + "," + num(b[1]) + "," + num(b[2]) + "," + num(b[3]) + "," + num(b[4]) + "," +
        num(b[5]));
  }
  // The axis is 0 for X and 2 for Z. The first two values of the list are the centre on the other
  // two axes and the third is the angle: -DX(10,20,90) gives 0:0,10,20@90 and -DZ (1,2,45) gives
  // 2:1,2,0@45.
  if (gRotaryLoad.pending)
    put("rotary=" + std::to_string(gRotaryLoad.axis) + ":" + num(gRotaryLoad.centre[0]) + "," +
        num(gRotaryLoad.centre[1]) + "," + num(gRotaryLoad.centre[2]) + "@" + num(gRotaryLoad.angle));
  // The three flags are the digits after the option, in this order: -DPX 101 gives 1:101. Without
  // digits they are all 0, as in -DPY rev.dmf with 2:000.
  if (gReverse.pending)
    put("reverse=" + std::to_string(gReverse.direction) + ":" + std::to_string(gReverse.keepPenki) +
        std::to_string(gReverse.keepPenColour) + std::to_string(gReverse.keepCutDirection));
  if (!gBasicModelPath.empty()) put("basic=" + gBasicModelPath);
  if (!gMergeFilePath.empty()) put("merge=" + gMergeFilePath);
  // A kind of 0 means nothing will be saved. That is how "-X1 job.nc -O result" ends without a
  // save item although it names a file.
  if (gCommandLineSaveKind) put("save=" + gStockSaveName + ":" + std::to_string(gCommandLineSaveKind));
  if (gCommandLineNcFile) put("nc=" + gNcFilePath);
  if (gCommandLineRun) put("run=" + std::to_string(gCommandLineRun));
  if (gCommandLineReport) put("report=" + std::to_string(gCommandLineReport));
  if (gReportAfterRun) put("after");
  if (gCommandLineFastEngine) put("fast");
  if (gCommandLineSimulatorSlot) put("slot=" + std::to_string(gCommandLineSimulatorSlot));
  if (gSuppressResultOpen) put("noresult");
  if (gSuppressLogOpen) put("nolog");
  if (gExitCodeOnStop) put("exitstop");
  if (gBatchMode) put("batch");
  // In these requests 0 means not asked for, so a batch edit that was dropped leaves no trace here
  // except the batch item.
  const BatchEditRequests& e = gBatchEdit;
  // The code joins the letter and the pen number: -XON2 gives 2 and -XOH3 gives 23. The distance
  // is kept apart, in gDefineSettings.
  if (e.offsetCode) put("offset=" + std::to_string(e.offsetCode) + "@" + num(gDefineSettings.offsetValue));
  if (e.mergeMode) put("mergemode=" + std::to_string(e.mergeMode));
  if (e.moveMode) {
    // A shift and a position have their own arrays, and the mode tells which one the line filled:
    // -XMS(1,2,3) is mode 1 with shift, -XMO(0,0,-10) is mode 2 with position.
    const double* v = e.moveMode == MOVE_SHIFT ? gMove.shift : gMove.position;
    put("move=" + std::to_string(e.moveMode) + ":" + num(v[0]) + "," + num(v[1]) + "," + num(v[2]));
  }
  if (e.rotateMode) put("rotate=" + std::to_string(e.rotateMode));
  if (e.paintMode) put("paint=" + std::to_string(e.paintMode));
  if (e.penClear) put("penclear=" + std::to_string(e.penClear));
  if (e.modifier) put("modifier=" + std::to_string(e.modifier));
  if (e.difference) {
    const DefineSettings& d = gDefineSettings;
    // The sign of the option becomes the area and the margin is stored without it: -XD-0.2HP gives
    // -1,0.2. N gives direction 1 and H direction 0. The keep item is the reverse of
    // differenceKeepSameColor, so a K on the line, printed as keep1, means that field is 0.
    put("difference=" + std::to_string(d.differenceArea) + "," + num(d.differenceMargin) + "," +
        std::to_string(d.differenceDirection) + ",pen" + std::to_string(d.differencePen) + ",keep" +
        std::to_string(d.differenceKeepSameColor ? 0 : 1) + "," + num(d.differenceOffset));
  }
  if (gWindowRectGiven)
    put("rect=" + std::to_string(gSaveSettings.x) + "," + std::to_string(gSaveSettings.y) + "," +
        std::to_string(gSaveSettings.wide) + "," + std::to_string(gSaveSettings.height));
  if (gFontHeight) put("font=" + std::to_string(gFontHeight));
  // Processor 0 is a valid choice, so "none chosen" is -1 here and not 0.
  if (gIdealProcessor != -1) put("cpu=" + std::to_string(gIdealProcessor));
  if (gCommandLineControlPoint)
    put("cp=" + num(gControlPoint[0]) + "," + num(gControlPoint[1]) + "," + num(gControlPoint[2]));
  if (gStockGrid.pitch != 0) put("pitch=" + num(gStockGrid.pitch));
  if (gDefineSettings.movingPitch != 0) put("movepitch=" + num(gDefineSettings.movingPitch));
  // Only the number of refusals is told; their wording is left to the replay's tests.
  if (!gCommandLineRefusals.empty()) put("refused=" + std::to_string(gCommandLineRefusals.size()));
  // Set when there is something left for the startup actions, which includes telling a refusal:
  // -P(0,-1) sets no pitch and is still pending, while -F 15 -G 1 is not.
  if (gStartupActionsPending) put("pending");
  return o.str();
}

}  // namespace

// Runs the parser on one line at a time and describes the globals it leaves. The NC programs are
// created because a bare NC name counts only if it opens; the stock and definition files named in
// the cases are not created, as their names are taken unopened.
class CommandLineTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    std::ofstream("job.nc") << "G0X0Y0\n";
    std::ofstream("other.nc") << "G0X0Y0\n";
    std::filesystem::create_directory("Cut Data");
    std::ofstream("Cut Data/part.nc") << "G0X0Y0\n";
    Clear();
  }
  void TearDown() override {
    Clear();
    ShellTest::TearDown();
  }
  // Puts back state that the cases change, some of it outside ResetAll. A pitch or a pending
  // rotary load left from one line would otherwise appear in the description of the next.
  static void Clear() {
    ResetAll();
    ResetDmfRotaryGlobals();
    ResetStockEditGlobals();
    gDefineSettings.movingPitch = 0;
    gStockGrid.pitch = 0;
    // A slot above 0 makes a modifier module's name a valid -X option, so these must be 0 for the
    // ordinary cases.
    for (int& slot : gModifierSlotByModule) slot = 0;
  }
  // Clears first, so a case does not depend on those before it. State that must be there before
  // the parse cannot be set ahead of this call; it would be wiped.
  static std::string Parse(const std::string& line) {
    Clear();
    ParseCommandLine(line);
    return Describe();
  }
};

// Some rows show what is dropped as well as what is set. "-X3" alone gives nothing, as there is no
// program to run. "-XR2 -O o.dmf" has no stock, so the edit and the save go and only batch and
// pending stay. With "-X6 missing.nc" the run and batch mode stay beside an empty path and one
// refusal, so unattended work can still report and end.
TEST_F(CommandLineTest, OptionsAndBareNamesFillTheirVariables) {
  // Blanks matter in the option letters: "-X6f" asks for the fast engine and "-X6 f" does not;
  // "-IC colours" names a palette and "-ICOLD" the settings file COLD.INI. The plug-in letter s
  // without a digit means slot 1, so "-X4ns" gives slot=1 noresult. Among bare names of one kind
  // the first stays, but an option replaces it: "a.ttl -T b.ttl" leaves b.ttl.
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"-(10,20,800,600)", "rect=10,20,800,600"},
      {"-F 15 -G 1", "font=15 cpu=1"},
      {"-S(1,2.5,-3) -P(0.5,0.25)", "cp=1,2.5,-3 pitch=0.5 movepitch=0.25"},
      // Reports, before or after the run, and the logging forms.
      {"-V job.nc", "nc=job.nc report=1 pending"},
      {"-V5 job.nc", "nc=job.nc report=5 pending"},
      {"-v6 job.nc", "nc=job.nc report=6 batch pending"},
      {"-VA job.nc -X3", "nc=job.nc run=3 report=1 after pending"},
      {"-X5 -V5 job.nc", "nc=job.nc run=5 report=1 exitstop pending"},
      // Stocks: a box, a named file, a turned or reversed load, a basic model.
      {"-D(100,80,30,0,0,-5)", "stock= box=0,0,-5,100,80,30 pending"},
      {"-D work", "stock=work.DMF pending"},
      {"-D part.stl", "stock=part.stl pending"},
      {"-D \"my work.dmf\"", "stock=my work.dmf pending"},
      {"-DX(10,20,90) tilt.dmf", "stock=tilt.dmf rotary=0:0,10,20@90 pending"},
      {"-DZ (1,2,45) turn", "stock=turn.DMF rotary=2:1,2,0@45 pending"},
      {"-DPX 101 rev", "stock=rev.DMF reverse=1:101 pending"},
      {"-DPY rev.dmf", "stock=rev.dmf reverse=2:000 pending"},
      {"-K model.stl", "basic=model.stl"},
      {"work.dmf", "stock=work.dmf pending"},
      {"a.dmf b.dmf", "stock=a.dmf pending"},
      // Definition and settings files, bare or by option.
      {"-T tools,5", "ttl=tools.TTL pot=5"},
      {"a.ttl b.ttl", "ttl=a.ttl"},
      {"a.ttl -T b.ttl", "ttl=b.ttl"},
      {"-C razor -M mill.mtl -I my -IC colours", "ini=my.INI pal=colours.PAL ctl=razor.CTL mtl=mill.mtl"},
      {"-ICOLD", "ini=COLD.INI"},
      {"my.ini a.pal c.CTL m.mtl", "ini=my.ini pal=a.pal ctl=c.CTL mtl=m.mtl"},
      // Saves: the ending chooses the kind.
      {"-X2 job.nc -O result", "save=result.DMF:1 nc=job.nc run=2 pending"},
      {"-X2 job.nc -O result.stl", "save=result.stl:2 nc=job.nc run=2 pending"},
      {"-X2 job.nc -O result.stl,b", "save=result.stl:3 nc=job.nc run=2 pending"},
      {"-X2 job.nc -O result.stl,b2", "save=result.stl:4 nc=job.nc run=2 pending"},
      {"-X2 job.nc -O result.wrl", "save=result.wrl:5 nc=job.nc run=2 pending"},
      {"-X2 job.nc -O \"my work.wrl\",z", "save=my work.wrl:6 nc=job.nc run=2 pending"},
      {"-X2 job.nc -O \"my work.stl\",b2", "save=my work.stl:4 nc=job.nc run=2 pending"},
      {"-X1 job.nc -O result", "nc=job.nc run=1 pending"},
      // Runs and their suffixes.
      {"-X1 job.nc", "nc=job.nc run=1 pending"},
      {"-X3fn job.nc", "nc=job.nc run=3 fast noresult pending"},
      {"-X3n job.nc", "nc=job.nc run=3 noresult pending"},
      {"-X4s2 job.nc", "nc=job.nc run=4 slot=2 pending"},
      {"-X4f job.nc", "nc=job.nc run=4 fast pending"},
      {"-X4ns job.nc", "nc=job.nc run=4 slot=1 noresult pending"},
      {"-X4s3n job.nc", "nc=job.nc run=4 slot=3 noresult pending"},
      {"-X4s job.nc", "nc=job.nc run=4 slot=1 pending"},
      {"-X5nf job.nc", "nc=job.nc run=5 fast nolog exitstop pending"},
      {"-X6 f job.nc", "nc=job.nc run=6 exitstop batch pending"},
      {"-X6f job.nc", "nc=job.nc run=6 fast exitstop batch pending"},
      {"-X6s2 job.nc", "nc=job.nc run=6 slot=2 exitstop batch pending"},
      {"-X6n job.nc", "nc=job.nc run=6 nolog exitstop batch pending"},
      {"-X7 job.nc", "nc=job.nc run=7 exitstop batch pending"},
      {"-X3", ""},
      // Batch edits: only with a stock and a save, never with an NC program.
      {"-XR1 -D work.dmf -O out.dmf job.nc", "stock=work.dmf save=out.dmf:1 batch rotate=1 pending"},
      {"-XO 0.5 -D work.dmf -O out.dmf", "stock=work.dmf batch pending"},
      {"-XON2 0.5 -D work.dmf -O out.dmf", "stock=work.dmf save=out.dmf:1 batch offset=2@0.5 pending"},
      {"-XOH3 1.5 -D w -O o.stl", "stock=w.DMF save=o.stl:2 batch offset=23@1.5 pending"},
      {"-XAL model.stl -D work.dmf -O out.dmf",
       "stock=work.dmf merge=model.stl save=out.dmf:1 batch mergemode=-1 pending"},
      {"-XMS(1,2,3) -D w.dmf -O o.dmf", "stock=w.dmf save=o.dmf:1 batch move=1:1,2,3 pending"},
      {"-XMO(0,0,-10) -D w.dmf -O o.dmf", "stock=w.dmf save=o.dmf:1 batch move=2:0,0,-10 pending"},
      {"-XPP -D w.dmf -O o.dmf", "stock=w.dmf save=o.dmf:1 batch paint=1 pending"},
      {"-XP3C -D w.dmf -O o.dmf", "stock=w.dmf save=o.dmf:1 batch penclear=3 pending"},
      {"-XPAC -D w.dmf -O o.dmf", "stock=w.dmf save=o.dmf:1 batch penclear=8 pending"},
      {"-XD+0.05N3K,0.5 -D w.dmf -O o.dmf",
       "stock=w.dmf save=o.dmf:1 batch difference=1,0.05,1,pen3,keep1,0.5 pending"},
      {"-XD-0.2HP -D w.dmf -O o.dmf", "stock=w.dmf save=o.dmf:1 batch difference=-1,0.2,0,pen0,keep0,0 pending"},
      {"-XR2 -O o.dmf", "batch pending"},
      {"-XD+0.1N -D w.dmf -O o.dmf", "stock=w.dmf save=o.dmf:1 batch difference=1,0.1,1,pen0,keep0,0 pending"},
      // Unknown letters are skipped; what follows is the next token.
      {"-Q5", "nc= refused=1 pending"},
      // Bare NC names: a path with blanks grows word by word, the first
      // program that opens stays, a name never grows over an option.
      {"Cut Data/part.nc", "nc=Cut Data/part.nc pending"},
      {"job.nc other.nc", "nc=job.nc pending"},
      {"nothere.nc -X3 job.nc", "nc=job.nc run=3 pending"},
      {"-X6 missing.nc", "nc= run=6 exitstop batch refused=1 pending"},
      {"stray word job.nc -X3", "nc=job.nc run=3 pending"},
      // Refused values: told by the replay, the rest of the line still counts.
      {"-T t,0", "ttl=t.TTL refused=1 pending"},
      {"-P(0,-1)", "refused=2 pending"},
      {"-P(0.5,0) job.nc", "nc=job.nc pitch=0.5 refused=1 pending"},
      // A moving pitch too small to step at; the smallest that steps.
      {"-P(0.5,1e-320)", "pitch=0.5 refused=1 pending"},
      {"-P(0.5,0.00009)", "pitch=0.5 refused=1 pending"},
      {"-P(0.5,0.0001)", "pitch=0.5 movepitch=0.0001"},
      {"-XR7 -D w.dmf -O o.dmf", "stock=w.dmf batch refused=1 pending"},
      {"-XD+0.1H9 -D w.dmf -O o.dmf", "stock=w.dmf batch refused=1 pending"},
      {"-XP9C -D w.dmf -O o.dmf", "stock=w.dmf batch refused=1 pending"},
      // A value list without its ")" or "," ends the scan.
      {"-S(1,2 job.nc", ""},
      {"job.nc -(1,2,3", "nc=job.nc pending"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.line), c.expected) << c.line;
  // Describe hides the settings file's name unless one was given, so the default is checked
  // directly, after an empty line that starts from the cleared state.
  EXPECT_EQ(Parse(""), "");
  EXPECT_EQ(gIniFileName, "veskal.ini");
}

// With no module loaded the name asks for nothing: the stock is still taken, but the save and
// batch mode are dropped with the edit. Once module 1 sits in slot 2 the same line gives
// modifier=2, which is the slot and not the module's number.
TEST_F(CommandLineTest, ModifierModulesByNameOnlyWhileOneIsLoaded) {
  EXPECT_EQ(Parse("-Xvkmod1 -D w.dmf -O o.dmf"), "stock=w.dmf pending");
  // Parse would clear the slot set on the next line, so its steps are done by hand here.
  Clear();
  gModifierSlotByModule[1] = 2;
  ParseCommandLine("-XVKMOD1 -D w.dmf -O o.dmf");
  EXPECT_EQ(Describe(), "stock=w.dmf save=o.dmf:1 batch modifier=2 pending");
}

// "/" begins an absolute path here, never an option.
TEST_F(CommandLineTest, SlashBeginsAnAbsolutePath) {
  // The file was made in SetUp, so the absolute name opens and is taken as the NC program.
  const std::string path = std::filesystem::absolute("job.nc").string();
  EXPECT_EQ(Parse("-X3 " + path), "nc=" + path + " run=3 pending");
}

// One character over the limit is enough. All three names are refused one by one, and no shortened
// path is stored: "stock=" shows the flag set with an empty path, and the tool table is not marked
// as given.
TEST_F(CommandLineTest, NamesLongerThanThePathsAreRefused) {
  const std::string longName(COMMAND_LINE_PATH_MAX + 1, 'a');
  EXPECT_EQ(Parse("-D " + longName + " -T " + longName + " " + longName + ".dmf"), "stock= refused=3 pending");
  EXPECT_TRUE(gStockFilePath.empty());
  EXPECT_TRUE(gDefinitionFiles[DEF_FILE_TTL].path.empty());
}

// Only arguments with a blank get quotes, and parsing the joined text gives the names back whole.
// The ending is still read through the quotes, so "my result.stl" is saved as kind 2.
TEST_F(CommandLineTest, ArgumentsJoinIntoOneTextWithBlankNamesQuoted) {
  const std::string text = JoinCommandLine({"-X2", "Cut Data/part.nc", "-O", "my result.stl"});
  EXPECT_EQ(text, "-X2 \"Cut Data/part.nc\" -O \"my result.stl\"");
  EXPECT_EQ(Parse(text), "save=my result.stl:2 nc=Cut Data/part.nc run=2 pending");
  EXPECT_EQ(JoinCommandLine({}), "");
}

// A script passes an option and its name as one word ("-Ocut 1.dmf",
// -O"$OUT"): it reads as the option and the name as two words do, and a
// value list with blanks in one word stays a value list.
TEST_F(CommandLineTest, AnOptionWithItsNameInOneWordReadsAsTwoWords) {
  // oneWord and twoWords are the arguments as a shell would pass them, and read is a part of the
  // expected description. In the -DZ row the second form is cut at each blank of the value list,
  // and both must give axis 2, centre 1,2,0 and angle 90.
  struct Case {
    std::vector<std::string> oneWord;
    std::vector<std::string> twoWords;
    const char* read;
  } cases[] = {
      {{"-X2", "job.nc", "-Ocut 1.dmf"}, {"-X2", "job.nc", "-O", "cut 1.dmf"}, "save=cut 1.dmf:1"},
      {{"-X2", "job.nc", "-O my cut.stl,b"}, {"-X2", "job.nc", "-O", "my cut.stl,b"}, "save=my cut.stl:3"},
      {{"-Tmy tools.ttl"}, {"-T", "my tools.ttl"}, "ttl=my tools.ttl"},
      {{"-Cmy iso"}, {"-C", "my iso"}, "ctl=my iso.CTL"},
      {{"-Mmy vmc"}, {"-M", "my vmc"}, "mtl=my vmc.MTL"},
      {{"-Imy job"}, {"-I", "my job"}, "ini=my job.INI"},
      {{"-IC my colours"}, {"-IC", "my colours"}, "pal=my colours.PAL"},
      {{"-Dst 1.dmf"}, {"-D", "st 1.dmf"}, "stock=st 1.dmf"},
      {{"-DZ(1, 2, 90) st 1"}, {"-DZ(1,", "2,", "90)", "st 1"}, "stock=st 1.DMF rotary=2:1,2,0@90"},
      {{"-DPY 011 st 1.stl"}, {"-DPY", "011", "st 1.stl"}, "stock=st 1.stl reverse=2:011"},
      {{"-Kbasic 1.stl"}, {"-K", "basic 1.stl"}, "basic=basic 1.stl"},
      {{"-XAL model 1.stl"}, {"-XAL", "model 1.stl"}, "merge=model 1.stl batch"},
      {{"-D(80, 60, 0, 0, 0, -20)"}, {"-D(80,", "60,", "0,", "0,", "0,", "-20)"}, "stock= box=0,0,-20,80,60,0"},
      {{"-S(1, 2, 3)"}, {"-S(1,", "2,", "3)"}, "cp=1,2,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oneWord.back());
    const std::string oneWord = Parse(JoinCommandLine(c.oneWord));
    // Equality alone would also hold if both forms were misread in the same way, so the next check
    // looks for the expected item itself. It searches for a part because rows with -X2 also
    // describe the program and the run.
    EXPECT_EQ(oneWord, Parse(JoinCommandLine(c.twoWords)));
    EXPECT_NE(oneWord.find(c.read), std::string::npos) << oneWord;
  }
}
