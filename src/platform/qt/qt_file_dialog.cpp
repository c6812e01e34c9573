// The open and save dialogs as QFileDialog (Qt's own widgets, so the program's
// texts can be set on their controls), with the program's filters, the filter
// shown first, the folder and the proposed name.
#include <QFileDialog>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_windows.h"

namespace {
QString FilterText(const std::pair<std::string, std::string>& filter) {
  QString patterns = QString::fromStdString(filter.second);
  patterns.replace(';', ' ');
  return QString::fromStdString(filter.first) + " (" + patterns + ")";
}

// The entry (from 0) of the filter the dialog names, as shown (the description
// alone) or whole; -1 for none.
int FilterNumber(const QString& chosen, const QStringList& filters, const FileChooserRequest& request) {
  for (int k = 0; k < filters.size(); ++k)
    if (chosen == filters[k] || chosen == QString::fromStdString(request.filters[k].first).trimmed()) return k;
  return -1;
}

// The extension of a filter's first pattern ("*.DMF;*.STL" gives "DMF"); empty
// where the pattern names none ("*", "*.*").
QString FilterExtension(const std::string& patterns) {
  const QString first = QString::fromStdString(patterns).section(';', 0, 0).trimmed();
  if (!first.startsWith("*.")) return QString();
  const QString extension = first.mid(2);
  return extension.contains('*') || extension.contains('?') ? QString() : extension;
}

// The file dialog whose save gives a name typed without an extension that of
// the filter chosen as it closes (Qt adds the default suffix to such a name).
class FilterSuffixDialog : public QFileDialog {
 public:
  FilterSuffixDialog(QWidget* parent, const QString& title, const QString& folder, const FileChooserRequest& request,
                     const QStringList& filters)
      : QFileDialog(parent, title, folder), request_(request), filters_(filters) {}
  void accept() override {
    if (acceptMode() == AcceptSave && request_.filterSuffix) {
      const int k = FilterNumber(selectedNameFilter(), filters_, request_);
      const QString extension = k < 0 ? QString() : FilterExtension(request_.filters[k].second);
      setDefaultSuffix(extension.isEmpty() ? QString::fromStdString(request_.defaultSuffix) : extension);
    }
    QFileDialog::accept();
  }

 private:
  const FileChooserRequest& request_;
  const QStringList& filters_;
};

void SetTexts(QFileDialog& dialog, const FileChooserRequest& request) {
  auto set = [&dialog](QFileDialog::DialogLabel label, const std::string& text) {
    if (!text.empty()) dialog.setLabelText(label, QString::fromStdString(text));
  };
  set(QFileDialog::Accept, request.acceptText);
  set(QFileDialog::Reject, request.rejectText);
  set(QFileDialog::FileName, request.nameLabel);
  set(QFileDialog::FileType, request.typeLabel);
}
}  // namespace

bool ChooseFileOnDesktop(const FileChooserRequest& request, std::string* path, int* filterIndex) {
  QtUseInterfaceLanguage();
  QStringList filters;
  for (const auto& f : request.filters) filters << FilterText(f);
  FilterSuffixDialog dialog(QtWindowOf(request.owner), QString::fromStdString(request.title),
                            QString::fromStdString(request.folder), request, filters);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!request.save && request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  // The program's descriptions name their patterns already: Qt shows them as they are.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
    dialog.selectNameFilter(filters[index - 1]);
  }
  if (!request.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
  if (!request.name.empty()) dialog.selectFile(QString::fromStdString(request.name));
  SetTexts(dialog, request);
  dialog.setWindowModality(Qt::ApplicationModal);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  QtModalEnded(request.owner);
  if (!accepted || dialog.selectedFiles().isEmpty()) return false;
  *path = dialog.selectedFiles().front().toStdString();
  *filterIndex = request.filterIndex;
  const int chosen = FilterNumber(dialog.selectedNameFilter(), filters, request);
  if (chosen >= 0) *filterIndex = chosen + 1;
  return true;
}
