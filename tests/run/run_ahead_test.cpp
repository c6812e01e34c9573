#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/cut_ahead.h"
#include "kernel/zone_reach.h"
#include "nc/interference_checks.h"
#include "run/run_controller.h"
#include "run/run_test_support.h"

namespace {

// What a batch run leaves behind for the comparison of band counts.
struct RunOutcome {
    std::vector<float> heights;
    std::vector<uint8_t> paint;
    std::vector<int32_t> cutLines;
    std::vector<double> records;
    std::vector<int64_t> calls;  // the cutter's and the sweep's
    unsigned long long handed = 0;  // positions (sweeps) handed ahead
    std::string interferenceLog;
};

std::string ReadFile(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The batch log without the date and time each line starts with.
std::string WithoutStamps(const std::string& log) {
    static const std::string kColon = "\xEF\xBC\x9A";  // the full-width colon after the time
    std::string out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(kColon);
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) && colon != std::string::npos)
            line.erase(0, colon + kColon.size());
        out += line + "\n";
    }
    return out;
}

// A finishing job of short moves over a 0.1 mm grid, as the normal engine
// cuts it ahead of its steps (the fast engine its sweeps) on several bands:
// zigzag passes over a wavy surface, a retract and a stepped plunge, a rapid
// above the stock and one through it (its steps wait for their results: a
// rapid that cuts is an alarm), an arc, a slanted and a level line, and a
// tool change.
std::string FinishingProgram() {
    std::string p = "G90 G17 G0 X2. Y4. Z5.\nG1 Z-1.5 F500.\n";
    char line[96];
    for (int pass = 0; pass < 6; ++pass) {
        const double y = 4.0 + 0.5 * pass;
        for (int k = 0; k <= 60; ++k) {
            const double x = pass % 2 == 0 ? 2.0 + 0.25 * k : 17.0 - 0.25 * k;
            std::snprintf(line, sizeof line, "X%.3f Y%.3f Z%.4f\n", x, y, -1.5 + 0.6 * std::sin(0.4 * x + y));
            p += line;
        }
        if (pass == 2) p += "G0 Z5.\nG0 X10.\nG1 Z-2.\n";
        if (pass == 3) p += "G2 X12. Y5.5 I1. J0.\n";
        if (pass == 4) p += "G1 X12. Y7.2 Z-1.2\nX15.\n";
    }
    p += "G0 X4. Y14. Z-0.5\nG0 Z5.\nT2 M6\nG0 X3. Y12.\nG1 Z-1.\n";
    for (int k = 0; k <= 40; ++k) {
        std::snprintf(line, sizeof line, "X%.3f Z%.4f\n", 3.0 + 0.3 * k, -1.0 - 0.02 * k);
        p += line;
    }
    return p + "G0 Z5.\nM30\n";
}

// The holders of the tools the finishing program takes: none, one whose
// lowest step never comes down to the stock's top, and one that meets the
// stock wherever the ball goes deeper than half a millimetre.
enum Holder { HOLDER_NONE, HOLDER_OUT_OF_REACH, HOLDER_HITS };

class RunAheadTest : public RunTest {
 protected:
    Holder holder_ = HOLDER_NONE;
    float ballFlute_ = 20.0f;
    // The footprints a pool of one thread leaves to the run thread: none, so
    // that its bands are tried on these small ones too.
    long long oneThreadMinNodes_ = 0;

    void PutHolder(int pot) {
        if (holder_ == HOLDER_NONE) return;
        gToolTable.lengths[pot].kind = LENGTH_KIND_LENGTH;
        gToolTable.lengths[pot].projectionLength = holder_ == HOLDER_HITS ? 1.5f : 30.0f;
        ArborRecord& arbor = gToolTable.arbors[pot];
        arbor.defined = 1;
        arbor.kind = ARBOR_KIND_ARBOR;
        arbor.stepCount = 1;
        arbor.diameters[0] = holder_ == HOLDER_HITS ? 12.0f : 40.0f;
        arbor.heights[0] = holder_ == HOLDER_HITS ? 10.0f : 50.0f;
    }

