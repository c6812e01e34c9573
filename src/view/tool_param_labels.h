// The labels of the tool data lines the tool display draws ("直径", ...), and
// their English forms, which the message file switches on as it turns the
// program English.
#pragma once
#include <array>
#include <string>

constexpr int TOOL_PARAM_LABEL_COUNT = 19;
extern std::array<std::string, TOOL_PARAM_LABEL_COUNT> gToolParamLabels;

// The English label for each index that has one; the others are kept.
void UseEnglishToolParamLabels();
// The Japanese labels back.
void ResetToolParamLabels();
