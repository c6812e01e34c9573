// The one way the stock files and edits tell the user something: a top-most
// box, or in unattended work a line of the run log instead.
#pragma once
#include <string>

// english and japanese are the two texts of the message; caption is shown as
// it is. In batch mode (gBatchMode or gRunLogMode) no box is shown.
void ShowStockMessage(const std::string& english, const std::string& japanese, const std::string& caption);
// A message that says the work could not be done: it marks the work as
// failed (nc/run_logs.h) and is shown as ShowStockMessage shows it.
void ShowStockFailure(const std::string& english, const std::string& japanese, const std::string& caption);

// The failures several loaders share (English only): "Data Destroyed!"
// ("Data error") for a file that is no stock, "Memory over! Try again!"
// ("Work Size") for a grid that cannot be had.
void ReportDmfDataError();
void ReportStockMemoryShortage();

// Plays a sound slot (definitions/sound_slots.h) when SOUND is on and not
// in batch mode.
void PlayStockSound(int slot);
