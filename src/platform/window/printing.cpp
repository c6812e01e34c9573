#include "platform/window/printing.h"

#include <deque>
#include <list>

namespace {
// A page of A4 at the resolution below; landscape swaps the sides.
constexpr int kPrinterDpi = 150;
constexpr int kPageShort = 1240;
constexpr int kPageLong = 1754;

struct PrintState {
  std::deque<int> scripted;
  bool available = true;
  std::list<Image> pageImages;  // the surfaces of printer DCs
  std::vector<PrintedDocument> documents;
  bool inDocument = false;
  PrintedDocument current;
};
PrintState& State() {
  static PrintState state;
  return state;
}
}  // namespace

BOOL PrintDlg(PRINTDLG* setup) {
  PrintState& s = State();
  if (!setup || !s.available) return 0;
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
    s.pageImages.emplace_back();
    ResizeImage(s.pageImages.back(), landscape ? kPageLong : kPageShort, landscape ? kPageShort : kPageLong,
                0xFFFFFF);
    setup->hDC = CreateDcOnImage(&s.pageImages.back());
    setup->hDC->printer = true;
    setup->hDC->logPixels = kPrinterDpi;
  }
  return 1;
}

int StartDoc(HDC printer, const std::string& documentName) {
  if (!IsDeviceContext(printer) || !printer->printer || State().inDocument) return 0;
  State().inDocument = true;
  State().current = PrintedDocument{documentName, {}};
  return 1;
}

int StartPage(HDC printer) {
  if (!IsDeviceContext(printer) || !printer->printer || !State().inDocument) return 0;
  for (auto& p : printer->surface->pixels) p = 0xFFFFFF;
  return 1;
}

int EndPage(HDC printer) {
  if (!IsDeviceContext(printer) || !printer->printer || !State().inDocument) return 0;
  State().current.pages.push_back(*printer->surface);
  return 1;
}

int EndDoc(HDC printer) {
  if (!IsDeviceContext(printer) || !State().inDocument) return 0;
  State().inDocument = false;
  State().documents.push_back(std::move(State().current));
  return 1;
}

int AbortDoc(HDC) {
  State().inDocument = false;
  State().current = PrintedDocument{};
  return 1;
}

std::vector<PrintedDocument>& PrintedDocuments() { return State().documents; }
void ScriptPrintDialog(const std::vector<int>& copies) { State().scripted.assign(copies.begin(), copies.end()); }
void SetPrinterAvailable(bool available) { State().available = available; }
void ResetPrintJobs() { State() = PrintState{}; }
