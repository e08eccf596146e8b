#pragma once
// Message texts that name the file they are about.

#include <QDir>
#include <QString>

namespace gsw::ui {

// Message with the file's path in front, unless it names the file already (the core's
// own file errors do).
inline QString NamingFile(const QString& Message, const QString& FileName) {
  const QString Shown = QDir::toNativeSeparators(FileName);
  if (Message.contains(FileName) || Message.contains(Shown)) return Message;
  return QStringLiteral("%1:\n%2").arg(Shown, Message);
}

}  // namespace gsw::ui