    // splitCycle: the split of the positions handed ahead goes through every
    // band count in turn, a step every that many positions.
    RunOutcome RunOn(UINT command, int bands, int proofs = 1, int splitCycle = 0) {
        // A run a check stopped is held: each run starts afresh, with the settings.
        const DefineSettings settings = gDefineSettings;
        if (gCutPool.running) StopCutThreads();
        ResetAll();
        gDefineSettings = settings;
        gReachProofs = proofs;
        gBatchMode = 1;
        AllocToolArrays();
        MakeStock(201, 161, 0.1, 0.0);
        PutHolder(2);
        PutTool(2, TOOL_FLAT, 4.0f);
        PutHolder(1);
        PutTool(1, TOOL_BALL, 6.0f, ballFlute_);
        gDefineSettings.threadncBands = bands;
        AllocWorkerArrays();
        gCutAheadSplitCycle = splitCycle;
        gCutOneThreadMinNodes = oneThreadMinNodes_;
        std::remove("interference.txt");
        std::remove("interference2.txt");
        std::remove("veskal.log");
        gRunCounters = RunCounters{};
        Program(FinishingProgram(), {2.0, 4.0, 5.0});
        Run(command);
        RunOutcome out;
        const StockGrid& g = gStockGrid;
        out.heights.assign(g.heights, g.heights + g.nodeCount);
        out.paint.assign(g.paint, g.paint + g.nodeCount);
        if (g.cutLineNumbers) out.cutLines.assign(g.cutLineNumbers, g.cutLineNumbers + g.nodeCount);
        const CutResult& c = gCutResult;
        const ToolRequirement& q = gToolRequirement;
        out.records = {double(c.materialRemoved), double(c.contact), double(c.lastCutDirection),
                       double(c.cutDirectionSummary), double(c.arborHit), double(c.taperHit),
                       double(c.lengthHit), double(c.attachmentHit), double(gStockGrid.markState), c.removedVolume, double(gCutHighlight),
                       double(gStepCutState), double(gRunEndCode), double(g.state),
                       q.requiredLength, q.requiredHeight, gControlPoint[0], gControlPoint[1], gControlPoint[2]};
        out.calls = {gRunCounters.cutCalls, gRunCounters.sweepCalls};
        out.handed = PositionsHandedAhead();
        out.interferenceLog = ReadFile("interference.txt") + ReadFile("interference2.txt") + WithoutStamps(ReadFile("veskal.log"));
        gCutAheadSplitCycle = 0;
        FreeWorkerArrays();
        return out;
    }
};

TEST_F(RunAheadTest, BandsCuttingAheadLeaveWhatOneThreadLeaves) {
    // The engine, and how many positions (sweeps) at least it hands ahead.
    const struct {
        UINT command;
        unsigned long long handed;
    } kEngines[] = {{CMD_RUN_REAL_CUT, 500}, {CMD_FAST_CUT_AND_SHOW, 200}, {CMD_FAST_SKIP_CUT, 200}};
    for (const auto& engine : kEngines) {
        SCOPED_TRACE(engine.command);
        const RunOutcome alone = RunOn(engine.command, 0);
        EXPECT_EQ(alone.handed, 0u);
        EXPECT_NE(alone.heights, std::vector<float>(alone.heights.size(), 0.0f));
        // On 2, 3 and 8 bands, and on 8 with the split changing every few
        // positions; one pool thread cuts ahead too (the run thread cuts the
        // other band while it waits for it). As the settings leave it, a pool
        // of one thread leaves footprints this small (a 6 mm ball at 0.1 mm)
        // to the run thread: cut there, whole, they cost less.
        const struct {
            int bands, splitCycle;
            long long oneThreadMinNodes;
            bool ahead;
        } kPools[] = {{2, 0, 0, true}, {3, 0, 0, true}, {8, 0, 0, true}, {8, 3, 0, true},
                      {2, 0, CUT_ONE_THREAD_MIN_NODES, false}};
        for (const auto& pool : kPools) {
            SCOPED_TRACE(pool.bands);
            SCOPED_TRACE(pool.splitCycle);
            SCOPED_TRACE(pool.oneThreadMinNodes);
            oneThreadMinNodes_ = pool.oneThreadMinNodes;
            const RunOutcome banded = RunOn(engine.command, pool.bands, 1, pool.splitCycle);
            oneThreadMinNodes_ = 0;
            if (pool.ahead) {
                EXPECT_GT(banded.handed, engine.handed);
            } else {
                EXPECT_EQ(banded.handed, 0u);
            }
            EXPECT_EQ(banded.heights, alone.heights);
            EXPECT_EQ(banded.paint, alone.paint);
            EXPECT_EQ(banded.cutLines, alone.cutLines);
            EXPECT_EQ(banded.records, alone.records);
            EXPECT_EQ(banded.calls, alone.calls);
            EXPECT_EQ(banded.interferenceLog, alone.interferenceLog);
        }
    }
}

