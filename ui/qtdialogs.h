#pragma once
// The dialogs of the running program: Qt's file, font and message dialogs.

#include <QStringList>

#include "dialogs.h"
#include "filenamememory.h"

class QWidget;

namespace gsw::ui {

// "Desc|*.a;*.b|Desc|*.c" -> "Desc (*.a *.b);;Desc (*.c)"
QString QtFilterOf(const QString& Filter);
// Appends "." + DefaultExt when FileName has no extension (nor DefaultExt is empty).
QString WithDefaultExt(const QString& FileName, const QString& DefaultExt);

// The installed family that Qt's family name stands for: Qt qualifies a family found at
// more than one foundry ("Nimbus Sans [urw]"), which no rasteriser and no face list knows.
QString FamilyWithoutFoundry(const QString& QtFamily);
// The style of Family that shows Bold and Italic as plainly as the family can ("Book"
// rather than "Condensed" for DejaVu Sans); empty when none has that weight and slant.
QString PlainStyleName(const QString& Family, bool Bold, bool Italic);

class TQtDialogs : public IDialogs {
 public:
  explicit TQtDialogs(QWidget* Parent) : FParent(Parent) {}

  QString OpenFile(const TFileRequest& Request) override;
  QString SaveFile(const TFileRequest& Request, const QString& ProposedName, bool* SaveOptions) override;
  bool ChooseFont(QFont& Font) override;
  QString ChooseFolder(const QString& Title) override;
  void ShowMessage(const QString& Text) override;
  void ShowInformation(const QString& Text) override;
  bool EditFallbacks(const QStringList& Faces, std::vector<TFallbackFace>& Fallbacks) override;
  QString AskText(const QString& Title, const QString& Label) override;
  bool Confirm(const QString& Text) override;

 private:
  // The window's own title: Qt would otherwise put the application's name in.
  QString MessageTitle() const;

  QWidget* FParent;
  TFileNameMemory FNames;
};

}  // namespace gsw::ui
