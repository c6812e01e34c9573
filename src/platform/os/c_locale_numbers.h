// Numbers read and written in the C locale whatever the process locale is, so that
// a settings or definition file means the same on every machine ("1.5", never "1,5").
#pragma once
#include <cstddef>
#include <string>

// strtod: leading white space, an optional sign, then decimal digits with an optional
// point and exponent. Hexadecimal, "inf" and "nan" are not numbers here: a word such
// as "INFO" or "0x12" in a definition file must not read as infinity or 18.
// *end (when given) points just past the number, or at text when there is none.
double CStrToDouble(const char* text, const char** end);

// atof and atoi: the leading number, 0 when there is none. CAtoi saturates at the
// int range instead of overflowing.
double CAtof(const char* text);
int CAtoi(const char* text);

// snprintf in the C locale: at most size bytes, terminator included; returns the
// length the full text would have (as snprintf does), or -1 on a format error.
int CFormat(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
std::string CFormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
