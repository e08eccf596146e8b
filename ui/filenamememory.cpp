/*
 * Remembers, for each dialog title, the file or folder last chosen, along with the folder last
 * used by any dialog. From these it computes the value an open, save or folder dialog starts with.
 * Remember and RememberFolder must be called with each choice for later dialogs to propose it. The
 * free functions read the extensions out of a "Description|patterns|..." filter and force a file
 * name onto one of them.
 */
#include "filenamememory.h"

#include <QFileInfo>

namespace gsw::ui {

namespace {

// The folder is returned without a trailing "/", so callers append one to mark a folder-only
// result.
QString FolderOf(const QString& FileName) { return QFileInfo(FileName).absolutePath(); }

QString InFolder(const QString& Folder, const QString& Name) {
  // With no folder known, the bare name is proposed, and the dialog resolves it itself.
  if (Folder.isEmpty()) return Name;
  return Folder.endsWith(QLatin1Char('/')) ? Folder + Name : Folder + QLatin1Char('/') + Name;
}

}  // namespace

QStringList FilterExtensions(const QString& Filter) {
  const QStringList Parts = Filter.split(QLatin1Char('|'));
  QStringList Result;
  // The parts alternate description, patterns, description and so on, so only odd indices hold
  // patterns.
  for (qsizetype I = 1; I < Parts.size(); I += 2) {
    for (const QString& Pattern : Parts[I].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString P = Pattern.trimmed();
      if (!P.startsWith(QLatin1String("*."))) continue;
      const QString Ext = P.mid(2).toLower();
      // Wildcards are dropped, so "All Files|*.*" gives "*" and adds nothing. "Fonts|*.ttf;*.TTF"
      // gives only "ttf".
      if (Ext.isEmpty() || Ext.contains(QLatin1Char('*')) || Ext.contains(QLatin1Char('?'))) continue;
      if (!Result.contains(Ext)) Result << Ext;
    }
  }
  return Result;
}

QString WithOwnExtension(const QString& FileName, const TFileRequest& Request) {
  // A name ending in "/" is a folder proposal and is returned unchanged.
  if (FileName.isEmpty() || FileName.endsWith(QLatin1Char('/'))) return FileName;
  const QStringList Own = FilterExtensions(Request.Filter);
  const QString Suffix = QFileInfo(FileName).suffix();
  if (Own.isEmpty()) {
    if (!Suffix.isEmpty() || Request.DefaultExt.isEmpty()) return FileName;
    return FileName + QLatin1Char('.') + Request.DefaultExt;
  }
  if (Own.contains(Suffix.toLower())) return FileName;
  // Strips the wrong suffix and its dot. For example, with filter "*.mtf" and DefaultExt "mtf",
  // "font.bin" becomes "font.mtf" and "font" also becomes "font.mtf".
  const QString Base = Suffix.isEmpty() ? FileName : FileName.left(FileName.size() - Suffix.size() - 1);
  return Base + QLatin1Char('.') + (Request.DefaultExt.isEmpty() ? Own.first() : Request.DefaultExt);
}

QString TFileNameMemory::ForOpen(const TFileRequest& Request) const {
  const auto It = FFiles.find(Request.Title);
  if (It != FFiles.end()) {
    const QStringList Own = FilterExtensions(Request.Filter);
    // A remembered file whose extension is not in this filter is not proposed; only its folder is,
    // so that a file of another kind cannot be reopened or overwritten.
    if (Own.isEmpty() || Own.contains(QFileInfo(It->second).suffix().toLower())) return It->second;
    return FolderOf(It->second) + QLatin1Char('/');
  }
  return FLastFolder.isEmpty() ? QString() : FLastFolder + QLatin1Char('/');
}

QString TFileNameMemory::ForSave(const TFileRequest& Request, const QString& ProposedName) const {
  const auto It = FFiles.find(Request.Title);
  // This dialog's own folder takes precedence over the folder used last anywhere.
  const QString Folder = It != FFiles.end() ? FolderOf(It->second) : FLastFolder;
  const QString Name = !ProposedName.isEmpty() ? ProposedName
                       : It != FFiles.end()    ? QFileInfo(It->second).fileName()
                                               : QString();
  // With nothing to name, only a folder (ending in "/") is proposed, or nothing at all.
  if (Name.isEmpty()) return Folder.isEmpty() ? QString() : Folder + QLatin1Char('/');
  return WithOwnExtension(InFolder(Folder, Name), Request);
}

QString TFileNameMemory::ForFolder(const QString& Title) const {
  const auto It = FFolders.find(Title);
  return It != FFolders.end() ? It->second : FLastFolder;
}

void TFileNameMemory::Remember(const QString& Title, const QString& FileName) {
  // A cancelled dialog returns an empty name, which leaves the remembered values as they were.
  if (FileName.isEmpty()) return;
  FFiles[Title] = FileName;
  FLastFolder = FolderOf(FileName);
}

void TFileNameMemory::RememberFolder(const QString& Title, const QString& Folder) {
  if (Folder.isEmpty()) return;
  // Remembered folders are kept apart from files, but both update the last folder used.
  FFolders[Title] = Folder;
  FLastFolder = Folder;
}

}  // namespace gsw::ui
