#pragma once
// Every dialog the window shows goes through this interface, so that tests can answer
// them. The window's real implementation uses Qt's dialogs.

#include <QFont>
#include <QString>

namespace gsw::ui {

struct TFileRequest {
  QString Title;
  // In the "Description|pattern;pattern|Description|pattern" form the commands are
  // written with; implementations translate it for their toolkit.
  QString Filter;
  QString DefaultExt;  // without the dot: "mtf"
};

class IDialogs {
 public:
  virtual ~IDialogs() = default;

  // The chosen existing file, or an empty string when the user cancelled. The file name
  // last chosen carries over to the next open or save dialog.
  virtual QString OpenFile(const TFileRequest& Request) = 0;
  // The chosen file (with DefaultExt appended when the name has no extension), or empty.
  // ProposedName, when not empty, replaces the carried-over file name. SaveOptions, when
  // not null, is the state of the "Save Font Options Into Font" box: shown checked and
  // read back when the user confirms.
  virtual QString SaveFile(const TFileRequest& Request, const QString& ProposedName, bool* SaveOptions) = 0;
  // Shows the font dialog on Font; true and Font changed when the user confirmed.
  virtual bool ChooseFont(QFont& Font) = 0;
  // A folder, or empty when cancelled.
  virtual QString ChooseFolder(const QString& Title) = 0;
  // A modal message, as the reader's format errors and the failures of commands are shown.
  virtual void ShowMessage(const QString& Text) = 0;
};

}  // namespace gsw::ui
