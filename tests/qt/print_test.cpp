// The stock print on the desktop with no printer installed: the print goes to a
// PDF file the user names in a file dialog, one page per copy; cancelling that
// dialog writes nothing.
#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <fstream>
#include <regex>
#include <sstream>

#include "desktop_script.h"
#include "platform/window/message_box.h"
#include "resources/command_ids.h"
#include "shell/commands/stock_commands.h"

namespace {

class PrintTest : public DesktopTest {
 protected:
  // Answers the print's file dialog with path (empty: cancel) once it is up, and
  // says "no" to the question whether to redraw a decimated picture first.
  void AnswerPrintFile(const std::string& path, std::shared_ptr<QString> title) {
    AnswerModal([=](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        box->button(QMessageBox::No)->click();
        return false;  // the file dialog is still to come
      }
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog) return false;
      *title = dialog->windowTitle();
      if (path.empty()) {
        dialog->reject();
        return true;
      }
      dialog->selectFile(QString::fromStdString(path));
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(QString::fromStdString(path));
      static_cast<QDialog*>(dialog)->accept();
      return true;
    });
  }
  void ThenPrint(const char* name) {
    Then(name, [] {
      QAction* print = MenuAction(IDM_PRINT);
      EXPECT_NE(print, nullptr);
      if (!print) return true;
      EXPECT_TRUE(print->isEnabled());
      print->trigger();
      return true;
    });
  }
  std::vector<std::string> PdfFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
    return found;
  }
};

int Count(const std::string& text, const std::regex& pattern) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST_F(PrintTest, WithNoPrinterThePrintWritesAPdfPagePerCopyAndCancelWritesNothing) {
  ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty()) << "this test is for a machine with no printer";
  const std::string pdf = dir_ + "/view.pdf";
  auto title = std::make_shared<QString>();
  ThenWindowShownAndPainted();
  Then("cancel the print", [=, this] {
    AnswerPrintFile("", title);
    return true;
  });
  ThenPrint("print, cancelled");
  Settle();
  Then("nothing written", [=, this] {
    EXPECT_EQ(title->toStdString(), "Print to PDF");
    EXPECT_TRUE(PdfFiles().empty());
    title->clear();
    gPrintSetup.dialog.copies = 2;  // as a printer's dialog would have left them
    AnswerPrintFile(pdf, title);
    return true;
  });
  ThenPrint("print to a file");
  Then("written", [=] { return std::filesystem::exists(pdf) && QueuedMessageCount() == 0; });
  Then("check", [=, this] {
    EXPECT_EQ(title->toStdString(), "Print to PDF");
    EXPECT_EQ(PdfFiles(), std::vector<std::string>{pdf});
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    EXPECT_EQ(text.substr(0, 5), "%PDF-");
    EXPECT_NE(text.find("%%EOF", text.size() > 16 ? text.size() - 16 : 0), std::string::npos);
    EXPECT_EQ(Count(text, std::regex(R"(/Type\s*/Page[^s])")), 2);
    EXPECT_GE(Count(text, std::regex(R"(/Subtype\s*/Image)")), 1);
    // Landscape, as the first print sets it up.
    std::smatch box;
    EXPECT_TRUE(std::regex_search(text, box, std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+))")));
    if (!box.empty()) {
      EXPECT_GT(std::stod(box[1]), std::stod(box[2]));
    }
    EXPECT_EQ(gPrintSetup.dialog.outputFile, pdf);
    return true;
  });
  ThenClose();
  EXPECT_EQ(RunProgram(), 0);
}

}  // namespace
