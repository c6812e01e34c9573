/*
 * Takes the tool, holder length and arbor that plug-ins describe and puts them into pot 0 and
 * gCurrentTool. The line and whole-file rounds share AskNcComPlugin, which works on copies and
 * takes each one over only when its answer is above 0; the reader round writes straight into pot 0
 * and judges by the tool type. In every round the records in pot 0 must be complete before
 * ReselectTemporaryTool runs, because that selects the tool by its number. The reader round may
 * also set the position the run starts from.
 */
#include "nc/plugin_tool_exchange.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "definitions/control_point.h"
#include "definitions/nc_file_path.h"
#include "definitions/plugin_tables.h"
#include "definitions/plugin_tool_records.h"
#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "definitions/tool_view_services.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"

namespace {

// The three answers of one round of questions (the line statuses of
// gNcComToolState, or a whole-file round's own).
struct ToolAnswers {
  // Each pointer is handed to the plug-in, which writes its answer through it: 0 or less discards
  // the data, above 0 takes it, and 2 also ends the asking in line rounds.
  int* tool;
  int* length;
  int* arbor;
};

// Any entry may be null; AskNcComPlugin then skips that question and leaves its answer as it was.
struct NcComEntries {
  VkNcComToolFn tool;
  VkNcComToolLenFn length;
  VkNcComArborFn arbor;
};

// The name a plug-in wrote; the buffer is terminated whatever it left there.
void TakeToolName(char (&name)[PLUGIN_TOOL_NAME_BYTES], ToolRecord& pot0, ToolRecord* copy) {
  name[PLUGIN_TOOL_NAME_BYTES - 1] = '\0';
  if (name[0] != '\0') pot0.name = std::string(name);
  else pot0.name.reset();
  // The caller later assigns the whole copy to pot 0, which would wipe out the new name if the
  // copy lacked it.
  if (copy) copy->name = pot0.name;
}

// The pairs start as the record holds them, so an entry that leaves one alone
// leaves that part of the tool as it was.
void FillPairs(const ToolRecord& r, PluginToolArgs& a) {
  a.radiusPair[0] = r.cornerRadius;
  a.radiusPair[1] = r.throwValue;
  a.sidePair[0] = r.sideAngle;
  a.sidePair[1] = r.taperTopDiameter;
  a.edgePair[0] = r.edgeWidth;
  a.edgePair[1] = r.throwValue3;
}

// A pen outside PAINT_PEN_CODES leaves the current pen and its code unchanged, which keeps the
// table lookup within bounds.
void TakePen(int pen) {
  if (pen < 0 || pen >= static_cast<int>(PAINT_PEN_CODES.size())) return;
  gCurrentTool.pen = pen;
  gCurrentTool.penCode = PAINT_PEN_CODES[pen];
}

// Sets the temporary mark that the callers test before reselecting, and points both tool numbers
// at pot 0.
void MakePotZeroCurrent() {
  gCurrentTool.temporary = 1;
  gNextToolNo = 0;
  gCurrentToolNo = 0;
}

// An arbor from outside. The entries pass the divisions as floats; the step
// count indexes fixed arrays, so it is held to them.
template <typename Call>
void TakePluginArbor(ArborRecord& arbor, Call call) {
  float divisions[kArborMaxSteps];
  for (int k = 0; k < kArborMaxSteps; ++k) divisions[k] = static_cast<float>(arbor.divisions[k]);
  call(divisions);
  // Converting a NaN or a float beyond int's range to int is undefined in C++, so non-finite
  // values become 0 and the rest are clamped first. The cast truncates: 2.9 gives 2, and 5e9 gives
  // 1000000.
  for (int k = 0; k < kArborMaxSteps; ++k)
    arbor.divisions[k] = std::isfinite(divisions[k]) ? static_cast<int>(std::clamp(divisions[k], -1e6f, 1e6f)) : 0;
  arbor.stepCount = std::clamp(arbor.stepCount, 0, kArborMaxSteps);
}

// Works from gCurrentToolNo, so it comes after the tool, length and arbor have been stored.
void ReselectTemporaryTool() {
  SelectTool(gCurrentToolNo, 1, 0.0);
  SelectTool(gCurrentToolNo, 0, gStockGrid.pitch);
  if (gSaveSettings.viewT) RepaintToolDisplayWindow();
}

// The three questions to the NC-communication plug-in about one text (an NC
// line or the NC file's path). Returns 1 when a tool was delivered.
int AskNcComPlugin(const char* text, const NcComEntries& entries, const ToolAnswers& answers, bool askAll) {
  ToolTable& t = gToolTable;
  int toolDelivered = 0;
  if (entries.tool && (askAll || *answers.tool != 2)) {
    t.tools[0].name.reset();
    // The plug-in fills this copy, and shift and pen go through locals, so that an answer of 0 or
    // less leaves pot 0's dimensions, shift and pen alone.
    ToolRecord& copy = gPluginToolRecord;
    copy = t.tools[0];
    PluginToolArgs& a = gPluginToolArgs;
    FillPairs(copy, a);
    char name[PLUGIN_TOOL_NAME_BYTES] = {};
    float shift = t.shifts[0];
    int pen = t.pens[0];
    entries.tool(text, &copy.type, &copy.diameter, a.radiusPair, &copy.cornerOffset, &copy.cornerHeight,
                 &copy.bottomAngle, a.sidePair, a.edgePair, &copy.fluteLength, name, &shift, &pen, answers.tool);
    TakeToolName(name, t.tools[0], &copy);
    NormalizeToolRecord(copy, a.radiusPair, a.bottomPair, a.sidePair, a.edgePair);
    if (*answers.tool > 0) {
      ComputeToolGeometry(copy);
      copy.defined = 1;
      t.tools[0] = copy;
      t.shifts[0] = shift;
      gCurrentTool.shift = shift;
      t.pens[0] = pen;
      TakePen(pen);
      MakePotZeroCurrent();
      // Length and arbor come along from pot 0, so they match the new tool even when the two
      // questions below are skipped or declined.
      gCurrentTool.tool = t.tools[0];
      gCurrentTool.length = t.lengths[0];
      gCurrentTool.arbor = t.arbors[0];
      toolDelivered = 1;
    }
  }
  // Length and arbor are taken on their own answers, whether or not a tool came; the return value
  // reports the tool question only.
  if (entries.length && (askAll || *answers.length != 2)) {
    ToolLengthRecord& copy = gPluginLengthRecord;
    copy = t.lengths[0];
    float* extras = gPluginToolArgs.lengthExtras;
    ToolLengthToPluginArgs(copy, extras);
    entries.length(text, &copy.kind, &copy.projectionLength, &copy.neckLength, &copy.taperLength, extras,
                   answers.length);
    TakeToolLengthRecord(copy, extras);
    if (*answers.length > 0) {
      t.lengths[0] = copy;
      gCurrentTool.length = copy;
    }
  }
  if (entries.arbor && (askAll || *answers.arbor != 2)) {
    ArborRecord& copy = gPluginArborRecord;
    copy = t.arbors[0];
    TakePluginArbor(copy, [&](float* divisions) {
      entries.arbor(text, &copy.defined, &copy.kind, &copy.stepCount, copy.diameters, copy.heights, divisions,
                    answers.arbor);
    });
    if (*answers.arbor > 0) {
      t.arbors[0] = copy;
      gCurrentTool.arbor = copy;
    }
  }
  return toolDelivered;
}

}  // namespace

