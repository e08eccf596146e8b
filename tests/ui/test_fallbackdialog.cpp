// The fallback list dialog against a stand-in for the other dialogs: adding faces and
// font files, the order, removing, and what a refused file leaves.

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs.h"
#include "fallbackdialog.h"
#include "filenames.h"
#include "installedfont.h"

using namespace gsw;
using namespace gsw::ui;
using gsw::ui::test::InstalledFontFile;

namespace {

class TStandIn : public IDialogs {
 public:
  QString OpenAnswer;
  QList<TFileRequest> Requests;
  QStringList Messages;

  QString OpenFile(const TFileRequest& Request) override {
    Requests << Request;
    return OpenAnswer;
  }
  QString SaveFile(const TFileRequest&, const QString&, bool*) override { return {}; }
  bool ChooseFont(QFont&) override { return false; }
  QString ChooseFolder(const QString&) override { return {}; }
  void ShowMessage(const QString& Text) override { Messages << Text; }
  void ShowInformation(const QString& Text) override { Messages << Text; }
};


const QStringList Faces = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                           QStringLiteral("WenQuanYi Micro Hei")};

QStringList Shown(const TFallbackDialog& D) {
  QStringList Texts;
  for (int I = 0; I < D.lstFallbacks->count(); ++I) Texts << D.lstFallbacks->item(I)->text();
  return Texts;
}

}  // namespace

class TestFallbackDialog : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void StartsWithTheGivenList() {
    TStandIn Dialogs;
    const std::vector<TFallbackFace> Given = {{"DejaVu Serif", "", 0}, {"Kestrel", "/fonts/kestrel.ttf", 0}};
    TFallbackDialog D(Faces, Given, Dialogs);
    QCOMPARE(D.Fallbacks(), Given);
    QCOMPARE(Shown(D), (QStringList{QStringLiteral("DejaVu Serif"), QStringLiteral("Kestrel (/fonts/kestrel.ttf)")}));
    QCOMPARE(D.lstFallbacks->currentRow(), 0);
    QCOMPARE(D.cmbFallbackFace->count(), Faces.size());

    TFallbackDialog Empty(Faces, {}, Dialogs);
    QCOMPARE(Empty.lstFallbacks->count(), 0);
    QVERIFY(!Empty.btnRemove->isEnabled());
    QVERIFY(!Empty.btnUp->isEnabled());
    QVERIFY(!Empty.btnDown->isEnabled());
  }

  // Faces go to the end, once each; up, down and remove act on the selected entry, and
  // the buttons that would do nothing are off.
  void AddMoveAndRemoveFaces() {
    TStandIn Dialogs;
    TFallbackDialog D(Faces, {}, Dialogs);
    const auto Add = [&](int Face) {
      D.cmbFallbackFace->setCurrentIndex(Face);
      D.btnAddFace->click();
    };
    Add(2);
    Add(1);
    Add(2);  // already listed: selected, not added again
    QCOMPARE(D.Fallbacks(), (std::vector<TFallbackFace>{{"WenQuanYi Micro Hei", "", 0}, {"DejaVu Serif", "", 0}}));
    QCOMPARE(D.lstFallbacks->currentRow(), 0);
    QVERIFY(!D.btnUp->isEnabled());
    QVERIFY(D.btnDown->isEnabled());

    D.btnDown->click();
    QCOMPARE(Shown(D), (QStringList{QStringLiteral("DejaVu Serif"), QStringLiteral("WenQuanYi Micro Hei")}));
    QCOMPARE(D.lstFallbacks->currentRow(), 1);
    QVERIFY(D.btnUp->isEnabled());
    QVERIFY(!D.btnDown->isEnabled());
    D.btnUp->click();
    QCOMPARE(D.Fallbacks().front().FaceName, std::string("WenQuanYi Micro Hei"));
    QCOMPARE(D.lstFallbacks->currentRow(), 0);

    Add(0);
    D.lstFallbacks->setCurrentRow(1);
    D.btnRemove->click();
    QCOMPARE(D.Fallbacks(), (std::vector<TFallbackFace>{{"WenQuanYi Micro Hei", "", 0}, {"DejaVu Sans", "", 0}}));
    QCOMPARE(D.lstFallbacks->currentRow(), 1);
    D.btnRemove->click();
    D.btnRemove->click();
    QVERIFY(D.Fallbacks().empty());
    QVERIFY(!D.btnRemove->isEnabled());
    QVERIFY(Dialogs.Messages.isEmpty());
  }

  // A font file is asked for through the dialogs; cancelled adds nothing, a file FreeType
  // does not read is refused with a message that names it, a font is added with its family.
  void AddAFontFile_data() {
    QTest::addColumn<QString>("Answer");
    QTest::addColumn<bool>("Added");
    QTest::addColumn<bool>("Told");
    QTest::newRow("cancelled") << QString() << false << false;
    QTest::newRow("not a font") << QStringLiteral("TEXT") << false << true;
    QTest::newRow("missing") << QStringLiteral("MISSING") << false << true;
    QTest::newRow("a font") << InstalledFontFile("WenQuanYi Micro Hei") << true << false;
  }
  void AddAFontFile() {
    QFETCH(QString, Answer);
    QFETCH(bool, Added);
    QFETCH(bool, Told);
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    if (Answer == QStringLiteral("TEXT")) {
      Answer = Dir.filePath(QStringLiteral("notes.ttf"));
      QFile File(Answer);
      QVERIFY(File.open(QIODevice::WriteOnly));
      File.write("not a font at all");
    } else if (Answer == QStringLiteral("MISSING")) {
      Answer = Dir.filePath(QStringLiteral("gone.ttf"));
    }
    TStandIn Dialogs;
    Dialogs.OpenAnswer = Answer;
    const std::vector<TFallbackFace> Given = {{"DejaVu Serif", "", 0}};
    TFallbackDialog D(Faces, Given, Dialogs);
    D.btnAddFile->click();
    QCOMPARE(Dialogs.Requests.size(), 1);
    // The face list's own request, so both start with the file last chosen in either.
    QCOMPARE(Dialogs.Requests[0].Title, QStringLiteral("Select Font File..."));
    QVERIFY(Dialogs.Requests[0].Filter.contains(QStringLiteral("*.ttc")));
    QVERIFY(Dialogs.Requests[0].Filter.contains(QStringLiteral("*.*")));
    QCOMPARE(Dialogs.Messages.size(), Told ? 1 : 0);
    if (Told) QVERIFY2(Dialogs.Messages[0].contains(Answer), qPrintable(Dialogs.Messages[0]));
    if (!Added) {
      QCOMPARE(D.Fallbacks(), Given);
      return;
    }
    QCOMPARE(D.Fallbacks().size(), size_t{2});
    QCOMPARE(D.Fallbacks()[1], (TFallbackFace{"WenQuanYi Micro Hei", ToFileName(Answer), 0}));
    QCOMPARE(D.lstFallbacks->currentRow(), 1);
    QVERIFY(D.lstFallbacks->item(1)->text().contains(Answer));
  }
};

QTEST_MAIN(TestFallbackDialog)
#include "test_fallbackdialog.moc"
