#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "fileforms.h"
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

// --help and --version, answered before Qt starts so that they need no display; the
// manual glyphsmithwerk(1) is made from them. True when one was given.
bool AnsweredHelpOrVersion(int argc, char** argv) {
  for (int I = 1; I < argc; ++I) {
    const std::string_view Arg = argv[I];
    if (Arg == "--version") {
      std::printf("glyphsmithwerk %s\n", GSW_VERSION);
      return true;
    }
    if (Arg == "--help" || Arg == "-h") {
      std::printf(
          "Usage: glyphsmithwerk [OPTIONS] [FILE]\n"
          "The Glyphsmithwerk window: generate the bitmap fonts of Mediatek media-player firmware from installed\n"
          "faces, and open, inspect, convert and export them.\n\n"
          "FILE is a font file to open at start (%s).\n\n"
          "Options:\n"
          "  -h, --help     Print this help and exit\n"
          "  --version      Print the version and exit\n\n"
          "Qt's own options (-platform, -style, ...) are taken too. The conversion table glyphsmithwerk.ini is\n"
          "read from beside the program, else from %s. The command-line program glyphsmithwerk-cli does the\n"
          "same work without a window.\n",
          gsw::KnownExtensions().c_str(), GSW_DATADIR);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredHelpOrVersion(argc, argv)) return 0;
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
