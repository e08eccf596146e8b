#pragma once
// File names between Qt and the core. The core takes a name as the bytes the system
// takes; the window turns them into text and back the same way everywhere.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace gsw::ui {

// The bytes of the file that Name names, for the core's file operations.
inline std::string ToFileName(const QString& Name) { return QFile::encodeName(Name).toStdString(); }
// A file name the core handed back, as the window shows it.
inline QString FromFileName(const std::string& Name) { return QFile::decodeName(QByteArray::fromStdString(Name)); }

}  // namespace gsw::ui
