// Printing on the desktop. With a printer installed the print dialog is
// QPrintDialog (the printer or a file, copies, orientation); with none, the print
// goes to a PDF file the user names in a file dialog. A job is one QPrinter from
// the dialog to the end of its document; each page image of the printer DC is
// drawn over the printable area of one QPrinter page (the image was sized to it).
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <memory>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/message_box.h"

namespace {
struct QtPrintJob {
  HWND owner = nullptr;
  QPrinter printer{QPrinter::HighResolution};
  QPainter painter;  // declared after the printer: it ends before the printer goes
  int pages = 0;
};
QtPrintJob* JobOf(void* job) { return static_cast<QtPrintJob*>(job); }

bool PrintersInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

// The choices kept from the last print.
void Prepare(QPrinter& printer, const PRINTDLG& setup) {
  printer.setPageOrientation(setup.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                    : QPageLayout::Portrait);
  printer.setCopyCount(std::max(1, setup.copies));
  const QString device = QString::fromStdString(setup.device);
  if (!setup.outputFile.empty())
    printer.setOutputFileName(QString::fromStdString(setup.outputFile));
  else if (!device.isEmpty() && QPrinterInfo::availablePrinterNames().contains(device))
    printer.setPrinterName(device);
}

bool AskPrintDialog(QPrinter& printer, const PRINTDLG& setup) {
  QtUseInterfaceLanguage();
  QPrintDialog dialog(&printer, QtWindowOf(setup.owner));
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                     QAbstractPrintDialog::PrintShowPageSize |
                                                     QAbstractPrintDialog::PrintCollateCopies;
  if (!(setup.flags & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
  if (!(setup.flags & PD_NOPAGENUMS)) options |= QAbstractPrintDialog::PrintPageRange;
  dialog.setOptions(options);
  dialog.setWindowModality(Qt::ApplicationModal);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  QtModalEnded(setup.owner);
  return accepted;
}

// No printer: the file the print is written to, as a PDF.
bool AskPdfFile(QPrinter& printer, const PRINTDLG& setup) {
  FileChooserRequest request;
  request.owner = setup.owner;
  request.save = true;
  request.title = "Print to PDF";
  request.name = setup.outputFile.empty() ? "print.pdf" : setup.outputFile;
  request.filters = {{"PDF (*.pdf)", "*.pdf"}};
  request.defaultSuffix = "pdf";
  request.confirmOverwrite = true;
  std::string path;
  int index = 1;
  if (!ChooseFileOnDesktop(request, &path, &index)) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  return true;
}

void TakeChoice(QPrinter& printer, PRINTDLG* setup) {
  // Each copy is a page of its own (the program prints them), so the device makes one.
  setup->copies = std::max(1, printer.copyCount());
  printer.setCopyCount(1);
  setup->orientation =
      printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  setup->outputFile = printer.outputFileName().toStdString();
  if (setup->outputFile.empty()) setup->device = printer.printerName().toStdString();
}

BOOL ChoosePrinter(PRINTDLG* setup, PrinterJobPage* page) {
  const bool printers = PrintersInstalled();
  const bool returnDefault = (setup->flags & PD_RETURNDEFAULT) != 0;
  if (returnDefault) {
    // With no printer the default device is a PDF file, named when the print is asked.
    setup->device = QPrinterInfo::defaultPrinterName().toStdString();
    setup->outputFile.clear();
    if (!(setup->flags & PD_RETURNDC)) return 1;
    if (!printers) return 0;
  }
  auto job = std::make_unique<QtPrintJob>();
  job->owner = setup->owner;
  Prepare(job->printer, *setup);
  if (!returnDefault && !(printers ? AskPrintDialog(job->printer, *setup) : AskPdfFile(job->printer, *setup)))
    return 0;
  TakeChoice(job->printer, setup);
  if (!(setup->flags & PD_RETURNDC)) return 1;
  const QRectF area = job->printer.pageLayout().paintRect(QPageLayout::Inch);
  page->widthInches = area.width();
  page->heightInches = area.height();
  page->job = job.release();
  return 1;
}

bool StartDocument(void* handle, const std::string& name) {
  QtPrintJob* job = JobOf(handle);
  job->printer.setDocName(QString::fromStdString(name));
  if (job->painter.begin(&job->printer)) return true;
  const QString file = job->printer.outputFileName();
  const std::string text = file.isEmpty() ? "The printer " + job->printer.printerName().toStdString() +
                                                " cannot print."
                                          : "The file " + file.toStdString() + " cannot be written.";
  MessageBox(job->owner, text, "Print", MB_OK | MB_ICONSTOP);
  return false;
}

bool PrintPage(void* handle, const Image& page) {
  QtPrintJob* job = JobOf(handle);
  if (!job->painter.isActive() || page.width <= 0 || page.height <= 0) return false;
  if (job->pages > 0 && !job->printer.newPage()) return false;
  ++job->pages;
  const QImage image(reinterpret_cast<const uchar*>(page.pixels.data()), page.width, page.height, page.width * 4,
                     QImage::Format_RGB32);
  job->painter.drawImage(QRect(0, 0, job->printer.width(), job->printer.height()), image);
  return true;
}

bool EndDocument(void* handle) {
  QtPrintJob* job = JobOf(handle);
  return job->painter.isActive() && job->painter.end();
}

void AbortDocument(void* handle) {
  QtPrintJob* job = JobOf(handle);
  job->printer.abort();
  if (job->painter.isActive()) job->painter.end();
  // A file left by a print that did not finish would look like a whole one.
  if (!job->printer.outputFileName().isEmpty()) QFile::remove(job->printer.outputFileName());
}

void ReleaseJob(void* handle) { delete JobOf(handle); }
}  // namespace

PrinterBackend QtPrinterBackend() {
  PrinterBackend backend;
  backend.choose = ChoosePrinter;
  backend.startDocument = StartDocument;
  backend.printPage = PrintPage;
  backend.endDocument = EndDocument;
  backend.abortDocument = AbortDocument;
  backend.release = ReleaseJob;
  return backend;
}
