/*
 * Keeps the current label texts in one global array that starts out Japanese, is overwritten entry
 * by entry for English and is rebuilt whole to go back.
 */
#include "view/tool_param_labels.h"

namespace {

// Labels are matched by index alone, so an entry inserted here needs its partner at the same place
// in the English table.
constexpr std::array<const char*, TOOL_PARAM_LABEL_COUNT> kToolParamLabels = {
    "直径", "角Ｒ", "Ｅ幅", "Ｆ高", "底角", "側角", "有効", "突出", "TopR", "Cp-w",
    "首下", "Tp-L", "Ｓ径", "ARad", "BRad", "Aang", "Bang", "内高", "上径"};

// English labels by index; nullptr keeps the label.
constexpr std::array<const char*, TOOL_PARAM_LABEL_COUNT> kEnglishToolParamLabels = {
    "Dia ", "C-r ", "E-w ", "F-h ", "BotA", "SidA", " H  ", "Len ", nullptr, nullptr,
    " Lu ", " Lt ", " Ds ", nullptr, nullptr, nullptr, nullptr, nullptr, " Du "};

std::array<std::string, TOOL_PARAM_LABEL_COUNT> JapaneseLabels() {
  std::array<std::string, TOOL_PARAM_LABEL_COUNT> out;
  for (int i = 0; i < TOOL_PARAM_LABEL_COUNT; ++i) out[i] = kToolParamLabels[i];
  return out;
}

}  // namespace

std::array<std::string, TOOL_PARAM_LABEL_COUNT> gToolParamLabels = JapaneseLabels();

// For example, index 0 becomes "Dia " while index 8 keeps "TopR".
void UseEnglishToolParamLabels() {
  for (int i = 0; i < TOOL_PARAM_LABEL_COUNT; ++i)
    if (kEnglishToolParamLabels[i] != nullptr) gToolParamLabels[i] = kEnglishToolParamLabels[i];
}

void ResetToolParamLabels() { gToolParamLabels = JapaneseLabels(); }
