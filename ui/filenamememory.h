#pragma once
// What each file dialog starts with. Every dialog, told apart by its title, keeps the
// name last chosen in it; open, save, export and table dialogs never hand each other a
// file, so accepting a proposal cannot overwrite the font just opened with a bitmap.

#include <QString>
#include <QStringList>
#include <map>

#include "dialogs.h"

namespace gsw::ui {

// The extensions that the filter's patterns name ("*.mtf;*.bin" gives mtf, bin), lower
// case; "*.*" names none.
QStringList FilterExtensions(const QString& Filter);

// FileName with an extension of the request's filter: kept when it has one, else its
// extension replaced by (or, without one, extended with) DefaultExt. A filter of
// "*.*" only takes any extension and adds DefaultExt to a name without one.
QString WithOwnExtension(const QString& FileName, const TFileRequest& Request);

class TFileNameMemory {
 public:
  // The file an open dialog starts with: the last one chosen in it when it carries the
  // dialog's extension; otherwise only a folder (ending in "/"): that file's folder, or
  // the folder of the last file chosen anywhere. Empty when nothing was chosen yet.
  QString ForOpen(const TFileRequest& Request) const;
  // The file a save dialog proposes, always with the dialog's extension: ProposedName
  // when given, else the name last chosen in it; placed in this dialog's last folder, or
  // the last folder used anywhere. Only a folder (ending in "/") when there is no name.
  QString ForSave(const TFileRequest& Request, const QString& ProposedName) const;
  // The folder a folder dialog starts in: the last chosen in it, else the last used.
  QString ForFolder(const QString& Title) const;

  void Remember(const QString& Title, const QString& FileName);
  void RememberFolder(const QString& Title, const QString& Folder);

 private:
  std::map<QString, QString> FFiles;    // by dialog title
  std::map<QString, QString> FFolders;  // folder dialogs, by title
  QString FLastFolder;                  // the folder last used by any dialog
};

}  // namespace gsw::ui
