/*
 * Stacks the command bar's buttons into a single column at static initialization, and registers
 * the finished template when asked.
 */
#include "resources/command_bar_dialog.h"


namespace {
// Paired by index with kCommandBarButtonIds and kCommandBarKeys, so the three lists must be
// reordered together.
const char* const kCaptions[COMMAND_BAR_BUTTON_COUNT] = {
    "初期(&R)", "最大(&F)", "ｽﾞｰﾑ(&Z)", "拡大(&W)", "縮小(&S)", "第１(&1)", "第２(&2)",
    "第３(&3)", "第４(&4)", "-15 (&5)", "+15 (&6)", "後ろ(&7)", " XZ (&8)", " YZ (&9)",
    " XY (&0)", "上側(&U)", "下側(&D)", "描画(&P)", "戻す(&C)", "保存(&B)"};

DialogTemplate Make() {
  DialogTemplate d;
  d.resourceId = IDD_COMMAND_BAR;
  d.titleJa = "メニュー";
  d.width = 32;
  d.height = 244;
  int y = 0;
  for (int k = 0; k < COMMAND_BAR_BUTTON_COUNT; ++k) {
    // Eighteen buttons of 12 units end at 216; the line takes 217 to 219, the next button starts
    // at 220, and the last ends at 244, the template's height.
    if (k == 18) {
      // The sunken line that sets the two view-keeping buttons apart.
      ControlItem line;
      line.kind = CONTROL_STATIC;
      line.x = 0;
      line.y = y + 1;
      line.width = 32;
      line.height = 2;
      d.controls.push_back(line);
      y += 4;
    }
    ControlItem b;
    b.kind = CONTROL_BUTTON;
    b.id = kCommandBarButtonIds[k];
    b.textJa = kCaptions[k];
    b.x = 0;
    b.y = y;
    b.width = 32;
    b.height = 12;
    d.controls.push_back(b);
    y += 12;
  }
  return d;
}
}  // namespace

const DialogTemplate kCommandBarDialog = Make();

void RegisterCommandBarDialog() { RegisterDialogTemplate(&kCommandBarDialog); }