// Without a line tool entry nothing is asked, not even length or arbor. The answers live in
// gNcComToolState, so a 2 given on one line still holds on the next.
void ApplyPluginToolForLine() {
  const NcComPlugin& p = gNcComPlugin;
  if (!p.tool || !gNcComEnabled || !IsToolPot(0)) return;
  NcComToolState& s = gNcComToolState;
  AskNcComPlugin(gNcReader.lineText, {p.tool, p.toolLen, p.arbor}, {&s.toolStatus, &s.lengthStatus, &s.arborStatus},
                 false);
  if (gCurrentTool.temporary && (s.toolStatus > 0 || s.lengthStatus > 0 || s.arborStatus > 0))
    ReselectTemporaryTool();
}

void ApplyPluginToolForFile() {
  const NcComPlugin& p = gNcComPlugin;
  if (!p.toolF || !gNcComEnabled || !IsToolPot(0)) return;
  // Starting at 0 makes an entry that writes no answer count as having delivered nothing.
  int tool = 0, length = 0, arbor = 0;
  if (AskNcComPlugin(gNcFilePath.c_str(), {p.toolF, p.toolLenF, p.arborF}, {&tool, &length, &arbor}, true))
    gNcComToolState.fileToolDefined = 1;
  if (gCurrentTool.temporary) ReselectTemporaryTool();
}

