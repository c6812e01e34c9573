// Printing: the print dialog, a printer device context whose page is an image,
// and the documents printed, kept page by page. Headless, the dialog answers from
// a script (OK with a number of copies, or cancel); unscripted it cancels.
#pragma once
#include <string>
#include <vector>

#include "platform/canvas/device_context.h"

constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;

struct PRINTDLG {
  HWND owner = nullptr;
  DWORD flags = 0;
  HDC hDC = nullptr;         // with PD_RETURNDC: the printer DC (the caller deletes it)
  int copies = 1;
  int orientation = DMORIENT_PORTRAIT;
  bool hasDevice = false;    // a printer was chosen (kept between calls)
};

// PD_RETURNDEFAULT takes the default printer without asking (0 when none exists).
BOOL PrintDlg(PRINTDLG* setup);
int StartDoc(HDC printer, const std::string& documentName);  // > 0 on success
int StartPage(HDC printer);                                  // a white page
int EndPage(HDC printer);                                    // keeps the page
int EndDoc(HDC printer);
int AbortDoc(HDC printer);

struct PrintedDocument {
  std::string name;
  std::vector<Image> pages;
};
std::vector<PrintedDocument>& PrintedDocuments();
// Headless control: the next dialogs answer OK with these copy counts (0 = cancel).
void ScriptPrintDialog(const std::vector<int>& copies);
void SetPrinterAvailable(bool available);
void ResetPrintJobs();
