/*
 * Shows the program's dialogs through Qt's own. File requests carry filters in "Desc|patterns"
 * form, which QtFilterOf turns into Qt name filters; FNames supplies the starting file name for
 * each request and remembers the chosen one under the request's title. ChooseFont works around
 * Qt's matching by style name so that the caller's family, bold and italic survive when the user
 * leaves them alone. Message boxes take the parent window's title.
 */
#include "qtdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdlib>

#include "fallbackdialog.h"
#include "fontgenerator.h"
#include "fontsavedialog.h"

namespace gsw::ui {

QString QtFilterOf(const QString& Filter) {
  const QStringList Parts = Filter.split(QLatin1Char('|'));
  QStringList Entries;
  // Parts are read in pairs, so a trailing description without patterns is dropped:
  // "Fonts|*.mtf;*.bin" gives "Fonts (*.mtf *.bin)".
  for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
    QStringList Patterns = Parts[I + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Qt takes the patterns from the last parentheses of an entry.
    Entries << QStringLiteral("%1 (%2)").arg(Parts[I], Patterns.join(QLatin1Char(' ')));
  }
  return Entries.join(QStringLiteral(";;"));
}

QString WithDefaultExt(const QString& FileName, const QString& DefaultExt) {
  // "font" with "mtf" gives "font.mtf"; "font.bin", an empty name or an empty DefaultExt leave the
  // name as it is.
  if (FileName.isEmpty() || DefaultExt.isEmpty() || !QFileInfo(FileName).suffix().isEmpty()) return FileName;
  return FileName + QLatin1Char('.') + DefaultExt;
}

QString FamilyWithoutFoundry(const QString& QtFamily) {
  const QString Family = QtFamily.trimmed();
  if (!Family.endsWith(QLatin1Char(']'))) return Family;
  // "Nimbus Sans [urw]" finds " [" at 11 and gives "Nimbus Sans"; "[urw]" alone has no " [" and
  // comes back unchanged.
  const qsizetype Open = Family.lastIndexOf(QLatin1String(" ["));
  return Open > 0 ? Family.left(Open).trimmed() : Family;
}

QString PlainStyleName(const QString& Family, bool Bold, bool Italic) {
  const int Weight = Bold ? QFont::Bold : QFont::Normal;
  QString Best;
  int BestDistance = 0;
  for (const QString& Style : QFontDatabase::styles(Family)) {
    const QFont Styled = QFontDatabase::font(Family, Style, 12);
    // Styles whose slant or boldness differs from the request are never candidates.
    if ((Styled.style() != QFont::StyleNormal) != Italic || Styled.bold() != Bold) continue;
    // The nearest weight first; of equal weights the shortest name, which is the plain
    // style ("Bold" before "Condensed Bold").
    const int Distance = std::abs(Styled.weight() - Weight) * 1000 + static_cast<int>(Style.size());
    if (Best.isEmpty() || Distance < BestDistance) {
      Best = Style;
      BestDistance = Distance;
    }
  }
  return Best;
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
    // A bare name has path "."; the dialog then keeps its own folder.
    if (!Info.path().isEmpty() && Info.path() != QStringLiteral(".")) Dialog.setDirectory(Info.path());
    if (!Info.fileName().isEmpty()) Dialog.selectFile(Info.fileName());
  }
}

}  // namespace

QString TQtDialogs::OpenFile(const TFileRequest& Request) {
  QFileDialog Dialog(FParent);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setFileMode(QFileDialog::ExistingFile);
  Prepare(Dialog, Request, FNames.ForOpen(Request));
  // Cancel, or no file chosen, returns an empty name and remembers nothing.
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return {};
  const QString FileName = Dialog.selectedFiles().first();
  FNames.Remember(Request.Title, FileName);
  return FileName;
}

