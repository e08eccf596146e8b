#pragma once
// Message texts that name the file they are about.

#include <QDir>
#include <QString>

#include "filenames.h"
#include "gswerror.h"

namespace gsw::ui {

// Message with the file's path in front, unless it names the file already (the core's
// own file errors do).
inline QString NamingFile(const QString& Message, const QString& FileName) {
  const QString Shown = QDir::toNativeSeparators(FileName);
  if (Message.contains(FileName) || Message.contains(Shown)) return Message;
  return QStringLiteral("%1:\n%2").arg(Shown, Message);
}

// The core's error as a message box shows it: "File:\nReason" when the reason is bare,
// the whole text when it says what was done to the file ("Cannot open file \"...\": ..."),
// and named after FileName, the file of the command, when it names no file.
inline QString ErrorMessage(const EGswError& Error, const QString& FileName) {
  const QString Text = QString::fromUtf8(Error.what());
  if (Error.FileName().empty()) return NamingFile(Text, FileName);
  if (!Error.Action().empty()) return Text;
  return QStringLiteral("%1:\n%2").arg(QDir::toNativeSeparators(FromFileName(Error.FileName())),
                                       QString::fromUtf8(Error.Reason()));
}

}  // namespace gsw::ui
