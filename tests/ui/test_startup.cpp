// The window's start: one fontconfig configuration for the whole process.

#include <QTest>
#include <memory>

#include "facecombobox.h"
#include "mainwindow.h"
#include "windowparts.h"
#include "rasteriser.h"

using namespace gsw;
using namespace gsw::ui;
using namespace gsw::ui::test;

class TestStartup : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The window resolves its fonts, lists the faces and generates the first font with the
  // shipped table; fontconfig's configuration is loaded once for all of it (it was
  // loaded seven times, once per face lookup and rasteriser).
  void FontconfigIsLoadedOnce() {
    auto Dialogs = std::make_unique<TNoDialogs>();
    TNoDialogs* Dlg = Dialogs.get();
    TfrmMain W(std::move(Dialogs));
    W.SetStartupTableFiles(QStringList{QStringLiteral(GSW_SOURCE_DIR "/resources/glyphsmithwerk.ini")});
    W.show();
    QVERIFY(QTest::qWaitForWindowExposed(&W));
    QTRY_VERIFY_WITH_TIMEOUT(W.CurrentFont().Count() > 0, 20000);
    QCOMPARE(Dlg->Messages, QStringList());
    QVERIFY(CreationPage(W)->cmbFont->count() > 0);
    QCOMPARE(FontconfigLoads(), 1);
  }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