QString TQtDialogs::SaveFile(const TFileRequest& Request, const QString& ProposedName, bool* SaveOptions) {
  TFontSaveDialog Dialog(FParent);
  Prepare(Dialog, Request, FNames.ForSave(Request, ProposedName));
  // The save-options panel shows only when the caller passes SaveOptions, which is read before the
  // dialog runs and written after it is accepted.
  Dialog.SaveFontInfo()->parentWidget()->setVisible(SaveOptions != nullptr);
  if (SaveOptions) Dialog.SetSaveFontOptions(*SaveOptions);
  Dialog.SetNote(Request.Note);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return {};
  // The returned name gets DefaultExt when it has none, so the name remembered and returned is the
  // one written.
  const QString FileName = WithDefaultExt(Dialog.selectedFiles().first(), Request.DefaultExt);
  FNames.Remember(Request.Title, FileName);
  if (SaveOptions) *SaveOptions = Dialog.SaveFontOptions();
  return FileName;
}

bool TQtDialogs::ChooseFont(QFont& Font) {
  const QString Family = Font.families().value(0, Font.family());
  // Without a style name Qt looks for "Normal" or "Regular"; a family whose regular style
  // has another name ("Book") would open on its first style, often the oblique one.
  QFont Shown(Font);
  const QString Style = PlainStyleName(Family, Font.bold(), Font.italic());
  if (!Style.isEmpty()) Shown.setStyleName(Style);

  QFontDialog Dialog(Shown, FParent);
  // Taken from the dialog rather than from Shown, so the comparisons below are against the face Qt
  // actually opened on.
  const QFont Before = Dialog.currentFont();
  if (Dialog.exec() != QDialog::Accepted) return false;
  const QFont Chosen = Dialog.selectedFont();

  QFont Result(Chosen);
  // An empty style name lets the bold and italic set below decide the face.
  Result.setStyleName(QString());
  const bool SameFamily = Chosen.family() == Before.family();
  if (SameFamily) {
    // The caller's family string is kept as given, not replaced by Qt's possibly foundry-qualified
    // name.
    Result.setFamilies({Family});
  } else {
    // The face that draws the chosen family: the family itself when installed.
    Result.setFamilies({QString::fromStdString(ResolveFace(FamilyWithoutFoundry(Chosen.family()).toStdString()))});
  }
  if (SameFamily && Chosen.styleName() == Before.styleName()) {
    // The style was left as shown: keep the styles as given, also one the family only
    // has synthesised.
    Result.setBold(Font.bold());
    Result.setItalic(Font.italic());
  } else {
    Result.setBold(Chosen.bold());
    Result.setItalic(Chosen.style() != QFont::StyleNormal);
  }
  Font = Result;
  return true;
}

QString TQtDialogs::ChooseFolder(const QString& Title) {
  const QString Folder = QFileDialog::getExistingDirectory(FParent, Title, FNames.ForFolder(Title));
  FNames.RememberFolder(Title, Folder);
  return Folder;
}

QString TQtDialogs::MessageTitle() const {
  return FParent ? FParent->window()->windowTitle() : QGuiApplication::applicationDisplayName();
}

void TQtDialogs::ShowMessage(const QString& Text) {
  QMessageBox Box(QMessageBox::Warning, MessageTitle(), Text, QMessageBox::Ok, FParent);
  Box.exec();
}

void TQtDialogs::ShowInformation(const QString& Text) {
  QMessageBox Box(QMessageBox::Information, MessageTitle(), Text, QMessageBox::Ok, FParent);
  Box.exec();
}

bool TQtDialogs::EditFallbacks(const QStringList& Faces, std::vector<TFallbackFace>& Fallbacks) {
  TFallbackDialog Dialog(Faces, Fallbacks, *this, FParent);
  if (Dialog.exec() != QDialog::Accepted) return false;
  Fallbacks = Dialog.Fallbacks();
  return true;
}

QString TQtDialogs::AskText(const QString& Title, const QString& Label) {
  return QInputDialog::getText(FParent, Title, Label).trimmed();
}

bool TQtDialogs::Confirm(const QString& Text) {
  // Cancel is the default button, so Enter keeps the edits; only Discard returns true.
  QMessageBox Box(QMessageBox::Question, MessageTitle(), Text, QMessageBox::Discard | QMessageBox::Cancel, FParent);
  Box.setDefaultButton(QMessageBox::Cancel);
  return Box.exec() == QMessageBox::Discard;
}

}  // namespace gsw::ui
