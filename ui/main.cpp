#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <exception>

#include "gswconfig.h"
#include "mainwindow.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("glyphsmithwerk"));
  QApplication::setApplicationVersion(QStringLiteral(GSW_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("glyphsmithwerk"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/glyphsmithwerk.png")));
  try {
    gsw::ui::TfrmMain Window;
    Window.show();
    return QApplication::exec();
  } catch (const std::exception& Error) {
    QMessageBox::critical(nullptr, QStringLiteral("Glyphsmithwerk"), QString::fromUtf8(Error.what()));
    return 1;
  }
}
