// Printing: the print dialog, a printer device context whose page is an image,
// and the documents printed. Headless, the dialog answers from a script (OK with a
// number of copies, or cancel; unscripted it cancels) and the pages are kept as
// images. The desktop backend installs a printer backend: its dialog chooses the
// printer, and each finished page image goes to that printer.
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
  // The desktop's choice, kept between calls: the printer ("" its default) or the
  // file the print goes to instead.
  std::string device;
  std::string outputFile;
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

// The desktop's printers. choose answers the dialog, or with PD_RETURNDEFAULT the
// default device without asking; it fills copies, orientation, device and
// outputFile. With PD_RETURNDC it also hands back a job, which prints on the chosen
// device, and the printable area of its page in inches (the page image's size).
// The job's calls follow the printer DC's document; release ends a job (after its
// document, or for a DC deleted before one began).
struct PrinterJobPage {
  void* job = nullptr;
  double widthInches = 0;
  double heightInches = 0;
};
struct PrinterBackend {
  BOOL (*choose)(PRINTDLG* setup, PrinterJobPage* page) = nullptr;
  bool (*startDocument)(void* job, const std::string& documentName) = nullptr;
  bool (*printPage)(void* job, const Image& page) = nullptr;
  bool (*endDocument)(void* job) = nullptr;
  void (*abortDocument)(void* job) = nullptr;
  void (*release)(void* job) = nullptr;
};
// An empty backend (every member null) is headless; jobs of the backend replaced are released.
void SetPrinterBackend(const PrinterBackend& backend);
