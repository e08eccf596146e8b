#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <memory>

#include "gswconfig.h"
#include "mainwindow.h"

namespace {

// The start check (environment GSW_QUIT_AFTER_START set): the window starts as always,
// but what it would show in a message box goes to stderr, and it quits as soon as its
// start-up (the start-up table, the first font) is done. CI runs an installed program so,
// offscreen, to see that it starts.
class TStartCheckDialogs : public gsw::ui::IDialogs {
 public:
  int Messages = 0;
  QString OpenFile(const gsw::ui::TFileRequest&) override { return {}; }
  QString SaveFile(const gsw::ui::TFileRequest&, const QString&, bool*) override { return {}; }
  bool ChooseFont(QFont&) override { return false; }
  QString ChooseFolder(const QString&) override { return {}; }
  void ShowMessage(const QString& Text) override {
    ++Messages;
    std::fprintf(stderr, "glyphsmithwerk: %s\n", qPrintable(Text));
  }
  void ShowInformation(const QString& Text) override { ShowMessage(Text); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("glyphsmithwerk"));
  QApplication::setApplicationVersion(QStringLiteral(GSW_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("glyphsmithwerk"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/glyphsmithwerk.png")));
  const bool StartCheck = qEnvironmentVariableIsSet("GSW_QUIT_AFTER_START");
  try {
    auto CheckDialogs = StartCheck ? std::make_unique<TStartCheckDialogs>() : nullptr;
    const TStartCheckDialogs* Check = CheckDialogs.get();
    gsw::ui::TfrmMain Window(std::move(CheckDialogs));
    // "glyphsmithwerk FILE" opens FILE once the window has started.
    const QStringList Arguments = QApplication::arguments();
    if (Arguments.size() > 1) Window.SetStartupFile(Arguments.at(1));
    Window.show();
    if (!StartCheck) return QApplication::exec();
    // Queued after the start-up, which the window queues when it is first shown.
    QTimer::singleShot(0, &App, &QCoreApplication::quit);
    const int Code = QApplication::exec();
    std::printf("%s: %d presets, %d glyphs\n", gsw::ui::TfrmMain::Title, Window.Table().PresetSections.Count(),
                Window.CurrentFont().Count());
    return Code == 0 && Check->Messages == 0 && Window.CurrentFont().Count() > 0 ? 0 : 1;
  } catch (const std::exception& Error) {
    if (StartCheck) {
      std::fprintf(stderr, "glyphsmithwerk: %s\n", Error.what());
    } else {
      QMessageBox::critical(nullptr, QStringLiteral("Glyphsmithwerk"), QString::fromUtf8(Error.what()));
    }
    return 1;
  }
}
