#pragma once
// Every dialog the window shows goes through this interface, so that tests can answer
// them. The window's real implementation uses Qt's dialogs.

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

#include "sourcefont.h"

namespace gsw::ui {

struct TFileRequest {
  QString Title;
  // In the "Description|pattern;pattern|Description|pattern" form the commands are
  // written with; implementations translate it for their toolkit.
  QString Filter;
  QString DefaultExt;  // without the dot: "mtf"
  // A line shown in a save dialog under its controls, when not empty: what the saved
  // file will not hold.
  QString Note{};
};

class IDialogs {
 public:
  virtual ~IDialogs() = default;

  // The chosen existing file, or an empty string when the user cancelled. Each dialog
  // (told apart by its title) starts with the file last chosen in it, so one command
  // never proposes another command's file.
  virtual QString OpenFile(const TFileRequest& Request) = 0;
  // The chosen file (with DefaultExt appended when the name has no extension), or empty.
  // ProposedName, when not empty, replaces the dialog's own last file name. A proposed
  // name always carries an extension of the dialog's filter. SaveOptions, when not null,
  // is the state of the "Save Font Options Into Font" box: shown checked and read back
  // when the user confirms.
  virtual QString SaveFile(const TFileRequest& Request, const QString& ProposedName, bool* SaveOptions) = 0;
  // Shows the font dialog on Font; true and Font changed when the user confirmed. The
  // font handed back names an installed family (no foundry) and carries the bold and
  // italic of the style the user saw; left untouched, the face and styles come back as
  // they were given.
  virtual bool ChooseFont(QFont& Font) = 0;
  // A folder, or empty when cancelled; each title starts in the folder last chosen in it.
  virtual QString ChooseFolder(const QString& Title) = 0;
  // A modal message with the warning icon: the reader's format errors, the failures of
  // commands, a command refused.
  virtual void ShowMessage(const QString& Text) = 0;
  // A modal message with the information icon: what a command that worked did.
  virtual void ShowInformation(const QString& Text) = 0;
  // Edits the ordered list of fallback faces, offering the installed Faces and font
  // files; true and Fallbacks changed when the user confirmed, Fallbacks untouched when
  // cancelled.
  virtual bool EditFallbacks(const QStringList& Faces, std::vector<TFallbackFace>& Fallbacks) {
    (void)Faces;
    (void)Fallbacks;
    return false;
  }
  // A line of text the user types, or empty when cancelled.
  virtual QString AskText(const QString& Title, const QString& Label) {
    (void)Title;
    (void)Label;
    return {};
  }
  // A question that may cost the user work: true only when the user agrees to go on.
  virtual bool Confirm(const QString& Text) {
    (void)Text;
    return false;
  }
};

}  // namespace gsw::ui