// The source is opened before any other entry is called. There is no answer status here: a
// negative type means no tool, and since type is preset to 0, an entry that leaves it alone
// delivers a tool of type 0.
void ApplyReaderPluginTool() {
  ReaderPlugin* r = ActiveReaderPlugin();
  if (r == nullptr) return;
  if (r->open) r->open(gNcFilePath.c_str());

  if (r->tool && IsToolPot(0)) {
    ToolTable& t = gToolTable;
    ToolRecord& pot0 = t.tools[0];
    pot0.type = 0;
    pot0.name.reset();
    PluginToolArgs& a = gPluginToolArgs;
    FillPairs(pot0, a);
    char name[PLUGIN_TOOL_NAME_BYTES] = {};
    r->tool(&pot0.type, &pot0.diameter, a.radiusPair, &pot0.cornerOffset, &pot0.cornerHeight, &pot0.bottomAngle,
            a.sidePair, a.edgePair, &pot0.fluteLength, name, &t.shifts[0], &t.pens[0]);
    TakeToolName(name, pot0, nullptr);
    NormalizeToolRecord(pot0, a.radiusPair, a.bottomPair, a.sidePair, a.edgePair);
    if (pot0.type >= 0) {
      ComputeToolGeometry(pot0);
      // Without the mark the kernel would go on cutting with the previous profile.
      pot0.defined = 1;
      // The marker value leaves the current tool's shift as it was, while pot 0 keeps the marker.
      if (t.shifts[0] != kNoShiftMarker) gCurrentTool.shift = t.shifts[0];
      TakePen(t.pens[0]);
      MakePotZeroCurrent();
      // Clears what an earlier tool left in pot 0, so the new one does not inherit its arbor or
      // length. The arbor entry is asked only when a length entry exists.
      t.arbors[0].defined = 0;
      gCurrentTool.arbor.defined = 0;
      ToolLengthRecord& length = t.lengths[0];
      length.kind = LENGTH_KIND_NONE;
      if (r->toolLen) {
        float* extras = a.lengthExtras;
        ToolLengthToPluginArgs(length, extras);
        r->toolLen(&length.kind, &length.projectionLength, &length.neckLength, &length.taperLength, extras);
        TakeToolLengthRecord(length, extras);
        if (r->arbor) {
          ArborRecord& arbor = t.arbors[0];
          TakePluginArbor(arbor, [&](float* divisions) {
            r->arbor(&arbor.defined, &arbor.kind, &arbor.stepCount, arbor.diameters, arbor.heights, divisions);
          });
          gCurrentTool.arbor = arbor;
        }
      }
    }
  }
  if (gCurrentTool.temporary) ReselectTemporaryTool();

  if (r->startPoint) {
    double* p = gNcModal.firstG92Point;
    r->startPoint(p);
    // Every position the interpreter holds gets the same point, so the first block starts there
    // without a leftover distance. With a Z of 100, the block's start, end and both word sets all
    // hold 100.
    for (int a = 0; a < 3; ++a) {
      gPreviousToolPosition[a] = gControlPoint[a] = p[a];
      gNcBlock.end[a] = gNcBlock.words[a] = gNcBlock.start[a] = gNcBlock.previousWords[a] = p[a];
      gNcModal.lastPosition[a] = p[a];
    }
  }
}
