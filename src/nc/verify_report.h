// The verification report written after a check pass: the user's template
// "verify_form.def" with its $NAME variables replaced from gNcStats, the
// settings and the definition files, or a short fixed report without one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/window/window_types.h"

constexpr const char* kVerifyTemplateName = "verify_form.def";
constexpr int VERIFY_TEMPLATE_LINE_MAX = 1023;  // characters read per template line

// Writes the report and, unless doNotOpen is set, opens it with the shell.
// A report that cannot be opened stops here after its "Write protect" message.
void WriteVerifyReport(HWND window, int doNotOpen);

// The report's path by NAMING MODE(VERIFY): FIXED the report folder's
// "verify.<suffix>", AUTO the NC file's path with its extension replaced by
// "_verify.<suffix>". 0 and out empty when the path would be too long.
int BuildVerifyReportPath(std::string& out);

// Every number n of first..last whose flag is 1 as "%02d", joined by ",";
// "None" when there is none. flags holds count entries; numbers beyond it
// count as unused.
void WriteUsedCodeList(std::FILE* out, int first, int last, const uint8_t* flags, std::size_t count);

// " hh:mm:ss" (" h:mm:ss" from 100 hours on).
void WriteHoursMinutesSeconds(std::FILE* out, int32_t seconds);

// One template line with its variables replaced; the line ends as the
// template's does, or with a line end when a variable ends it.
void WriteVerifyTemplateLine(std::FILE* out, const char* line);
