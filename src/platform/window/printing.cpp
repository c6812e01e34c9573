/*
 * Runs print jobs by letting the caller draw each page on an in-memory image behind a printer DC.
 * PrintDlg creates that DC, then StartDoc, StartPage, EndPage and EndDoc follow in this order,
 * with at most one document open at a time. A page whose DC carries a job is passed to the
 * installed backend; without a job the finished images collect in the current document and are
 * stored by EndDoc. One static state holds the pages, the open document and the scripted answers.
 */
#include "platform/window/printing.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <list>

namespace {
// A page of A4 at the resolution below; landscape swaps the sides.
constexpr int kPrinterDpi = 150;
// 210 by 297 mm at 150 dots per inch: 210 / 25.4 * 150 is about 1240, and 297 / 25.4 * 150 is
// about 1754.
constexpr int kPageShort = 1240;
constexpr int kPageLong = 1754;
// A desktop page image never takes more pixels than this (a plotter's long roll
// gets a lower resolution instead of gigabytes).
constexpr double kMostPagePixels = 16e6;

// The image a printer DC draws on and, on the desktop, the job it prints to.
struct PrinterPage {
  Image image;
  HDC dc = nullptr;
  void* job = nullptr;
};

struct PrintState {
  std::deque<int> scripted;
  bool available = true;
  // A list, because each DC keeps a pointer to the image in its entry, and list entries do not
  // move when others are added or erased.
  std::list<PrinterPage> pages;
  std::vector<PrintedDocument> documents;
  bool inDocument = false;
  HDC documentDc = nullptr;
  PrintedDocument current;
};
PrintState& State() {
  static PrintState state;
  return state;
}
PrinterBackend gBackend;

// The address of a deleted DC may come back as a new one, so the DC must also still draw on this
// very image.
bool Alive(const PrinterPage& page) { return IsDeviceContext(page.dc) && page.dc->surface == &page.image; }

PrinterPage* PageOf(HDC dc) {
  for (PrinterPage& page : State().pages)
    if (page.dc == dc && Alive(page)) return &page;
  return nullptr;
}

void ReleaseJob(PrinterPage& page) {
  if (page.job && gBackend.release) gBackend.release(page.job);
  page.job = nullptr;
}

// Ends the desktop jobs, of deleted DCs only (whose images go too) or of all.
void ReleaseJobs(bool all) {
  PrintState& s = State();
  for (auto it = s.pages.begin(); it != s.pages.end();) {
    const bool alive = Alive(*it);
    if (!all && alive) {
      ++it;
      continue;
    }
    // An open document is aborted before its job is released, since the release ends the job
    // handle.
    if (s.inDocument && s.documentDc == it->dc) {
      if (it->job && gBackend.abortDocument) gBackend.abortDocument(it->job);
      s.inDocument = false;
    }
    ReleaseJob(*it);
    it = alive ? std::next(it) : s.pages.erase(it);
  }
}

HDC NewPrinterDc(int width, int height, int dpi, void* job) {
  // The entry is placed in the list first, so the image already has its lasting address when the
  // DC is created on it.
  PrinterPage& page = State().pages.emplace_back();
  ResizeImage(page.image, width, height, 0xFFFFFF);
  page.dc = CreateDcOnImage(&page.image);
  page.dc->printer = true;
  page.dc->logPixels = dpi;
  page.job = job;
  return page.dc;
}

BOOL DesktopPrintDlg(PRINTDLG* setup) {
  PrinterJobPage chosen;
  if (!gBackend.choose(setup, &chosen)) return 0;
  setup->hasDevice = true;
  // Without PD_RETURNDC no DC will carry the job, so it is released here or it would leak.
  if (!(setup->flags & PD_RETURNDC)) {
    if (chosen.job && gBackend.release) gBackend.release(chosen.job);
    return 1;
  }
  const bool landscape = setup->orientation == DMORIENT_LANDSCAPE;
  double w = chosen.widthInches, h = chosen.heightInches;
  if (w <= 0 || h <= 0) {
    w = static_cast<double>(landscape ? kPageLong : kPageShort) / kPrinterDpi;
    h = static_cast<double>(landscape ? kPageShort : kPageLong) / kPrinterDpi;
  }
  // The resolution falls only when the page would exceed the pixel limit. A roll of 36 by 100
  // inches gives sqrt(16e6 / 3600) = 66 dpi, an image of 2376 by 6600; an A4 page stays at 150.
  const int dpi = std::max(1, std::min(kPrinterDpi, static_cast<int>(std::sqrt(kMostPagePixels / (w * h)))));
  setup->hDC = NewPrinterDc(std::max(1, static_cast<int>(std::lround(w * dpi))),
                            std::max(1, static_cast<int>(std::lround(h * dpi))), dpi, chosen.job);
  return 1;
}

// The job of the open document, null headless.
void* DocumentJob() {
  PrinterPage* page = PageOf(State().documentDc);
  return page ? page->job : nullptr;
}
}  // namespace

