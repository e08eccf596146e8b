// Qt's own dialogs as the program shows them, driven offscreen: what each file dialog
// proposes, what the font dialog shows and hands back, the message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "fallbackdialog.h"
#include "fileforms.h"
#include "facecombobox.h"
#include "filenamememory.h"
#include "fontgenerator.h"
#include "fonttoolspage.h"
#include "installedfont.h"
#include "mainwindow.h"
#include "windowparts.h"
#include "qtdialogs.h"

using namespace gsw;
using namespace gsw::ui;
using namespace gsw::ui::test;

namespace {

// Answers the next modal dialog of type T once it shows, from inside its exec(). Stops
// looking when it goes out of scope.
template <class T>
class TAnswer {
 public:
  explicit TAnswer(std::function<void(T*)> Answer) : FAnswer(std::move(Answer)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      auto* Dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!Dialog || !Dialog->isVisible()) return;
      FTimer.stop();
      Answered = true;
      FAnswer(Dialog);
    });
    FTimer.start(10);
  }
  TAnswer(const TAnswer&) = delete;
  TAnswer& operator=(const TAnswer&) = delete;

  bool Answered = false;

 private:
  QTimer FTimer;
  std::function<void(T*)> FAnswer;
};

QLineEdit* FileNameEdit(QFileDialog* Dialog) { return Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// Types Path into the dialog's name field and presses Enter, as a user picks a file.
void TypeAndEnter(QFileDialog* Dialog, const QString& Path) {
  QLineEdit* Edit = FileNameEdit(Dialog);
  QVERIFY(Edit);
  Edit->setText(Path);
  QTest::keyClick(Edit, Qt::Key_Return);
}

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Data) {
  QFile File(Path);
  QVERIFY(File.open(QIODevice::WriteOnly));
  File.write(Data);
}

// The installed DejaVu Sans file, as fontconfig finds it.
QString DejaVuSansFile() { return InstalledFontFile("DejaVu Sans:style=Book"); }

// The same face under another foundry: the vendor of its OS/2 table changed. With both
// installed, Qt lists the family twice, qualified: "DejaVu Sans [PfEd]", "... [Gswt]".
QByteArray WithOtherFoundry(QByteArray Font) {
  const auto U16 = [&](qsizetype At) { return (uint8_t(Font[At]) << 8) | uint8_t(Font[At + 1]); };
  const auto U32 = [&](qsizetype At) { return (uint32_t(U16(At)) << 16) | uint32_t(U16(At + 2)); };
  const int Tables = U16(4);
  for (int I = 0; I < Tables; ++I) {
    const qsizetype Entry = 12 + 16 * I;
    if (Font.mid(Entry, 4) != "OS/2") continue;
    const qsizetype Vendor = static_cast<qsizetype>(U32(Entry + 8)) + 58;
    if (Vendor + 4 <= Font.size()) Font.replace(Vendor, 4, "Gswt");
  }
  return Font;
}

// Shows in Window a 4-colour font of blank glyphs Height rows high, one per width.
void ShowBlankFont(TfrmMain& Window, int Height, const std::vector<int>& Widths) {
  TMtkFont& Font = Window.CurrentFont();
  Font.Clear();
  Font.Compression = 1;
  Font.BitsPerPixel = 2;
  Font.VariableWidth = true;
  Font.Height = Height;
  for (const int Width : Widths) Font.AddGlyph(NewGlyphBitmap(Width, Height, TFontType::Color4), 1);
  Window.FontReplaced();
}

}  // namespace

