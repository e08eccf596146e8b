#include "qtdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>

#include "fontsavedialog.h"

namespace gsw::ui {

QString QtFilterOf(const QString& Filter) {
  const QStringList Parts = Filter.split(QLatin1Char('|'));
  QStringList Entries;
  for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
    QStringList Patterns = Parts[I + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Qt takes the patterns from the last parentheses of an entry.
    Entries << QStringLiteral("%1 (%2)").arg(Parts[I], Patterns.join(QLatin1Char(' ')));
  }
  return Entries.join(QStringLiteral(";;"));
}

QString WithDefaultExt(const QString& FileName, const QString& DefaultExt) {
  if (FileName.isEmpty() || DefaultExt.isEmpty() || !QFileInfo(FileName).suffix().isEmpty()) return FileName;
  return FileName + QLatin1Char('.') + DefaultExt;
}

namespace {

void Prepare(QFileDialog& Dialog, const TFileRequest& Request, const QString& FileName) {
  Dialog.setWindowTitle(Request.Title);
  Dialog.setNameFilter(QtFilterOf(Request.Filter));
  // The descriptions already name their patterns; Qt would show them twice.
  Dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  Dialog.setDefaultSuffix(Request.DefaultExt);
  if (!FileName.isEmpty()) {
    const QFileInfo Info(FileName);
    if (!Info.path().isEmpty() && Info.path() != QStringLiteral(".")) Dialog.setDirectory(Info.path());
    Dialog.selectFile(Info.fileName());
  }
}

}  // namespace

QString TQtDialogs::OpenFile(const TFileRequest& Request) {
  QFileDialog Dialog(FParent);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setFileMode(QFileDialog::ExistingFile);
  Prepare(Dialog, Request, FFileName);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return {};
  FFileName = Dialog.selectedFiles().first();
  return FFileName;
}

QString TQtDialogs::SaveFile(const TFileRequest& Request, const QString& ProposedName, bool* SaveOptions) {
  if (!ProposedName.isEmpty()) {
    const QString Folder = FFileName.isEmpty() ? QString() : QFileInfo(FFileName).path();
    FFileName = Folder.isEmpty() ? ProposedName : Folder + QLatin1Char('/') + ProposedName;
  }
  TFontSaveDialog Dialog(FParent);
  Prepare(Dialog, Request, FFileName);
  Dialog.SaveFontInfo()->parentWidget()->setVisible(SaveOptions != nullptr);
  if (SaveOptions) Dialog.SetSaveFontOptions(*SaveOptions);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return {};
  FFileName = WithDefaultExt(Dialog.selectedFiles().first(), Request.DefaultExt);
  if (SaveOptions) *SaveOptions = Dialog.SaveFontOptions();
  return FFileName;
}

bool TQtDialogs::ChooseFont(QFont& Font) {
  bool Ok = false;
  const QFont Chosen = QFontDialog::getFont(&Ok, Font, FParent);
  if (Ok) Font = Chosen;
  return Ok;
}

QString TQtDialogs::ChooseFolder(const QString& Title) {
  return QFileDialog::getExistingDirectory(FParent, Title);
}

void TQtDialogs::ShowMessage(const QString& Text) {
  QMessageBox::warning(FParent, QApplication::applicationDisplayName(), Text);
}

}  // namespace gsw::ui