BOOL PrintDlg(PRINTDLG* setup) {
  PrintState& s = State();
  if (!setup) return 0;
  ReleaseJobs(false);  // the pages of deleted DCs
  if (gBackend.choose) return DesktopPrintDlg(setup);
  if (!s.available) return 0;
  // PD_RETURNDEFAULT skips this block, so it uses up no scripted answer and leaves copies as it
  // was.
  if (!(setup->flags & PD_RETURNDEFAULT)) {
    int copies = 0;
    if (!s.scripted.empty()) {
      copies = s.scripted.front();
      s.scripted.pop_front();
    }
    if (copies <= 0) return 0;
    setup->copies = copies;
  }
  setup->hasDevice = true;
  if (setup->flags & PD_RETURNDC) {
    bool landscape = setup->orientation == DMORIENT_LANDSCAPE;
    setup->hDC = NewPrinterDc(landscape ? kPageLong : kPageShort, landscape ? kPageShort : kPageLong, kPrinterDpi,
                              nullptr);
  }
  return 1;
}

int StartDoc(HDC printer, const std::string& documentName) {
  PrintState& s = State();
  if (!IsDeviceContext(printer) || !printer->printer || s.inDocument) return 0;
  // The backend is asked before any state changes, so a refusal leaves no document open.
  if (PrinterPage* page = PageOf(printer); page && page->job)
    if (!gBackend.startDocument || !gBackend.startDocument(page->job, documentName)) return 0;
  s.inDocument = true;
  s.documentDc = printer;
  s.current = PrintedDocument{documentName, {}};
  return 1;
}

int StartPage(HDC printer) {
  if (!IsDeviceContext(printer) || !printer->printer || !State().inDocument) return 0;
  for (auto& p : printer->surface->pixels) p = 0xFFFFFF;
  return 1;
}

int EndPage(HDC printer) {
  if (!IsDeviceContext(printer) || !printer->printer || !State().inDocument) return 0;
  if (void* job = DocumentJob()) return gBackend.printPage && gBackend.printPage(job, *printer->surface) ? 1 : 0;
  // Stores a copy, because the DC has a single image that the next StartPage paints white again.
  State().current.pages.push_back(*printer->surface);
  return 1;
}

int EndDoc(HDC printer) {
  PrintState& s = State();
  if (!IsDeviceContext(printer) || !s.inDocument) return 0;
  // Cleared before the backend answers, so the document counts as closed even when writing it
  // fails.
  s.inDocument = false;
  if (PrinterPage* page = PageOf(s.documentDc); page && page->job) {
    const bool written = gBackend.endDocument && gBackend.endDocument(page->job);
    ReleaseJob(*page);
    s.current = PrintedDocument{};
    return written ? 1 : 0;
  }
  s.documents.push_back(std::move(s.current));
  return 1;
}

// Ignores its argument and acts on the open document; it returns 1 even when there is none.
int AbortDoc(HDC) {
  PrintState& s = State();
  if (PrinterPage* page = PageOf(s.documentDc); s.inDocument && page && page->job) {
    if (gBackend.abortDocument) gBackend.abortDocument(page->job);
    ReleaseJob(*page);
  }
  s.inDocument = false;
  s.current = PrintedDocument{};
  return 1;
}

std::vector<PrintedDocument>& PrintedDocuments() { return State().documents; }
void ScriptPrintDialog(const std::vector<int>& copies) { State().scripted.assign(copies.begin(), copies.end()); }
void SetPrinterAvailable(bool available) { State().available = available; }

void ResetPrintJobs() {
  // Must come before the state is replaced, because the page list holds the only record here of
  // which jobs to release.
  ReleaseJobs(true);
  State() = PrintState{};
}

void SetPrinterBackend(const PrinterBackend& backend) {
  if (backend.choose == gBackend.choose && backend.release == gBackend.release) return;  // installed again
  // The old jobs are released while gBackend still holds the callbacks that belong to them.
  ReleaseJobs(true);
  gBackend = backend;
}
