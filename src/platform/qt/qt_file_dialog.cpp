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
  QFileDialog dialog(QtWindowOf(request.owner), QString::fromStdString(request.title),
                     QString::fromStdString(request.folder));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!request.save && request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  // The program's descriptions name their patterns already: Qt shows them as they are.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  QStringList filters;
  for (const auto& f : request.filters) filters << FilterText(f);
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
  const QString chosen = dialog.selectedNameFilter();  // as shown: the description alone
  for (int k = 0; k < filters.size(); ++k)
    if (chosen == filters[k] || chosen == QString::fromStdString(request.filters[k].first).trimmed()) *filterIndex = k + 1;
  return true;
}