class TestQtDialogs : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;
  QString TablePath;
  // Message boxes that nobody expected; the watchdog closes them so a test cannot hang.
  QStringList Unexpected;
  QTimer Watchdog;
  QWidget* LastModal = nullptr;
  int ModalTicks = 0;

  std::unique_ptr<TfrmMain> RealWindow() {
    auto W = std::make_unique<TfrmMain>();  // Qt's own dialogs
    W->SetStartupTableFiles({});
    W->show();
    if (!QTest::qWaitForWindowExposed(W.get())) return nullptr;
    TFontCreationPage* Page = CreationPage(*W);
    Page->cmbFont->setCurrentIndex(Page->cmbFont->IndexOfFace(QStringLiteral("DejaVu Sans")));
    Page->cmbFontChange();
    Page->LoadConversionTable(TablePath);
    return W;
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(Dir.isValid());
    TablePath = Dir.filePath(QStringLiteral("table.ini"));
    WriteAll(TablePath, "[1]\nDescription=Printable ASCII\nMAX=0x7E\n[2]\nDescription=Western\nMAX=$FF\n");
    connect(&Watchdog, &QTimer::timeout, this, [this] {
      QWidget* Modal = QApplication::activeModalWidget();
      ModalTicks = Modal && Modal == LastModal ? ModalTicks + 1 : 0;
      LastModal = Modal;
      if (!Modal || ModalTicks < 20) return;
      auto* Box = qobject_cast<QMessageBox*>(Modal);
      Unexpected << (Box ? Box->text() : Modal->windowTitle());
      if (auto* Dialog = qobject_cast<QDialog*>(Modal)) Dialog->reject();
    });
    Watchdog.start(250);
  }
  void cleanup() {
    QVERIFY2(Unexpected.isEmpty(), qPrintable(Unexpected.join(QLatin1Char('\n'))));
    Unexpected.clear();
  }

  // --- file names ---

  void FilterExtensionsAndOwnExtension() {
    const TFileRequest Font{QStringLiteral("Save As Mediatek Font..."),
                            QStringLiteral("Mediatek Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Mediatek Font File "
                                           "(*.mtf)|*.mtf|Binary File (*.bin)|*.bin|All Files (*.*)|*.*"),
                            QStringLiteral("mtf")};
    const TFileRequest Bmp{QStringLiteral("Save As Glyphsmithwerk Compatible BMP File..."),
                           QStringLiteral("Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*"), QStringLiteral("bmp")};
    const TFileRequest Any{QStringLiteral("Anything"), QStringLiteral("All Files (*.*)|*.*"), QStringLiteral("dat")};
    QCOMPARE(FilterExtensions(Font.Filter), (QStringList{QStringLiteral("mtf"), QStringLiteral("bin")}));
    QCOMPARE(FilterExtensions(Any.Filter), QStringList());
    struct TCase {
      const TFileRequest* Request;
      const char* Name;
      const char* Expected;
    };
    const TCase Cases[] = {
        {&Bmp, "/d/a.mtf", "/d/a.bmp"},          {&Bmp, "/d/a.BMP", "/d/a.BMP"},
        {&Bmp, "/d/a", "/d/a.bmp"},              {&Bmp, "/d.x/a", "/d.x/a.bmp"},
        {&Font, "/d/a.bin", "/d/a.bin"},         {&Font, "/d/a.bmp", "/d/a.mtf"},
        {&Font, "/d/Face 16 [19 pix] [4Color VarW].mtf", "/d/Face 16 [19 pix] [4Color VarW].mtf"},
        {&Any, "/d/a.txt", "/d/a.txt"},          {&Any, "/d/a", "/d/a.dat"},
        {&Bmp, "/d/", "/d/"},
    };
    for (const TCase& C : Cases)
      QCOMPARE(WithOwnExtension(QLatin1String(C.Name), *C.Request), QLatin1String(C.Expected));
  }

  // Each dialog starts with its own last file; one seen for the first time only with the
  // folder last used; a proposed name keeps its dialog's extension.
  void EachDialogKeepsItsOwnName() {
    const TFileRequest OpenFont{QStringLiteral("Select Mediatek Font File..."),
                                QStringLiteral("Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|All Files (*.*)|*.*"),
                                QStringLiteral("mtf")};
    const TFileRequest SaveBmp{QStringLiteral("Save As Glyphsmithwerk Compatible BMP File..."),
                               QStringLiteral("Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*"), QStringLiteral("bmp")};
    const TFileRequest Table{QStringLiteral("Select Unicode Conversion Table..."),
                             QStringLiteral("INI Files (*.ini)|*.ini|All Files (*.*)|*.*"), QStringLiteral("ini")};
    const TFileRequest SaveFont{QStringLiteral("Save As Mediatek Font..."),
                                QStringLiteral("Mediatek Font File (*.mtf)|*.mtf|All Files (*.*)|*.*"),
                                QStringLiteral("mtf")};
    TFileNameMemory M;
    QCOMPARE(M.ForOpen(OpenFont), QString());
    QCOMPARE(M.ForSave(SaveBmp, QString()), QString());
    QCOMPARE(M.ForFolder(QStringLiteral("Folder")), QString());

    M.Remember(OpenFont.Title, QStringLiteral("/fonts/a.mtf"));
    QCOMPARE(M.ForOpen(OpenFont), QStringLiteral("/fonts/a.mtf"));
    QCOMPARE(M.ForSave(SaveBmp, QString()), QStringLiteral("/fonts/"));
    QCOMPARE(M.ForOpen(Table), QStringLiteral("/fonts/"));
    QCOMPARE(M.ForSave(SaveFont, QStringLiteral("Face 16 [19 pix].mtf")), QStringLiteral("/fonts/Face 16 [19 pix].mtf"));

    M.Remember(SaveBmp.Title, QStringLiteral("/pictures/strip.bmp"));
    QCOMPARE(M.ForSave(SaveBmp, QString()), QStringLiteral("/pictures/strip.bmp"));
    QCOMPARE(M.ForOpen(OpenFont), QStringLiteral("/fonts/a.mtf"));
    QCOMPARE(M.ForOpen(Table), QStringLiteral("/pictures/"));
    QCOMPARE(M.ForFolder(QStringLiteral("Folder")), QStringLiteral("/pictures"));

    // A name typed under "All Files" comes back with the dialog's own extension.
    M.Remember(SaveBmp.Title, QStringLiteral("/pictures/strip.txt"));
    QCOMPARE(M.ForSave(SaveBmp, QString()), QStringLiteral("/pictures/strip.bmp"));
    M.Remember(OpenFont.Title, QStringLiteral("/fonts/notes.txt"));
    QCOMPARE(M.ForOpen(OpenFont), QStringLiteral("/fonts/"));

    M.RememberFolder(QStringLiteral("Folder"), QStringLiteral("/glyphs"));
    QCOMPARE(M.ForFolder(QStringLiteral("Folder")), QStringLiteral("/glyphs"));
    QCOMPARE(M.ForFolder(QStringLiteral("Other")), QStringLiteral("/glyphs"));
  }

  // Open a.mtf on Font Tools, "Export to BMP...", Enter, and Yes should Qt ask: the font
  // stays as it was. After a save, the table dialog proposes no font, and Enter keeps the
  // preset list.
  void ExportAfterOpenLeavesTheOpenedFont() {
    auto W = RealWindow();
    QVERIFY(W);
    QCOMPARE(CreationPage(*W)->cmbPresets->count(), 2);
    const QString FontPath = Dir.filePath(QStringLiteral("a.mtf"));
    MediatekForm().WriteFile(W->CurrentFont(), FontPath.toStdString(), {CreatorTag, {}});
    const QByteArray Original = ReadAll(FontPath);
    QVERIFY(Original.startsWith("FON"));

    auto* Page = W->findChild<TFontToolsPage*>();
    QVERIFY(Page);
    Tabs(*W)->setCurrentWidget(ToolsTab(*W));
    {
      TAnswer<QFileDialog> Open([&](QFileDialog* D) { TypeAndEnter(D, FontPath); });
      Page->btnOpenMTF->click();
      QVERIFY(Open.Answered);
    }
    QCOMPARE(W->LastCharIndex(), 0x7E);

    QString Proposed;
    bool AskedToReplace = false;
    {
      TAnswer<QFileDialog> Export([&](QFileDialog* D) {
        Proposed = FileNameEdit(D)->text();
        TAnswer<QMessageBox> Yes([&](QMessageBox* Box) {
          AskedToReplace = true;
          Box->button(QMessageBox::Yes)->click();
        });
        QTest::keyClick(FileNameEdit(D), Qt::Key_Return);
        if (D->isVisible()) D->reject();
      });
      Page->btnSaveBMP->click();
      QVERIFY(Export.Answered);
    }
    QVERIFY2(!Proposed.endsWith(QLatin1String(".mtf")), qPrintable(Proposed));
    QVERIFY(!AskedToReplace);
    QCOMPARE(ReadAll(FontPath), Original);

    // The same dialog again, a name typed: it is written, and proposed next time.
    {
      TAnswer<QFileDialog> Export([&](QFileDialog* D) { TypeAndEnter(D, Dir.filePath(QStringLiteral("strip"))); });
      Page->btnSaveBMP->click();
    }
    QVERIFY(ReadAll(Dir.filePath(QStringLiteral("strip.bmp"))).startsWith("BM"));
    {
      TAnswer<QFileDialog> Export([&](QFileDialog* D) {
        Proposed = FileNameEdit(D)->text();
        D->reject();
      });
      Page->btnSaveBMP->click();
    }
    QCOMPARE(Proposed, QStringLiteral("strip.bmp"));

    // Save the generated font from Font Creation, then the table dialog.
    Tabs(*W)->setCurrentWidget(CreationPage(*W));
    const QString Saved = Dir.filePath(QStringLiteral("saved.mtf"));
    {
      TAnswer<QFileDialog> Save([&](QFileDialog* D) {
        Proposed = FileNameEdit(D)->text();
        TypeAndEnter(D, Saved);
      });
      CreationPage(*W)->btnSaveFon->click();
      QVERIFY(Save.Answered);
    }
    QVERIFY(Proposed.endsWith(QLatin1String("[4Color VarW].mtf")));
    QVERIFY(ReadAll(Saved).startsWith("FON"));
    {
      TAnswer<QFileDialog> Table([&](QFileDialog* D) {
        Proposed = FileNameEdit(D)->text();
        QTest::keyClick(FileNameEdit(D), Qt::Key_Return);
        if (D->isVisible()) D->reject();
      });
      CreationPage(*W)->btnOpenTable->click();
      QVERIFY(Table.Answered);
    }
    QVERIFY2(!Proposed.endsWith(QLatin1String(".mtf")), qPrintable(Proposed));
    QCOMPARE(CreationPage(*W)->cmbPresets->count(), 2);
  }

  // The save dialog of the Font Creation page, with its added box below Qt's controls:
  // shown checked at every save, 195 pixels from the left, as wide as its caption + 32;
  // what the user leaves in it decides whether the file carries the options block.
  void SaveDialogWithTheOptionsBox() {
    auto W = RealWindow();
    QVERIFY(W);
    struct TCase {
      const char* File;
      bool Ticked;
    };
    for (const TCase& C : {TCase{"unticked.mtf", false}, TCase{"ticked.mtf", true}, TCase{"again.mtf", false}}) {
      const QString Path = Dir.filePath(QLatin1String(C.File));
      bool Visible = false, ShownChecked = false;
      int Left = -1, Width = -1, CaptionWidth = 0;
      TAnswer<QFileDialog> Save([&](QFileDialog* D) {
        auto* Box = D->findChild<QCheckBox*>(QStringLiteral("SaveFontInfo"));
        QVERIFY(Box);
        Visible = Box->isVisible();
        ShownChecked = Box->isChecked();
        Left = Box->mapTo(D, QPoint(0, 0)).x();
        Width = Box->width();
        CaptionWidth = Box->fontMetrics().horizontalAdvance(Box->text());
        if (Box->isChecked() != C.Ticked) QTest::mouseClick(Box, Qt::LeftButton);
        QCOMPARE(Box->isChecked(), C.Ticked);
        TypeAndEnter(D, Path);
      });
      CreationPage(*W)->btnSaveFon->click();
      QVERIFY2(Save.Answered, C.File);
      QVERIFY(Visible);
      QVERIFY2(ShownChecked, C.File);
      QCOMPARE(Left, 195);
      QCOMPARE(Width, CaptionWidth + 32);
      const QByteArray Data = ReadAll(Path);
      QVERIFY2(Data.startsWith("FON"), C.File);
      QCOMPARE(Data.contains("FONT_INFO"), C.Ticked);
    }

    // The other save dialogs have no such box.
    TQtDialogs Dialogs(nullptr);
    bool PanelShown = true;
    TAnswer<QFileDialog> Plain([&](QFileDialog* D) {
      PanelShown = D->findChild<QWidget*>(QStringLiteral("BottomPanel"))->isVisible();
      D->reject();
    });
    QCOMPARE(Dialogs.SaveFile({QStringLiteral("Save As Pixtext Format TXT File..."),
                               QStringLiteral("Text Files (*.txt)|*.txt"), QStringLiteral("txt")},
                              QString(), nullptr),
             QString());
    QVERIFY(Plain.Answered);
    QVERIFY(!PanelShown);
  }

  // The fallback button's real dialog: a face and a font file (through Qt's file dialog)
  // added and confirmed become the window's list at one regeneration; a file that is no
  // font is refused in a message box naming it; Cancel leaves the list as it was.
  void FallbackDialogEditsTheList() {
    auto W = RealWindow();
    QVERIFY(W);
    TFontCreationPage* Page = CreationPage(*W);
    const QString DejaVu = DejaVuSansFile();
    QVERIFY(!DejaVu.isEmpty());
    const auto Pressed = [](TFallbackDialog* D, QDialogButtonBox::StandardButton Which) {
      D->findChild<QDialogButtonBox*>(QStringLiteral("Buttons"))->button(Which)->click();
    };
    QString Told;
    int Runs = W->GenerationRuns();
    {
      TAnswer<TFallbackDialog> Edit([&](TFallbackDialog* D) {
        D->cmbFallbackFace->setCurrentIndex(D->cmbFallbackFace->findText(QStringLiteral("WenQuanYi Micro Hei")));
        QVERIFY(D->cmbFallbackFace->currentIndex() >= 0);
        D->btnAddFace->click();
        {
          TAnswer<QFileDialog> Pick([&](QFileDialog* F) { TypeAndEnter(F, DejaVu); });
          D->btnAddFile->click();
          QVERIFY(Pick.Answered);
        }
        {
          // The dialog shows the file last chosen in it once its folder is read, over
          // whatever was typed before: type after that.
          TAnswer<QFileDialog> Pick([&](QFileDialog* F) {
            QTRY_COMPARE(FileNameEdit(F)->text(), QFileInfo(DejaVu).fileName());
            QTest::qWait(100);
            TypeAndEnter(F, TablePath);
          });
          TAnswer<QMessageBox> Message([&](QMessageBox* Box) {
            Told = Box->text();
            Box->accept();
          });
          D->btnAddFile->click();
          QVERIFY(Message.Answered);
        }
        QCOMPARE(D->lstFallbacks->count(), 2);
        Pressed(D, QDialogButtonBox::Ok);
      });
      QTest::mouseClick(Page->btnFallbacks, Qt::LeftButton);
      QVERIFY(Edit.Answered);
    }
    QVERIFY2(Told.contains(TablePath), qPrintable(Told));
    const std::vector<TFallbackFace> Expected = {{"WenQuanYi Micro Hei", "", 0}, {"DejaVu Sans", DejaVu.toStdString(), 0}};
    QCOMPARE(Page->GenerationFont().Fallbacks, Expected);
    QCOMPARE(Page->btnFallbacks->text(), QStringLiteral("Fallbacks (2)..."));
    QCOMPARE(W->GenerationRuns(), Runs + 1);

    // Cancel: a removal and a new face are dropped, nothing is regenerated.
    Runs = W->GenerationRuns();
    TAnswer<TFallbackDialog> Cancel([&](TFallbackDialog* D) {
      QCOMPARE(D->lstFallbacks->count(), 2);
      D->btnRemove->click();
      D->btnAddFace->click();
      Pressed(D, QDialogButtonBox::Cancel);
    });
    QTest::mouseClick(Page->btnFallbacks, Qt::LeftButton);
    QVERIFY(Cancel.Answered);
    QCOMPARE(Page->GenerationFont().Fallbacks, Expected);
    QCOMPARE(W->GenerationRuns(), Runs);
  }

  // Qt's save dialog carries the line about the fallbacks under the options box, only
  // while the font has fallbacks.
  void SaveDialogSaysFallbacksAreNotStored() {
    auto W = RealWindow();
    QVERIFY(W);
    TFontCreationPage* Page = CreationPage(*W);
    const auto NoteShown = [&] {
      QString Note;
      TAnswer<QFileDialog> Save([&](QFileDialog* D) {
        auto* Label = D->findChild<QLabel*>(QStringLiteral("SaveNote"));
        QVERIFY(Label);
        if (Label->isVisible()) Note = Label->text();
        QVERIFY(D->findChild<QCheckBox*>(QStringLiteral("SaveFontInfo"))->isVisible());
        D->reject();
      });
      QTest::mouseClick(Page->btnSaveFon, Qt::LeftButton);
      return Note;
    };
    QCOMPARE(NoteShown(), QString());

    TAnswer<TFallbackDialog> Edit([&](TFallbackDialog* D) {
      D->cmbFallbackFace->setCurrentIndex(D->cmbFallbackFace->findText(QStringLiteral("WenQuanYi Micro Hei")));
      D->btnAddFace->click();
      D->accept();
    });
    QTest::mouseClick(Page->btnFallbacks, Qt::LeftButton);
    QVERIFY(Edit.Answered);
    const QString Note = NoteShown();
    QVERIFY2(Note.contains(QStringLiteral("not stored")) && Note.contains(QStringLiteral("WenQuanYi Micro Hei")),
             qPrintable(Note));
  }

  // The folder chooser: a folder typed and confirmed comes back, and the same dialog
  // starts there next time; cancelled, nothing comes back and the folder is kept.
  void FolderChooserKeepsItsFolder() {
    const QString Title = QStringLiteral("Select output folder for separeate bmp files:");
    const QString First = Dir.filePath(QStringLiteral("glyphs one"));
    const QString Second = Dir.filePath(QStringLiteral("glyphs %3 two"));
    QVERIFY(QDir().mkpath(First) && QDir().mkpath(Second));
    TQtDialogs Dialogs(nullptr);
    QString ShownTitle, StartedIn;
    bool FoldersOnly = false;
    {
      TAnswer<QFileDialog> Pick([&](QFileDialog* D) {
        ShownTitle = D->windowTitle();
        FoldersOnly = D->fileMode() == QFileDialog::Directory;
        TypeAndEnter(D, First);
      });
      QCOMPARE(Dialogs.ChooseFolder(Title), First);
      QVERIFY(Pick.Answered);
    }
    QCOMPARE(ShownTitle, Title);
    QVERIFY(FoldersOnly);
    {
      TAnswer<QFileDialog> Cancel([&](QFileDialog* D) {
        StartedIn = D->directory().absolutePath();
        D->reject();
      });
      QCOMPARE(Dialogs.ChooseFolder(Title), QString());
    }
    QCOMPARE(StartedIn, First);
    {
      TAnswer<QFileDialog> Again([&](QFileDialog* D) {
        StartedIn = D->directory().absolutePath();
        TypeAndEnter(D, Second);
      });
      QCOMPARE(Dialogs.ChooseFolder(Title), Second);
    }
    QCOMPARE(StartedIn, First);

    // In the window: the glyphs go into the chosen folder, and the summary is an
    // information, naming the folder as it is.
    auto W = RealWindow();
    QVERIFY(W);
    ShowBlankFont(*W, 8, {3, 0, 4});
    Tabs(*W)->setCurrentWidget(ToolsTab(*W));
    auto* Page = W->findChild<TFontToolsPage*>();
    QString Summary;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    TAnswer<QMessageBox> Told([&](QMessageBox* Box) {
      Summary = Box->text();
      Icon = Box->icon();
      Box->accept();
    });
    {
      TAnswer<QFileDialog> Pick([&](QFileDialog* D) { TypeAndEnter(D, Second); });
      Page->btnExportSeparateBMP->click();
      QVERIFY(Pick.Answered);
    }
    QTRY_VERIFY(Told.Answered);
    QCOMPARE(Icon, QMessageBox::Information);
    QVERIFY2(Summary.startsWith(QStringLiteral("2 glyph files were written to ") + Second), qPrintable(Summary));
    QCOMPARE(QDir(Second).entryList(QDir::Files).size(), 2);
  }

  // --- the font dialog ---

  void FontDialogShowsAndReturnsTheGivenStyle_data() {
    QTest::addColumn<QString>("Family");
    QTest::addColumn<bool>("Bold");
    QTest::addColumn<bool>("Italic");
    QTest::addColumn<QString>("Shown");  // the style the dialog shows; empty: not checked
    QTest::newRow("regular named Book") << QStringLiteral("DejaVu Sans") << false << false << QStringLiteral("Book");
    QTest::newRow("bold") << QStringLiteral("DejaVu Sans") << true << false << QStringLiteral("Bold");
    QTest::newRow("italic named Oblique") << QStringLiteral("DejaVu Sans") << false << true
                                          << QStringLiteral("Oblique");
    QTest::newRow("bold oblique") << QStringLiteral("DejaVu Sans") << true << true << QStringLiteral("Bold Oblique");
    QTest::newRow("serif italic") << QStringLiteral("DejaVu Serif") << false << true << QStringLiteral("Italic");
    QTest::newRow("synthesised bold") << QStringLiteral("WenQuanYi Micro Hei") << true << false << QString();
  }

  // OK without a change changes nothing, and what the dialog shows is what it was given.
  void FontDialogShowsAndReturnsTheGivenStyle() {
    QFETCH(QString, Family);
    QFETCH(bool, Bold);
    QFETCH(bool, Italic);
    QFETCH(QString, Shown);
    QFont Font;
    Font.setFamilies({Family});
    Font.setPointSize(16);
    Font.setBold(Bold);
    Font.setItalic(Italic);
    Font.setUnderline(true);
    TQtDialogs Dialogs(nullptr);
    QString ShownStyle;
    QFont ShownFont;
    TAnswer<QFontDialog> Accept([&](QFontDialog* D) {
      ShownFont = D->currentFont();
      ShownStyle = ShownFont.styleName();
      D->accept();
    });
    QVERIFY(Dialogs.ChooseFont(Font));
    if (!Shown.isEmpty()) {
      QCOMPARE(ShownStyle, Shown);
      QCOMPARE(ShownFont.bold(), Bold);
      QCOMPARE(ShownFont.style() != QFont::StyleNormal, Italic);
    }
    QCOMPARE(Font.family(), Family);
    QCOMPARE(Font.bold(), Bold);
    QCOMPARE(Font.italic(), Italic);
    QVERIFY(Font.underline());
    QCOMPARE(Font.pointSize(), 16);
  }

  void FontDialogHandsBackTheStyleChosen() {
    QFont Font;
    Font.setFamilies({QStringLiteral("DejaVu Sans")});
    Font.setPointSize(16);
    TQtDialogs Dialogs(nullptr);
    TAnswer<QFontDialog> Choose([&](QFontDialog* D) {
      D->setCurrentFont(QFontDatabase::font(QStringLiteral("DejaVu Serif"), QStringLiteral("Bold Italic"), 20));
      D->accept();
    });
    QVERIFY(Dialogs.ChooseFont(Font));
    QCOMPARE(Font.family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(Font.bold());
    QVERIFY(Font.italic());
    QCOMPARE(Font.pointSize(), 20);

    // A family Qt lists as an alias comes back as the installed face that draws it.
    {
      TAnswer<QFontDialog> Alias([&](QFontDialog* D) {
        D->setCurrentFont(QFont(QStringLiteral("Sans Serif"), 12));
        D->accept();
      });
      QVERIFY(Dialogs.ChooseFont(Font));
    }
    QCOMPARE(Font.family(), QString::fromStdString(ResolveFace("Sans Serif")));
    QVERIFY(QFontDatabase::families().contains(Font.family()));
    Font.setFamilies({QStringLiteral("DejaVu Serif")});

    // Cancelled: the font as it was.
    TAnswer<QFontDialog> Cancel([&](QFontDialog* D) { D->reject(); });
    QVERIFY(!Dialogs.ChooseFont(Font));
    QCOMPARE(Font.family(), QStringLiteral("DejaVu Serif"));
  }

  // A family that Qt lists per foundry comes back as the installed family, whether left
  // as it was or picked at the other foundry; in the window the face list keeps it.
  void FontDialogFoundryQualifiedFamily() {
    // Book and Bold at both foundries: which one the dialog shows first depends on what
    // else is installed, and the other is picked in Bold below.
    QList<int> Ids;
    const auto Remove = qScopeGuard([&Ids] {
      for (const int Id : Ids) QFontDatabase::removeApplicationFont(Id);
    });
    for (const char* Face : {"DejaVu Sans:style=Book", "DejaVu Sans:style=Bold"}) {
      const QByteArray Original = ReadAll(InstalledFontFile(Face));
      QVERIFY(!Original.isEmpty());
      Ids.append(QFontDatabase::addApplicationFontFromData(WithOtherFoundry(Original)));
      QVERIFY(Ids.back() >= 0);
    }
    const QStringList Families = QFontDatabase::families();
    QVERIFY2(Families.contains(QStringLiteral("DejaVu Sans [Gswt]")), qPrintable(Families.join(QLatin1Char(','))));
    QCOMPARE(FamilyWithoutFoundry(QStringLiteral("Nimbus Sans [urw]")), QStringLiteral("Nimbus Sans"));
    QCOMPARE(FamilyWithoutFoundry(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));

    TQtDialogs Dialogs(nullptr);
    QFont Font;
    Font.setFamilies({QStringLiteral("DejaVu Sans")});
    Font.setPointSize(16);
    QString ShownFamily;
    {
      TAnswer<QFontDialog> Accept([&](QFontDialog* D) {
        ShownFamily = D->currentFont().family();
        D->accept();
      });
      QVERIFY(Dialogs.ChooseFont(Font));
    }
    QVERIFY2(ShownFamily.startsWith(QLatin1String("DejaVu Sans [")), qPrintable(ShownFamily));
    QCOMPARE(Font.family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(!Font.italic());
    {
      TAnswer<QFontDialog> Other([&](QFontDialog* D) {
        const QString Picked = ShownFamily.endsWith(QLatin1String("[Gswt]")) ? QStringLiteral("DejaVu Sans [PfEd]")
                                                                              : QStringLiteral("DejaVu Sans [Gswt]");
        D->setCurrentFont(QFontDatabase::font(Picked, QStringLiteral("Bold"), 16));
        D->accept();
      });
      QVERIFY(Dialogs.ChooseFont(Font));
    }
    QCOMPARE(Font.family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(Font.bold());

    // The window: OK without a change keeps the face, its list entry and the styles.
    auto W = RealWindow();
    QVERIFY(W);
    const TSourceFont Before = CreationPage(*W)->GenerationFont();
    QCOMPARE(QString::fromStdString(Before.FaceName), QStringLiteral("DejaVu Sans"));
    {
      TAnswer<QFontDialog> Accept([&](QFontDialog* D) { D->accept(); });
      CreationPage(*W)->btnFont->click();
      QVERIFY(Accept.Answered);
    }
    QCOMPARE(CreationPage(*W)->GenerationFont(), Before);
    QCOMPARE(CreationPage(*W)->cmbFont->currentText(), QStringLiteral("DejaVu Sans"));
    QVERIFY(!CreationPage(*W)->cbItalic->isChecked());
    QVERIFY(!CreationPage(*W)->cbBold->isChecked());
  }

  // --- messages ---

  void MessageBoxesTitleAndIcon() {
    auto W = std::make_unique<TfrmMain>();
    // Qt appends a set display name to every title; the window sets none.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    struct TCase {
      std::function<void(IDialogs&)> Show;
      QMessageBox::Icon Icon;
    };
    const TCase Cases[] = {
        {[](IDialogs& D) { D.ShowMessage(QStringLiteral("went wrong")); }, QMessageBox::Warning},
        {[](IDialogs& D) { D.ShowInformation(QStringLiteral("went well")); }, QMessageBox::Information},
    };
    for (const TCase& C : Cases) {
      QString Title;
      QMessageBox::Icon Icon = QMessageBox::NoIcon;
      TAnswer<QMessageBox> Close([&](QMessageBox* Box) {
        Title = Box->windowTitle();
        Icon = Box->icon();
        Box->accept();
      });
      C.Show(W->Dialogs());
      QVERIFY(Close.Answered);
      QCOMPARE(Title, QLatin1String(TfrmMain::Title));
      QCOMPARE(Icon, C.Icon);
    }
  }

  // Unsaved edits: closing the window asks in Qt's own question box, which names how
  // many glyphs were edited; Cancel keeps the window, Discard closes it.
  void UnsavedEditsAskInAMessageBox() {
    auto W = std::make_unique<TfrmMain>();
    W->show();
    QVERIFY(QTest::qWaitForWindowExposed(W.get()));
    ShowBlankFont(*W, 4, std::vector<int>(3, 3));
    QVERIFY(W->Edits().Pencil(0, 0, 0, 2));
    QVERIFY(W->Edits().Pencil(2, 1, 1, 2));
    struct TCase {
      QMessageBox::StandardButton Button;
      bool Closed;
    };
    for (const TCase C : {TCase{QMessageBox::Cancel, false}, TCase{QMessageBox::Discard, true}}) {
      QString Text;
      QMessageBox::Icon Icon = QMessageBox::NoIcon;
      TAnswer<QMessageBox> Answer([&](QMessageBox* Box) {
        Text = Box->text();
        Icon = Box->icon();
        Box->button(C.Button)->click();
      });
      QCOMPARE(W->close(), C.Closed);
      QVERIFY(Answer.Answered);
      QCOMPARE(Icon, QMessageBox::Question);
      QVERIFY2(Text.startsWith(QStringLiteral("2 glyphs of the font were edited and not saved.")), qPrintable(Text));
    }
  }

  // "Go to" asks in Qt's input dialog.
  void GoToAsksInAnInputDialog() {
    auto W = std::make_unique<TfrmMain>();
    W->show();
    QVERIFY(QTest::qWaitForWindowExposed(W.get()));
    ShowBlankFont(*W, 4, std::vector<int>(40, 3));
    TAnswer<QInputDialog> Answer([](QInputDialog* Box) {
      Box->setTextValue(QStringLiteral("0x21"));
      Box->accept();
    });
    W->GoToGlyph();
    QVERIFY(Answer.Answered);
    QCOMPARE(View(*W)->Selected(), 0x21);
  }
};

QTEST_MAIN(TestQtDialogs)
#include "test_qtdialogs.moc"
