/*
 * Reports, as one text line per stretch of tool use, the tool dimensions gathered in
 * gToolRequirement. WriteToolRequirementLine decides whether a line is due, has
 * FormatToolRequirementLine build it from the global settings, tool and requirement, then clears
 * the requirement for the next stretch. Formatting must therefore come before the clearing.
 */
#include "run/tool_requirement_output.h"

#include <algorithm>
#include <cstdio>

#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/node_update.h"
#include "kernel/program_flags.h"
#include "platform/os/c_locale_numbers.h"
#include "view/tool_display.h"

ReplacementFile gRequirementFile;
// A line is due only while this is nonzero; writing clears it, so a second call straight after
// adds nothing.
int gToolUsedSinceLine = 0;

namespace {

const char* Text(const char* english, const char* japanese) { return gLanguageEnglish ? english : japanese; }

bool IsLength2(int kind) { return kind == LENGTH_KIND_LENGTH2 || kind == LENGTH_KIND_LENGTH2A; }
bool IsLength3(int kind) { return kind == LENGTH_KIND_LENGTH3 || kind == LENGTH_KIND_LENGTH3A; }

// The projection length with what LENGTH TYPE adds for the shank itself.
double CompletedLength(const ToolRequirement& q, int kind) {
    // Type 1 with a LENGTH2 kind, requiredLength 40, lu 30 and taperLength 15 gives max(40, 45) =
    // 45, printed as 46.000 after the caller's 1.0 margin. Other types and kinds keep
    // requiredLength, except type 4, which compares with lu alone.
    const int type = gDefineSettings.lengthType;
    double length = q.requiredLength;
    if (type == 1 && IsLength2(kind)) length = std::max(length, q.lu + gCurrentTool.length.taperLength);
    if (type == 1 && IsLength3(kind)) length = std::max(length, q.lu + gToolProfile.neckTop);
    if (type == 4 && (IsLength2(kind) || IsLength3(kind))) length = std::max(length, q.lu);
    return length;
}

// The order of the tests matters: an operator stop wins over any code, and 7 and codes above 100
// must be picked out before the general test for above 0. Zero or a negative code adds no text.
const char* StopWarning(int stoppedByOperator, int endCode) {
    if (stoppedByOperator) return Text(" *Warning*STOP(Operation)", " *警告*中断(操作)");
    if (endCode == 7) return Text(" *Warning*STOP(Over Load)", " *警告*中断(過負荷)");
    if (endCode > 100) return Text(" *Warning*STOP(NC Error)", " *警告*中断(NCエラー)");
    if (endCode > 0) return Text(" *Warning*STOP(Interference etc)", " *警告*中断(干渉など)");
    return "";
}

}  // namespace

void FormatToolRequirementLine(int stoppedByOperator, int endCode, std::string& out) {
    const DefineSettings& d = gDefineSettings;
    const CurrentTool& ct = gCurrentTool;
    const ToolRequirement& q = gToolRequirement;
    const int kind = ct.length.kind;

    std::string name;
    FormatToolTypeName(ct.tool, name);
    out = ct.temporary ? CFormatString("TMP:%s", name.c_str()) : CFormatString("T%02d:%s", gCurrentToolNo, name.c_str());

    if (d.arborLevel == ARBOR_CHECK_OUTPUT) {
        if (!ct.arbor.defined && ct.attachment.kind == 0)
            out += Text(":ARBOR not defined ", ":ARBOR未定義（算出不能） ");
        else
            out += CFormatString(Text(":Length=%8.3f", ":突出=%8.3f以上"), CompletedLength(q, kind) + 1.0);
        if (IsLength2(kind) || IsLength3(kind)) {
            // A negative lt marks that no such length will do and is printed as NG; zero still
            // counts as a value and prints as 1.000.
            if (q.lt >= 0)
                out += CFormatString(Text(":Lu=%7.3f or Lt=%7.3f", ":首下=%7.3f or Lt=%7.3f以上"), q.lu + 1.0,
                                     q.lt + 1.0);
            else
                out += CFormatString(Text(":Lu=%7.3f or Lt= NG", ":首下=%7.3f or Lt= NG"), q.lu + 1.0);
        }
    }
    if (d.heightCheck == TOOL_CHECK_OUTPUT)
        out += CFormatString(Text(":Height=%8.3f", ":刃長=%8.3f以上"), q.requiredHeight + 1.0);
    // Unlike the lengths and the height above, these two values are printed without the added 1.0.
    if (d.chipWidthCheck == TOOL_CHECK_OUTPUT) {
        if (ct.tool.type == TOOL_VERTICAL)
            out += CFormatString(Text(":TipW=%8.3f", ":チップ幅=%8.3f以上"), q.requiredTipWidth);
        else if (ct.tool.type == TOOL_RADIUS)
            out += CFormatString(Text(":CenterH=%8.3f", ":中心高さ=%8.3f以上"), q.requiredCentreHeight);
        else
            out += Text(":NOT VERTICAL ", ":NOT VERTICAL（算出不能）");
    }
    out += StopWarning(stoppedByOperator, endCode);
    out += '\n';
}

void WriteToolRequirementLine(int stoppedByOperator, int endCode) {
    const DefineSettings& d = gDefineSettings;
    if (d.arborLevel != ARBOR_CHECK_OUTPUT && d.heightCheck != TOOL_CHECK_OUTPUT &&
        d.chipWidthCheck != TOOL_CHECK_OUTPUT)
        return;
    // Returning here or above leaves the requirement and the flag untouched, so they carry on to a
    // later call.
    if (gRunMode >= RUN_MODE_TOOL_TIP_PATH || !gToolUsedSinceLine) return;
    if (gRequirementFile) {
        std::string line;
        FormatToolRequirementLine(stoppedByOperator, endCode, line);
        std::fwrite(line.data(), 1, line.size(), gRequirementFile.Stream());
        std::fflush(gRequirementFile.Stream());
    }
    // The clearing also happens when no file is open, so the next stretch starts from zero either
    // way.
    ToolRequirement& q = gToolRequirement;
    q.requiredLength = q.requiredHeight = q.requiredTipWidth = q.requiredCentreHeight = 0;
    q.lu = q.lt = q.requiredTaperSlope = 0;
    gToolUsedSinceLine = 0;
}
