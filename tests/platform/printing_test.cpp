// Printing through a desktop printer backend: the page image takes the chosen
// page's size, finished pages go to the backend's job instead of being kept, and
// every job is released exactly once, also when its DC goes before a document
// or the backend is replaced while a document is open.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/window/printing.h"
#include "platform/window/window.h"

namespace {
struct FakePrinter {
  double width = 11, height = 8.5;  // printable inches
  bool cancel = false;
  int nextJob = 1;
  std::vector<std::string> calls;
  std::map<intptr_t, int> released;
};
FakePrinter* gFake = nullptr;

intptr_t Id(void* job) { return reinterpret_cast<intptr_t>(job); }

PrinterBackend FakeBackend() {
  PrinterBackend b;
  b.choose = [](PRINTDLG* setup, PrinterJobPage* page) -> BOOL {
    if (gFake->cancel) return 0;
    setup->copies = 2;
    if (setup->flags & PD_RETURNDC) {
      page->job = reinterpret_cast<void*>(static_cast<intptr_t>(gFake->nextJob++));
      page->widthInches = gFake->width;
      page->heightInches = gFake->height;
    }
    return 1;
  };
  b.startDocument = [](void* job, const std::string& name) {
    gFake->calls.push_back("start " + std::to_string(Id(job)) + " " + name);
    return true;
  };
  b.printPage = [](void* job, const Image& page) {
    gFake->calls.push_back("page " + std::to_string(Id(job)) + " " + std::to_string(page.width) + "x" +
                           std::to_string(page.height));
    return true;
  };
  b.endDocument = [](void* job) {
    gFake->calls.push_back("end " + std::to_string(Id(job)));
    return true;
  };
  b.abortDocument = [](void* job) { gFake->calls.push_back("abort " + std::to_string(Id(job))); };
  b.release = [](void* job) { ++gFake->released[Id(job)]; };
  return b;
}

class PrinterBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowLayer();
    gFake = &fake_;
    SetPrinterBackend(FakeBackend());
  }
  void TearDown() override {
    SetPrinterBackend(PrinterBackend{});
    ResetWindowLayer();
    gFake = nullptr;
  }
  HDC Ask() {
    PRINTDLG setup;
    setup.flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    return PrintDlg(&setup) ? setup.hDC : nullptr;
  }
  FakePrinter fake_;
};

TEST_F(PrinterBackendTest, PagesGoToTheChosenPrinterAndEachJobIsReleasedOnce) {
  HDC dc = Ask();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1650);  // 11 x 8.5 inches at 150 dpi
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1275);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
  ASSERT_GT(StartDoc(dc, "VESKAL2000"), 0);
  for (int copy = 0; copy < 2; ++copy) {
    StartPage(dc);
    EndPage(dc);
  }
  EXPECT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"start 1 VESKAL2000", "page 1 1650x1275", "page 1 1650x1275",
                                                   "end 1"}));
  EXPECT_TRUE(PrintedDocuments().empty());
  EXPECT_EQ(fake_.released, (std::map<intptr_t, int>{{1, 1}}));

  // A DC deleted before its document: its job ends at the next dialog, even a cancelled one.
  DeleteDC(Ask());
  fake_.cancel = true;
  EXPECT_EQ(Ask(), nullptr);
  EXPECT_EQ(fake_.released, (std::map<intptr_t, int>{{1, 1}, {2, 1}}));

  // A plotter's long roll: a lower resolution, not gigabytes.
  fake_.cancel = false;
  fake_.width = 36;
  fake_.height = 400;
  dc = Ask();
  ASSERT_NE(dc, nullptr);
  EXPECT_LT(GetDeviceCaps(dc, LOGPIXELSX), 150);
  EXPECT_LE(static_cast<double>(GetDeviceCaps(dc, HORZRES)) * GetDeviceCaps(dc, VERTRES), 16e6);

  // The backend replaced while a document is open: the document is aborted, the job released.
  ASSERT_GT(StartDoc(dc, "VESKAL2000"), 0);
  SetPrinterBackend(PrinterBackend{});
  EXPECT_EQ(fake_.calls.back(), "abort 3");
  EXPECT_EQ(fake_.released, (std::map<intptr_t, int>{{1, 1}, {2, 1}, {3, 1}}));
  DeleteDC(dc);
}

}  // namespace
