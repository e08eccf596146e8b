#pragma once
// The dialogs of the running program: Qt's file, font and message dialogs.

#include <QStringList>

#include "dialogs.h"

class QWidget;

namespace gsw::ui {

// "Desc|*.a;*.b|Desc|*.c" -> "Desc (*.a *.b);;Desc (*.c)"
QString QtFilterOf(const QString& Filter);
// Appends "." + DefaultExt when FileName has no extension (nor DefaultExt is empty).
QString WithDefaultExt(const QString& FileName, const QString& DefaultExt);

class TQtDialogs : public IDialogs {
 public:
  explicit TQtDialogs(QWidget* Parent) : FParent(Parent) {}

  QString OpenFile(const TFileRequest& Request) override;
  QString SaveFile(const TFileRequest& Request, const QString& ProposedName, bool* SaveOptions) override;
  bool ChooseFont(QFont& Font) override;
  QString ChooseFolder(const QString& Title) override;
  void ShowMessage(const QString& Text) override;

 private:
  QWidget* FParent;
  QString FFileName;  // carried over between the open and save dialogs
};

}  // namespace gsw::ui
