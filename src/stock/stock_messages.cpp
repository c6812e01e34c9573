/*
 * Picks the English or Japanese text by gLanguageEnglish and hands it to the notify services, as a
 * plain notice or as a failure, with the same box flags. The shared loader failures take the
 * failure path with one text for both languages.
 */
#include "stock/stock_messages.h"

#include "definitions/settings.h"
#include "definitions/sound_slots.h"
#include "kernel/program_flags.h"
#include "nc/notify_services.h"

void ShowStockMessage(const std::string& english, const std::string& japanese, const std::string& caption) {
  const std::string& text = gLanguageEnglish ? english : japanese;
  // In unattended work the message becomes a line of the batch log.
  NotifyUser(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}

void ShowStockFailure(const std::string& english, const std::string& japanese, const std::string& caption) {
  const std::string& text = gLanguageEnglish ? english : japanese;
  NotifyFailure(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}

void ReportDmfDataError() { ShowStockFailure("Data Destroyed!", "Data Destroyed!", "Data error"); }

void ReportStockMemoryShortage() { ShowStockFailure("Memory over! Try again!", "Memory over! Try again!", "Work Size"); }

void PlayStockSound(int slot) {
  // Only gBatchMode silences the sound here; gRunLogMode is not tested.
  if (gBatchMode || !gDefineSettings.sound) return;
  PlaySoundOnce(slot);
}