// The checks a run may be set to, each as the settings give it.
struct CheckSetting {
    const char* name;
    int arborLevel, heightCheck, interferenceLevel;
};
constexpr CheckSetting kCheckSettings[] = {
    {"ArborNo", ARBOR_CHECK_NO, TOOL_CHECK_NO, 1},
    {"ArborOutput", ARBOR_CHECK_OUTPUT, TOOL_CHECK_NO, 1},
    {"ArborCut", ARBOR_CHECK_CUT, TOOL_CHECK_NO, 1},
    {"ArborYes", ARBOR_CHECK_YES, TOOL_CHECK_NO, 1},
    {"ArborStop", ARBOR_CHECK_STOP, TOOL_CHECK_NO, 1},
    {"HeightYes", ARBOR_CHECK_NO, TOOL_CHECK_YES, 0},
    {"HeightStop", ARBOR_CHECK_NO, TOOL_CHECK_STOP, 0},
    {"InterferenceYes", ARBOR_CHECK_YES, TOOL_CHECK_NO, 1},
    {"InterferenceStop", ARBOR_CHECK_YES, TOOL_CHECK_NO, 2},
};

struct ChecksCase {
    Holder holder;
    CheckSetting checks;
};

class RunChecksAheadTest : public RunAheadTest, public ::testing::WithParamInterface<ChecksCase> {};

// Under every check, with a holder that cannot reach and one that hits (its
// flute too short for the depth as well), the runs on 0, 2, 3 and 8 bands leave
// what one thread walking every check's zones node by node leaves: heights,
// paint, cut lines, marks, records and the alarm logs in their order. Where
// no check can reach, the positions go ahead to the bands.
TEST_P(RunChecksAheadTest, BandsAndProofsLeaveWhatEveryCheckWalkedLeaves) {
    const ChecksCase& c = GetParam();
    holder_ = c.holder;
    ballFlute_ = c.holder == HOLDER_HITS ? 1.0f : 20.0f;
    for (UINT command : {CMD_RUN_REAL_CUT, CMD_FAST_CUT_AND_SHOW}) {
        SCOPED_TRACE(command);
        auto set = [&] {
            gDefineSettings.arborLevel = c.checks.arborLevel;
            gDefineSettings.heightCheck = c.checks.heightCheck;
            gDefineSettings.interferenceLevel = c.checks.interferenceLevel;
            gDefineSettings.stopOnCheck = c.checks.arborLevel == ARBOR_CHECK_STOP ||
                                          c.checks.heightCheck == TOOL_CHECK_STOP || c.checks.interferenceLevel == 2;
        };
        set();
        const RunOutcome walked = RunOn(command, 0, 0);
        EXPECT_NE(walked.heights, std::vector<float>(walked.heights.size(), 0.0f));
        if (c.holder == HOLDER_HITS && c.checks.arborLevel == ARBOR_CHECK_YES) {
            EXPECT_NE(walked.interferenceLog, "") << "the holder hits";
        }
        // A move whose reach leaves out a holder above the stock's top may
        // pass over where every check walked steps it without a cut: the
        // calls alone may differ from that run's.
        std::vector<int64_t> calls;
        for (int bands : {0, 2, 3, 8}) {
            SCOPED_TRACE(bands);
            set();
            const RunOutcome outcome = RunOn(command, bands);
            if (bands == 0) calls = outcome.calls;
            EXPECT_EQ(outcome.calls, calls);
            if (c.holder == HOLDER_NONE) {
                EXPECT_EQ(outcome.calls, walked.calls);
            }
            const bool plain = c.holder != HOLDER_HITS && c.checks.arborLevel != ARBOR_CHECK_OUTPUT;
            if (bands > 0 && plain) {
                EXPECT_GT(outcome.handed, 200u);
            }
            EXPECT_EQ(outcome.heights, walked.heights);
            EXPECT_EQ(outcome.paint, walked.paint);
            EXPECT_EQ(outcome.cutLines, walked.cutLines);
            EXPECT_EQ(outcome.records, walked.records);
            EXPECT_EQ(outcome.interferenceLog, walked.interferenceLog);
        }
    }
}

std::vector<ChecksCase> AllChecksCases() {
    std::vector<ChecksCase> cases;
    for (Holder holder : {HOLDER_NONE, HOLDER_OUT_OF_REACH, HOLDER_HITS})
        for (const CheckSetting& checks : kCheckSettings) cases.push_back({holder, checks});
    return cases;
}

std::string ChecksCaseName(const ::testing::TestParamInfo<ChecksCase>& info) {
    static const char* const kHolders[] = {"NoHolder", "HolderOutOfReach", "HolderHits"};
    return std::string(kHolders[info.param.holder]) + info.param.checks.name;
}

INSTANTIATE_TEST_SUITE_P(Checks, RunChecksAheadTest, ::testing::ValuesIn(AllChecksCases()), ChecksCaseName);

}  // namespace
