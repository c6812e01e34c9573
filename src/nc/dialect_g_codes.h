// The G numbers the interpreter's tables do not read, judged by what they do
// on a machine. Passing over one that changes positions, arcs, feeds or the
// coordinate system would verify another program than the machine runs, so
// those are refused with an NC error that names them; the defaults the
// interpreter reads anyway (millimetres, feed per minute, incremental arc
// centres, spindle speed in rpm) are taken without a word; every other one
// (modes of the servo, look-ahead, exact stop ...) is passed over and named
// as a warning. Only the normal dialect (and MAZAK and SIEMENS, which read as
// it) is judged by the table; in the OSP and HEIDENHAIN dialects every code
// their tables do not read is passed over and named.
#pragma once
#include <cstdint>
#include <string>

enum GCodeVerdict : int {
  G_CODE_ACCEPTED = 0,     // what the interpreter reads anyway
  G_CODE_PASSED_OVER = 1,  // named once per program as a warning
  G_CODE_REFUSED = 2,      // an NC error
};

// g with the digits after its decimal point (fraction, "" for none). readByTable:
// the dialect's tables read g itself, so a decimal form of it (G28.1, G54.4) is
// another code, refused in the normal dialect unless the table says otherwise.
GCodeVerdict JudgePassedOverGCode(int32_t g, const std::string& fraction, bool readByTable);

// The name messages give the code: "G05.1", "G61", "G154".
std::string GCodeName(int32_t g, const std::string& fraction);

// "G90.1 - Absolute arc centres are not supported!" for a refused code's
// name, in the current language.
std::string RefusedGCodeMessage(const std::string& name);
