// The Font Tools page against a fake window and scripted dialogs.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <memory>

#include "fileforms.h"
#include "fontpicture.h"
#include "fonttoolspage.h"
#include "mainwindow.h"
#include "windowparts.h"
#include "textfile.h"

using namespace gsw;
using namespace gsw::ui;
using namespace gsw::ui::test;

namespace {

// Records every request made to the dialogs and answers each file or folder prompt with the same
// Answer, so a test scripts the user's choice and then checks titles, filters and the messages
// shown.
class TFakeDialogs : public IDialogs {
 public:
  QList<TFileRequest> FileRequests;
  QStringList FolderTitles;
  QStringList Messages;
  QStringList Informations;
  QString Answer;  // the file or folder the user picks; empty cancels
  // Set, and never cleared, when a message or information arrives while QApplication has an
  // override cursor; the tests expect it to stay false.
  bool BusyDuringMessage = false;

  QString OpenFile(const TFileRequest& Request) override {
    FileRequests << Request;
    return Answer;
  }
  // Open and save prompts go into the same list, so a count of one means the command asked exactly
  // once; the default name and the bool pointer are ignored.
  QString SaveFile(const TFileRequest& Request, const QString&, bool*) override {
    FileRequests << Request;
    return Answer;
  }
  bool ChooseFont(QFont&) override { return false; }
  // Folder prompts keep only their title, in FolderTitles, and leave FileRequests untouched.
  QString ChooseFolder(const QString& Title) override {
    FolderTitles << Title;
    return Answer;
  }
  void ShowMessage(const QString& Text) override {
    if (QApplication::overrideCursor()) BusyDuringMessage = true;
    Messages << Text;
  }
  void ShowInformation(const QString& Text) override {
    if (QApplication::overrideCursor()) BusyDuringMessage = true;
    Informations << Text;
  }
};

// Stands in for the window the page serves. It owns the font the page reads and replaces, counts
// FontReplaced and ShowToolsPage calls, and exposes switches for the drawing conditions, the font
// type and the character table.
class TFakeHost : public IFontToolsHost {
 public:
  TMtkFont Font;
  TFakeDialogs Dlg;
  int Replaced = 0;
  int ToolsShown = 0;
  // What LastCharIndex reports. FontReplaced resets it to Count() - 1, so a test that presets
  // another value can tell whether a replace happened.
  int Last = 0;
  bool Paint = true;
  bool Preset = true;
  TFontType Type = TFontType::Color4;
  std::vector<uint16_t> Characters = Latin1();

  // Indexed by font code and giving the character: codes 1..255 map to themselves and every other
  // entry is 0, which the sample-text cases treat as "no character".
  static std::vector<uint16_t> Latin1() {
    std::vector<uint16_t> Table(65536, 0);
    for (uint16_t C = 1; C < 256; ++C) Table[C] = C;
    return Table;
  }

  TMtkFont& CurrentFont() override { return Font; }
  IDialogs& Dialogs() override { return Dlg; }
  // Like a reload, Last follows the new font's size, which gives -1 for an empty font.
  void FontReplaced() override {
    ++Replaced;
    Last = Font.Count() - 1;
  }
  void ShowToolsPage() override { ++ToolsShown; }
  bool PaintEnabled() const override { return Paint; }
  int LastCharIndex() const override { return Last; }
  bool PresetSelected() const override { return Preset; }
  TFontType FontType() const override { return Type; }
  const std::vector<uint16_t>& PresetCharToUnicode() const override { return Characters; }
};

// A 4-colour font of Count glyphs, Height high; glyph i is Widths(i) wide, filled with
// palette index Fills(i), so a drawn glyph can be told from the white around it.
void BuildFont(TMtkFont& Font, int Count, int Height, const std::function<int(int)>& Widths,
               const std::function<uint8_t(int)>& Fills) {
  // Clear comes first, so building into a used font starts from zero glyphs; 2 bits per pixel
  // matches the 4-colour palette the glyphs carry.
  Font.Clear();
  Font.Compression = 1;
  Font.BitsPerPixel = 2;
  Font.VariableWidth = true;
  Font.Height = static_cast<uint8_t>(Height);
  // Each glyph is a solid block of its fill index. A width of 0 is used by
  // SeparateExportNamesTheSkippedGlyphs.
  for (int i = 0; i < Count; ++i) Font.AddGlyph(TBitmap(Widths(i), Height, TMtkFont::CreatePalette4(), Fills(i)), 1);
}

void BuildSmallFont(TMtkFont& Font, int Count = 8) {
  // Widths cycle 2, 3, 4, 5 and fills cycle 0, 1, 2, so no glyph uses index 3, which
  // SampleTextWrapsAndSkips confirms is white.
  BuildFont(Font, Count, 5, [](int i) { return 2 + i % 4; }, [](int i) { return static_cast<uint8_t>(i % 3); });
}

// An unopenable file reads as an empty array, so a missing file compares like an empty one.
QByteArray ReadAll(const QString& FileName) {
  QFile F(FileName);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

void WriteAll(const QString& FileName, const QByteArray& Data) {
  QFile F(FileName);
  // A failing QVERIFY here records the failure and returns from WriteAll, not from the calling
  // test.
  QVERIFY(F.open(QIODevice::WriteOnly));
  F.write(Data);
}

// Converts to the local 8-bit file-name encoding QFile uses, for core calls that take std::string
// paths.
std::string Std(const QString& S) { return QFile::encodeName(S).toStdString(); }

// Turns a palette index into the colour the sample picture should show for it. qRgb sets full
// alpha, so QImage::pixel comparisons expect opaque pixels.
QRgb Colour4(int Index) {
  const TPaletteEntry& E = (*TMtkFont::CreatePalette4())[static_cast<size_t>(Index)];
  return qRgb(E.Red, E.Green, E.Blue);
}

}  // namespace

// Drives TFontToolsPage slots directly against TFakeHost, and later against the full TfrmMain. Dir
// lives as long as the test object, so every test function shares one folder, and tests rewrite a
// file before relying on its contents.
class TestFontTools : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir Dir;
  QString Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }

 private Q_SLOTS:
  // Shown at 740 wide, the ten import and export buttons must sit in the group box, carry their
  // hint and an icon, and run strictly left to right in this order.
  void PageHasButtonsInOrderWithHints() {
    TFakeHost Host;
    TFontToolsPage Page(Host);
    QCOMPARE(Page.gbImportExport->title(), QStringLiteral("Import && Export"));
    const QList<QPair<QToolButton*, QString>> Expected = {
        {Page.btnOpenMTF, QStringLiteral("Open Mediatek Font...")},
        {Page.btnSaveMTF, QStringLiteral("Save Mediatek Font...")},
        {Page.btnOpenBMP, QStringLiteral("Import from BMP...")},
        {Page.btnSaveBMP, QStringLiteral("Export to BMP...")},
        {Page.btnExportSeparateBMP, QStringLiteral("Export Characters to Separate BMPs...")},
        {Page.btnOpenTXT, QStringLiteral("Import from Pixtext Text format...")},
        {Page.btnSaveTXT, QStringLiteral("Export to Pixtext Text format...")},
        {Page.btnOpenBDF, QStringLiteral("Import from BDF...")},
        {Page.btnSaveBDF, QStringLiteral("Export to BDF...")},
        {Page.btnExportPicture, QStringLiteral("Export picture...")},
    };
    Page.resize(740, 200);
    Page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Page));
    int LastX = -1;
    for (const auto& [Button, Hint] : Expected) {
      QCOMPARE(Button->parentWidget(), Page.gbImportExport);
      QCOMPARE(Button->toolTip(), Hint);
      QVERIFY(Button->text().isEmpty() || !Button->icon().isNull());
      QVERIFY(!Button->icon().isNull());
      QVERIFY(Button->x() > LastX);
      LastX = Button->x();
    }
    // The page names each child after its member, so findChild by name finds the same button.
    QCOMPARE(Page.findChild<QToolButton*>(QStringLiteral("btnSaveTXT")), Page.btnSaveTXT);
    QCOMPARE(Page.edSampleText->text(), QStringLiteral("Sample Text"));
    QVERIFY(Page.lblSampleTextWinInfo->x() > Page.edSampleText->x());
  }

  // Every command's dialog, answered with cancel: the texts are exact and nothing moves.
  void DialogTextsAndCancel() {
    // Command points at one click slot and is called through .* so one loop covers every command.
    struct TCase {
      void (TFontToolsPage::*Command)();
      QString Title, Filter, Ext;
    };
    const QString Bmp = QStringLiteral("Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*");
    const QString Txt = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    const QString Bdf = QStringLiteral("BDF Fonts (*.bdf)|*.bdf|All Files (*.*)|*.*");
    const TCase Cases[] = {
        {&TFontToolsPage::btnOpenMTFClick, QStringLiteral("Select Mediatek Font File..."),
         QStringLiteral("Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Font File (.mtf)|*.mtf|Binary File "
                        "(*.bin)|*.bin|All Files (*.*)|*.*"),
         QStringLiteral("mtf")},
        {&TFontToolsPage::btnSaveMTFClick, QStringLiteral("Save As Mediatek Font..."),
         QStringLiteral("Mediatek Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Mediatek Font File (*.mtf)|*.mtf|"
                        "Binary File (*.bin)|*.bin|All Files (*.*)|*.*"),
         QStringLiteral("mtf")},
        {&TFontToolsPage::btnOpenBMPClick, QStringLiteral("Select Glyphsmithwerk Compatible BMP File..."), Bmp,
         QStringLiteral("bmp")},
        {&TFontToolsPage::btnSaveBMPClick, QStringLiteral("Save As Glyphsmithwerk Compatible BMP File..."), Bmp,
         QStringLiteral("bmp")},
        {&TFontToolsPage::btnOpenTXTClick, QStringLiteral("Select Pixtext Format TXT File..."), Txt,
         QStringLiteral("txt")},
        {&TFontToolsPage::btnSaveTXTClick, QStringLiteral("Save As Pixtext Format TXT File..."), Txt,
         QStringLiteral("txt")},
        {&TFontToolsPage::btnOpenBDFClick, QStringLiteral("Select BDF Font File..."), Bdf, QStringLiteral("bdf")},
        {&TFontToolsPage::btnSaveBDFClick, QStringLiteral("Save As BDF Font File..."), Bdf, QStringLiteral("bdf")},
        {&TFontToolsPage::btnExportPictureClick, QStringLiteral("Export Picture..."),
         QStringLiteral("PNG Pictures (*.png)|*.png|All Files (*.*)|*.*"), QStringLiteral("png")},
    };
    // A fresh host and page per case, because FileRequests accumulates. Answer stays empty, which
    // cancels. Last is 41 rather than the font's 7, so any FontReplaced call would show as Last
    // changing.
    for (const TCase& C : Cases) {
      TFakeHost Host;
      BuildSmallFont(Host.Font);
      Host.Last = 41;
      TFontToolsPage Page(Host);
      (Page.*C.Command)();
      QCOMPARE(Host.Dlg.FileRequests.size(), 1);
      QCOMPARE(Host.Dlg.FileRequests[0].Title, C.Title);
      QCOMPARE(Host.Dlg.FileRequests[0].Filter, C.Filter);
      QCOMPARE(Host.Dlg.FileRequests[0].DefaultExt, C.Ext);
      QCOMPARE(Host.Font.Count(), 8);
      QCOMPARE(Host.Replaced, 0);
      QCOMPARE(Host.Last, 41);
      QVERIFY(Host.Dlg.Messages.isEmpty());
      // Even a cancelled command must not leave the override cursor set.
      QVERIFY(!QApplication::overrideCursor());
    }

    TFakeHost Host;
    BuildSmallFont(Host.Font);
    TFontToolsPage Page(Host);
    // The separate-BMP export asks for a folder, so its title goes to FolderTitles, not
    // FileRequests.
    Page.btnExportSeparateBMPClick();
    QCOMPARE(Host.Dlg.FolderTitles, QStringList{QStringLiteral("Select output folder for separeate bmp files:")});
    QVERIFY(Host.Dlg.Messages.isEmpty());
    QCOMPARE(Host.Replaced, 0);
  }

  void SaveAndOpenEachFormBringsTheFontBack() {
    struct TCase {
      const char* File;
      void (TFontToolsPage::*Save)();
      void (TFontToolsPage::*Open)();
    };
    const TCase Cases[] = {
        {"round.mtf", &TFontToolsPage::btnSaveMTFClick, &TFontToolsPage::btnOpenMTFClick},
        {"round.bmp", &TFontToolsPage::btnSaveBMPClick, &TFontToolsPage::btnOpenBMPClick},
        {"round.txt", &TFontToolsPage::btnSaveTXTClick, &TFontToolsPage::btnOpenTXTClick},
        {"round.bdf", &TFontToolsPage::btnSaveBDFClick, &TFontToolsPage::btnOpenBDFClick},
    };
    // Each form is saved from one host and opened into a second, empty host whose Last is 300.
    // Last becoming 7 shows that FontReplaced ran after the 8 glyphs arrived. Pixels are then
    // compared glyph by glyph.
    for (const TCase& C : Cases) {
      TFakeHost Source;
      BuildSmallFont(Source.Font);
      TFontToolsPage SavePage(Source);
      Source.Dlg.Answer = Path(C.File);
      (SavePage.*C.Save)();
      QVERIFY2(Source.Dlg.Messages.isEmpty(), qPrintable(Source.Dlg.Messages.join(QLatin1Char('\n'))));
      QCOMPARE(Source.Replaced, 0);

      TFakeHost Target;
      Target.Last = 300;
      TFontToolsPage OpenPage(Target);
      Target.Dlg.Answer = Path(C.File);
      (OpenPage.*C.Open)();
      QVERIFY2(Target.Dlg.Messages.isEmpty(), qPrintable(Target.Dlg.Messages.join(QLatin1Char('\n'))));
      QCOMPARE(Target.Replaced, 1);
      QCOMPARE(Target.Font.Count(), 8);
      QCOMPARE(Target.Last, 7);
      for (int i = 0; i < 8; ++i) QVERIFY(Target.Font.GetGlyph(i)->SamePixels(*Source.Font.GetGlyph(i)));
      QVERIFY(!QApplication::overrideCursor());
    }
    // The Mediatek save carries the creator tag; the text save ends every line with CR LF.
    QVERIFY(ReadAll(Path("round.mtf")).contains(CreatorTag));
    // Equal counts of "\r\n" and '\n' mean no line ends in a bare LF.
    const QByteArray Text = ReadAll(Path("round.txt"));
    QVERIFY(Text.endsWith("\r\n"));
    QCOMPARE(Text.count("\r\n"), Text.count('\n'));
  }

  // "Export picture..." writes the sheet of every glyph, as the CLI's render does; a
  // failed write names the file.
  void ExportPictureWritesTheSheet() {
    TFakeHost Host;
    BuildSmallFont(Host.Font, 20);
    TFontToolsPage Page(Host);
    Host.Dlg.Answer = Path("sheet.png");
    Page.btnExportPictureClick();
    QVERIFY2(Host.Dlg.Messages.isEmpty(), qPrintable(Host.Dlg.Messages.join(QLatin1Char('\n'))));
    QImage Png(Path("sheet.png"));
    // The expected sheet comes from TGlyphSheet over the same 20-glyph font.
    const TRgbPicture Sheet = TGlyphSheet(Host.Font).Picture();
    QCOMPARE(Png.size(), QSize(Sheet.Width, Sheet.Height));
    // The mask drops alpha, because Sheet.Pixel holds RGB only. The first mismatching pixel's
    // coordinates become the failure text.
    for (int y = 0; y < Sheet.Height; ++y)
      for (int x = 0; x < Sheet.Width; ++x)
        if ((Png.pixel(x, y) & 0xFFFFFFu) != Sheet.Pixel(x, y)) QFAIL(qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    QCOMPARE(Host.Replaced, 0);

    // A path under a folder that does not exist makes the write fail, and the one message must
    // name that path.
    Host.Dlg.Answer = Path("no/such/folder/sheet.png");
    Page.btnExportPictureClick();
    QCOMPARE(Host.Dlg.Messages.size(), 1);
    QVERIFY2(Host.Dlg.Messages[0].contains(Path("no/such/folder/sheet.png")), qPrintable(Host.Dlg.Messages[0]));
    QVERIFY(!QApplication::overrideCursor());
  }

  // A rejected or half-read file still brings the window in line with what the font holds,
  // and every message names the file; no message box appears under the hourglass.
  void FailedOpenStillUpdatesTheWindow() {
    // Inputs for each way an open can go wrong: garbage named .mtf, text files in the Pixtext form
    // with cut.txt ending inside its second glyph section, a BMP of just "BM", a cut-off BDF, and
    // a real BMP Qt writes from an RGB32 image.
    WriteAll(Path("bad.mtf"), "not a font at all");
    WriteAll(Path("tall.txt"), "#F 70,79,78,1,27,0,2,2,0,0,3\r\n#C 2\r\n#H 300\r\n");
    WriteAll(Path("cut.txt"),
             "#F 70,79,78,1,27,0,2,2,0,0,3\r\n#C 3\r\n#H 2\r\n"
             "#G 0\r\n#W 2\r\n#l **\r\n#l ..\r\n#A\r\n"
             "#G 1\r\n#W 3\r\n#l ***\r\n");
    WriteAll(Path("short.bmp"), "BM");
    WriteAll(Path("bad.bdf"), "STARTFONT 2.1\nSIZE 16 75 x\n");
    QImage Deep(3, 2, QImage::Format_RGB32);
    Deep.fill(Qt::red);
    QVERIFY(Deep.save(Path("deep.bmp"), "BMP"));
    struct TCase {
      const char* File;
      void (TFontToolsPage::*Open)();
      int Glyphs;  // afterwards; -1: what the reader leaves
    };
    // A count of 8 means the font stays untouched and 0 means it is emptied. With -1, whatever the
    // reader leaves is not pinned, only that the window is told.
    const TCase Cases[] = {
        {"bad.mtf", &TFontToolsPage::btnOpenMTFClick, 0},
        {"deep.bmp", &TFontToolsPage::btnOpenBMPClick, 0},
        {"tall.txt", &TFontToolsPage::btnOpenTXTClick, -1},
        {"cut.txt", &TFontToolsPage::btnOpenTXTClick, -1},
        {"short.bmp", &TFontToolsPage::btnOpenBMPClick, -1},
        {"missing.txt", &TFontToolsPage::btnOpenTXTClick, 8},
        {"missing.mtf", &TFontToolsPage::btnOpenMTFClick, 8},
        {"bad.bdf", &TFontToolsPage::btnOpenBDFClick, 8},
    };
    // Whatever the outcome, FontReplaced runs exactly once, Last follows Count() - 1, every
    // message names the file, and none appears while the busy cursor is set.
    for (const TCase& C : Cases) {
      TFakeHost Host;
      BuildSmallFont(Host.Font);
      Host.Last = 7;
      TFontToolsPage Page(Host);
      Host.Dlg.Answer = Path(C.File);
      (Page.*C.Open)();
      if (C.Glyphs >= 0) QCOMPARE(Host.Font.Count(), C.Glyphs);
      QCOMPARE(Host.Replaced, 1);
      QCOMPARE(Host.Last, Host.Font.Count() - 1);
      QVERIFY2(!Host.Dlg.Messages.isEmpty(), C.File);
      for (const QString& M : Host.Dlg.Messages) QVERIFY2(M.contains(Path(C.File)), qPrintable(M));
      QVERIFY(!Host.Dlg.BusyDuringMessage);
      QVERIFY(!QApplication::overrideCursor());
    }
  }

  // The reader's message is shown once, under the file's name, as the core gives it.
  void ReaderMessagesGoToTheDialogs() {
    // The host's font starts empty; bad.mtf is rewritten here and not taken from an earlier test.
    TFakeHost Host;
    TFontToolsPage Page(Host);
    Host.Dlg.Answer = Path("bad.mtf");
    WriteAll(Path("bad.mtf"), "not a font at all");
    Page.btnOpenMTFClick();
    QCOMPARE(Host.Dlg.Messages.size(), 1);
    // The expected text is the native path, a colon and a line break, then the reader's own
    // sentence, with nothing added.
    QCOMPARE(Host.Dlg.Messages[0], QDir::toNativeSeparators(Path("bad.mtf")) +
                                       QStringLiteral(":\nNot a Mediatek FON file."));
    QCOMPARE(Host.Replaced, 1);
  }

  // Saving a font without glyphs writes nothing, so an existing file survives.
  void EmptyFontSaveKeepsTheFile() {
    const QByteArray Old = "an earlier font";
    // The folder export also gets keep.bin as its answer. For every command the font has no
    // glyphs, so the checks are only that the old bytes survive and one "no glyphs" message
    // appears.
    for (void (TFontToolsPage::*Save)() : {&TFontToolsPage::btnSaveMTFClick, &TFontToolsPage::btnSaveBMPClick,
                                           &TFontToolsPage::btnSaveTXTClick, &TFontToolsPage::btnSaveBDFClick,
                                           &TFontToolsPage::btnExportPictureClick,
                                           &TFontToolsPage::btnExportSeparateBMPClick}) {
      WriteAll(Path("keep.bin"), Old);
      TFakeHost Host;
      TFontToolsPage Page(Host);
      Host.Dlg.Answer = Path("keep.bin");
      (Page.*Save)();
      QCOMPARE(ReadAll(Path("keep.bin")), Old);
      QCOMPARE(Host.Dlg.Messages.size(), 1);
      QVERIFY(Host.Dlg.Messages[0].contains(QStringLiteral("no glyphs")));
    }
  }

  // A save that cannot create its file reports once with the path, and neither replaces nor
  // shrinks the font.
  void FailedSaveNamesTheFileAndKeepsTheFont() {
    TFakeHost Host;
    BuildSmallFont(Host.Font);
    TFontToolsPage Page(Host);
    Host.Dlg.Answer = Path("no/such/folder/x.mtf");
    Page.btnSaveMTFClick();
    QCOMPARE(Host.Dlg.Messages.size(), 1);
    QVERIFY2(Host.Dlg.Messages[0].contains(Path("no/such/folder/x.mtf")), qPrintable(Host.Dlg.Messages[0]));
    QCOMPARE(Host.Font.Count(), 8);
    QCOMPARE(Host.Replaced, 0);
    QVERIFY(!QApplication::overrideCursor());
  }

  void SeparateExportNamesTheSkippedGlyphs() {
    TFakeHost Host;
    // Four glyphs 3 high; glyph 2 is 0 wide and so gets no file.
    BuildFont(Host.Font, 4, 3, [](int i) { return i == 2 ? 0 : 3; }, [](int) { return uint8_t{2}; });
    TFontToolsPage Page(Host);
    QVERIFY(QDir(Dir.path()).mkdir(QStringLiteral("glyphs")));
    // With no trailing separator, the page itself must put one between the folder and the file
    // name.
    Host.Dlg.Answer = Path("glyphs");  // no separator at the end
    Page.btnExportSeparateBMPClick();
    // Files are named by glyph index, zero-padded to five digits, and the summary goes to
    // ShowInformation, not ShowMessage.
    const QStringList Files = QDir(Path("glyphs")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(Files, (QStringList{QStringLiteral("00000.bmp"), QStringLiteral("00001.bmp"),
                                 QStringLiteral("00003.bmp")}));
    QVERIFY(Host.Dlg.Messages.isEmpty());
    QCOMPARE(Host.Dlg.Informations.size(), 1);
    QVERIFY2(Host.Dlg.Informations[0].contains(QStringLiteral("width 0 have no file: 2")),
             qPrintable(Host.Dlg.Informations[0]));

    // A folder named with argument markers stands in the message as it is named.
    const QString Odd = QStringLiteral("glyphs %3 %1 %2");
    // The folder name contains QString::arg markers, and the summary must show it literally, not
    // with the markers filled in.
    QVERIFY(QDir(Dir.path()).mkdir(Odd));
    Host.Dlg.Answer = Dir.filePath(Odd);
    Page.btnExportSeparateBMPClick();
    QCOMPARE(Host.Dlg.Informations.size(), 2);
    const QString& Summary = Host.Dlg.Informations[1];
    // The summary opens with the count, the folder and ".\n"; a second line lists the skipped
    // indexes.
    QVERIFY2(Summary.startsWith(QStringLiteral("3 glyph files were written to ") + Dir.filePath(Odd) + QStringLiteral(".\n")),
             qPrintable(Summary));
    QVERIFY2(Summary.contains(QStringLiteral("\n1 glyphs of width 0 have no file: 2")), qPrintable(Summary));
    QVERIFY(QFile::exists(Dir.filePath(Odd) + QStringLiteral("/00003.bmp")));
  }

  // Glyph 'A' (65) is 4 wide with index 2, 'B' 6 wide with index 0, 'C' as wide as the
  // image with index 1; everything else 1 wide; 3 rows high. White is 3.
  void SampleTextWrapsAndSkips_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QList<QPoint>>("Points");
    QTest::addColumn<QList<int>>("Indexes");
    using P = QList<QPoint>;
    using I = QList<int>;
    // The image is 10 x 8 and lines are 3 rows apart. A glyph wraps when its x plus its width
    // reaches 10. In "AB", A takes x 0-3 and B (6 wide) would end at x 9, so B moves to rows 3-5
    // at x 0-5.
    QTest::newRow("empty text is all white") << QString() << P{{0, 0}, {9, 7}} << I{3, 3};
    QTest::newRow("glyph ending at the right edge goes down")
        << QStringLiteral("AB") << P{{0, 0}, {3, 0}, {4, 0}, {0, 3}, {5, 3}, {6, 3}} << I{2, 2, 3, 0, 0, 3};
    // C is as wide as the image, so even at x 0 on line one it wraps. Line one stays white and C
    // fills rows 3-5.
    QTest::newRow("first glyph as wide as the image starts on line two")
        << QStringLiteral("C") << P{{0, 0}, {9, 2}, {0, 3}, {9, 5}} << I{3, 3, 1, 1};
    // Frames 3 wide (index 255, magenta): the second one would reach the edge.
    QTest::newRow("codes beyond the font and characters without code are empty frames")
        << (QStringLiteral("A") + QChar(0xE9) + QChar(0x20AC) + QStringLiteral("A"))
        << P{{0, 0}, {4, 0}, {5, 1}, {6, 2}, {7, 0}, {0, 3}, {1, 4}, {3, 3}, {7, 3}} << I{2, 255, 3, 255, 3, 255, 3, 2, 3};
    QTest::newRow("lines below the image are cut off")
        << QStringLiteral("CCCC") << P{{0, 0}, {0, 3}, {0, 6}, {0, 7}} << I{3, 1, 1, 1};
  }

  void SampleTextWrapsAndSkips() {
    QFETCH(QString, Text);
    QFETCH(QList<QPoint>, Points);
    QFETCH(QList<int>, Indexes);  // of the 4-colour palette the glyphs carry
    TFakeHost Host;
    // 128 glyphs, so every code below 128 is its own glyph index.
    BuildFont(Host.Font, 128, 3, [](int i) { return i == 'A' ? 4 : i == 'B' ? 6 : i == 'C' ? 10 : 1; },
              [](int i) { return static_cast<uint8_t>(i == 'A' ? 2 : i == 'B' ? 0 : i == 'C' ? 1 : 2); });
    Host.Last = 127;
    TFontToolsPage Page(Host);
    Page.imgSampleText->resize(10, 8);
    Page.DrawSampleText(Text);
    const QImage& Picture = Page.SamplePicture();
    QCOMPARE(Picture.size(), QSize(10, 8));
    for (qsizetype i = 0; i < Points.size(); ++i)
      QVERIFY2(Picture.pixel(Points[i]) == Colour4(Indexes[i]),
               qPrintable(QStringLiteral("at %1,%2: %3").arg(Points[i].x()).arg(Points[i].y()).arg(
                   Picture.pixel(Points[i]), 0, 16)));
    // Index 3 being white is what makes "white" in the data rows mean index 3.
    QCOMPARE(Colour4(3), qRgb(255, 255, 255));
    // The label reports the image size after every draw.
    QCOMPARE(Page.lblSampleTextWinInfo->text(), QStringLiteral("Text window size: 10x8"));
  }

  // Characters go to codes through the preset: with a table that puts "П" at code 'A',
  // "П" draws glyph 'A' and "A" has no code.
  void SampleTextFollowsThePreset() {
    // Only code 'A' carries a character, U+041F. "П" therefore draws glyph A at x 0-3, and "A"
    // (U+0041), found nowhere in the table, becomes a frame at x 4-6 with white inside.
    TFakeHost Host;
    BuildFont(Host.Font, 128, 3, [](int i) { return i == 'A' ? 4 : 1; },
              [](int i) { return static_cast<uint8_t>(i == 'A' ? 2 : 0); });
    Host.Last = 127;
    Host.Characters.assign(65536, 0);
    Host.Characters['A'] = 0x041F;
    TFontToolsPage Page(Host);
    Page.imgSampleText->resize(20, 4);
    Page.DrawSampleText(QStringLiteral("\u041FA"));
    const QImage& Picture = Page.SamplePicture();
    QCOMPARE(Picture.pixel(0, 0), Colour4(2));
    QCOMPARE(Picture.pixel(3, 2), Colour4(2));
    QCOMPARE(Picture.pixel(4, 0), Colour4(255));
    QCOMPARE(Picture.pixel(5, 1), Colour4(3));
    QCOMPARE(Picture.pixel(6, 2), Colour4(255));
    QCOMPARE(Picture.pixel(7, 0), Colour4(3));
  }

  // The glyphs show in their own font's colours, as in the font view, whatever type is
  // chosen; what no glyph covers is white.
  void SampleTextDrawsTheFontsColours() {
    const QRgb Grey = qRgb(128, 128, 128);
    const QRgb White = qRgb(255, 255, 255);
    const QRgb Red = qRgb(255, 0, 0);
    struct TCase {
      TFontType Chosen;
      TFontType Font;
      QRgb Background, Text;
    };
    // The glyphs of either font type, whatever type is chosen, must show their background as grey
    // and their ink as white, and red must appear nowhere.
    const TCase Cases[] = {
        {TFontType::Color4, TFontType::Color2, Grey, White},  // a 2-colour font, not red on grey
        {TFontType::Color2, TFontType::Color2, Grey, White},
        {TFontType::Color2, TFontType::Color4, Grey, White},
        {TFontType::Color4, TFontType::Color4, Grey, White},
    };
    for (const TCase& C : Cases) {
      TFakeHost Host;
      // Glyph 'A': 3 x 2, background with one text pixel at (1, 0).
      Host.Font.Clear();
      Host.Font.Height = 2;
      for (int i = 0; i < 128; ++i) {
        TBitmap Glyph = NewGlyphBitmap(3, 2, C.Font);
        // Background and ink indexes differ by type, 0 and 1 for two colours, 1 and 3 for four, so
        // each case draws with the palette the glyph was built for.
        const uint8_t Back = C.Font == TFontType::Color2 ? 0 : 1;
        const uint8_t Ink = C.Font == TFontType::Color2 ? 1 : 3;
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < 3; ++x) Glyph.ScanLine(y)[x] = Back;
        Glyph.ScanLine(0)[1] = Ink;
        Host.Font.AddGlyph(std::move(Glyph), Back);
      }
      Host.Last = 127;
      Host.Type = C.Chosen;
      TFontToolsPage Page(Host);
      Page.imgSampleText->resize(6, 4);
      Page.DrawSampleText(QStringLiteral("A"));
      const QImage& Picture = Page.SamplePicture();
      QCOMPARE(Picture.pixel(0, 0), C.Background);
      QCOMPARE(Picture.pixel(1, 0), C.Text);
      QCOMPARE(Picture.pixel(0, 1), C.Background);
      // (4, 0) lies right of the 3-wide glyph and (0, 3) below its 2 rows, so no glyph covers
      // them.
      QCOMPARE(Picture.pixel(4, 0), White);
      QCOMPARE(Picture.pixel(0, 3), White);
      for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x) QVERIFY(Picture.pixel(x, y) != Red);
    }
  }

  // Without the drawing conditions the picture stays as it was; the label still follows.
  void SampleTextConditions() {
    struct TCase {
      std::function<void(TFakeHost&)> Break;
      QSize Size;
    };
    // Each case removes one condition: painting off, Last 0, no preset, or a zero width or height.
    const TCase Cases[] = {
        {[](TFakeHost& H) { H.Paint = false; }, QSize(7, 5)},
        {[](TFakeHost& H) { H.Last = 0; }, QSize(7, 5)},
        {[](TFakeHost& H) { H.Preset = false; }, QSize(7, 5)},
        {[](TFakeHost&) {}, QSize(0, 5)},
        {[](TFakeHost&) {}, QSize(5, 0)},
    };
    for (const TCase& C : Cases) {
      TFakeHost Host;
      BuildSmallFont(Host.Font);
      Host.Last = 7;
      TFontToolsPage Page(Host);
      // A baseline is drawn at 6 x 4. After the break, even a 7 x 5 widget must leave that picture
      // as it was, while the label reports the new size.
      Page.imgSampleText->resize(6, 4);
      Page.DrawSampleText(QString());
      const QImage Before = Page.SamplePicture();
      C.Break(Host);
      Page.imgSampleText->resize(C.Size);
      Page.DrawSampleText(QStringLiteral("x"));
      QCOMPARE(Page.SamplePicture(), Before);
      QCOMPARE(Page.lblSampleTextWinInfo->text(),
               QStringLiteral("Text window size: %1x%2").arg(C.Size.width()).arg(C.Size.height()));
    }
  }

  // The image follows the page when it is resized, and typing redraws.
  void PreviewFollowsThePageAndTheText() {
    TFakeHost Host;
    BuildSmallFont(Host.Font);
    Host.Last = 7;
    TFontToolsPage Page(Host);
    // The image must follow a 100 x 60 growth of the page. QTRY waits, because the layout applies
    // the resize through events.
    Page.resize(500, 200);
    Page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Page));
    QCOMPARE(Page.SamplePicture().size(), Page.imgSampleText->size());
    const QSize Small = Page.imgSampleText->size();
    Page.resize(600, 260);
    QTRY_COMPARE(Page.imgSampleText->size(), Small + QSize(100, 60));
    QCOMPARE(Page.SamplePicture().size(), Page.imgSampleText->size());
    QCOMPARE(Page.lblSampleTextWinInfo->text(), QStringLiteral("Text window size: %1x%2")
                                                     .arg(Page.imgSampleText->width())
                                                     .arg(Page.imgSampleText->height()));
    // setText alone redraws. Character 1 maps to code 1, whose glyph is filled with index 1, so
    // (0, 0) shows that colour.
    Page.edSampleText->setText(QString(QChar(1)));
    QCOMPARE(Page.SamplePicture().pixel(0, 0), Colour4(1));  // glyph 1 is filled with index 1
  }

  // In the real window: an opened font has no conversion preset, so the glyph under the
  // pointer reports Unicode 0, also where the generated font had a code point.
  void WindowShowsTheOpenedFontWithoutUnicode() {
    // The window takes ownership of the dialogs, and a reference is kept to script their answers.
    auto Owned = std::make_unique<TFakeDialogs>();
    TFakeDialogs& Dlg = *Owned;
    TfrmMain Window(std::move(Owned));
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    // The conversion table is loaded from the source tree, so the creation page has presets and a
    // generated font.
    CreationPage(Window)->LoadConversionTable(QStringLiteral(GSW_SOURCE_DIR "/resources/glyphsmithwerk.ini"));
    auto* Page = Window.findChild<TFontToolsPage*>();
    QVERIFY(Page);
    QVERIFY(QFile::exists(QStringLiteral(":/icons/openmtf.png")));

    auto UnderPointer = [&](int Code) { return PointAt(Window, InsideGlyph(Window, Code)); };
    // Before the open, the generated font reports code 65 as Unicode 65.
    QVERIFY2(UnderPointer(65).contains(QStringLiteral("Unicode = 65 (0x0041)")), qPrintable(UnderPointer(65)));

    TFakeHost Source;
    BuildSmallFont(Source.Font, 100);
    // A 100-glyph Mediatek file is written directly through the core and then opened from the
    // tools tab.
    MediatekForm().WriteFile(Source.Font, Std(Path("view.mtf")), {CreatorTag, {}});
    Tabs(Window)->setCurrentWidget(ToolsTab(Window));
    Dlg.Answer = Path("view.mtf");
    Page->btnOpenMTFClick();
    // LastCharIndex becomes 99, that is 100 - 1, after the open.
    QCOMPARE(Window.LastCharIndex(), 99);
    QCOMPARE(Window.CurrentFont().Count(), 100);
    const QString Status = UnderPointer(65);
    QVERIFY2(Status.contains(QStringLiteral("Unicode = 0 (0x0000)")), qPrintable(Status));
  }

  // In the real window the sample text takes the selected preset: "Привет" draws with
  // the Cyrillic one, "€" with Windows-1252, also after a font was opened; a character
  // without code is an empty magenta frame.
  void WindowSampleTextTakesThePreset() {
    auto Owned = std::make_unique<TFakeDialogs>();
    TFakeDialogs& Dlg = *Owned;
    TfrmMain Window(std::move(Owned));
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    TFontCreationPage* Creation = CreationPage(Window);
    Creation->LoadConversionTable(QStringLiteral(GSW_SOURCE_DIR "/resources/glyphsmithwerk.ini"));
    auto* Page = Window.findChild<TFontToolsPage*>();
    // Counts magenta (index 255) pixels. Every character without a code draws a frame, so 0 means
    // every character had one.
    auto Frames = [&] {
      const QImage& P = Page->SamplePicture();
      int Count = 0;
      for (int y = 0; y < P.height(); ++y)
        for (int x = 0; x < P.width(); ++x) Count += P.pixel(x, y) == Colour4(255) ? 1 : 0;
      return Count;
    };
    // setCurrentIndex by itself does not emit activated, so the signal is emitted by hand to make
    // the window apply the preset. The tools tab is selected again afterwards.
    auto Choose = [&](const QString& Name) {
      const int Index = Creation->cmbPresets->findText(Name, Qt::MatchContains);
      QVERIFY(Index >= 0);
      Creation->cmbPresets->setCurrentIndex(Index);
      Q_EMIT Creation->cmbPresets->activated(Index);
      QApplication::processEvents();
      Tabs(Window)->setCurrentWidget(ToolsTab(Window));
    };

    Choose(QStringLiteral("Windows-1252"));
    Page->edSampleText->setText(QStringLiteral("\u20AC"));
    // Under Windows-1252 "€" has a code and draws no frame, while "П" has none and does.
    QCOMPARE(Frames(), 0);
    Page->edSampleText->setText(QStringLiteral("\u041F"));
    QVERIFY(Frames() > 0);

    Tabs(Window)->setCurrentIndex(0);
    Choose(QStringLiteral("Windows-1251"));
    Page->edSampleText->setText(QString());
    // The picture for empty text is kept, so a frameless "Привет" can be shown to have drawn
    // something.
    const QImage Empty = Page->SamplePicture();
    Page->edSampleText->setText(QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442"));
    QCOMPARE(Frames(), 0);
    QVERIFY(Page->SamplePicture() != Empty);

    // An opened font has no characters of its own; the preset still maps the text.
    MediatekForm().WriteFile(Window.CurrentFont(), Std(Path("cyr.mtf")), {CreatorTag, {}});
    // The font generated under Windows-1251 is saved and reopened. The opened font has no
    // characters of its own, yet the chosen preset still maps "те" to codes.
    Dlg.Answer = Path("cyr.mtf");
    Page->btnOpenMTFClick();
    Page->edSampleText->setText(QStringLiteral("\u0442\u0435"));
    QCOMPARE(Frames(), 0);
    // "中" has no code in Windows-1251, so frames appear.
    Page->edSampleText->setText(QStringLiteral("\u4E2D"));
    QVERIFY(Frames() > 0);
  }

  // Moving the splitter down makes the sample image taller by as much, and the label
  // and the picture follow.
  void SplitterGrowsTheSampleImage() {
    TfrmMain Window(std::make_unique<TFakeDialogs>());
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    CreationPage(Window)->LoadConversionTable(QStringLiteral(GSW_SOURCE_DIR "/resources/glyphsmithwerk.ini"));
    auto* Page = Window.findChild<TFontToolsPage*>();
    Tabs(Window)->setCurrentWidget(ToolsTab(Window));
    const QSize Before = Page->imgSampleText->size();
    QCOMPARE(Page->SamplePicture().size(), Before);
    QList<int> Sizes = Splitter(Window)->sizes();
    // 20 pixels move from the second pane to the first. QTRY waits for the layout, and image,
    // picture and label must all grow by the same 20 rows.
    Sizes[0] += 20;
    Sizes[1] -= 20;
    Splitter(Window)->setSizes(Sizes);
    QTRY_COMPARE(Page->imgSampleText->size(), Before + QSize(0, 20));
    QCOMPARE(Page->SamplePicture().size(), Before + QSize(0, 20));
    QCOMPARE(Page->lblSampleTextWinInfo->text(),
             QStringLiteral("Text window size: %1x%2").arg(Before.width()).arg(Before.height() + 20));
  }

  void DroppedFilesOpenByExtension() {
    TFakeHost Source;
    BuildSmallFont(Source.Font, 5);
    // An upper-case .BIN extension must still open as a Mediatek file, and picture.png is no font
    // form at all.
    MediatekForm().WriteFile(Source.Font, Std(Path("drop.BIN")), {CreatorTag, {}});
    WriteAll(Path("picture.png"), "png");

    TFakeHost Host;
    TFontToolsPage Page(Host);
    QWidget Window;
    // InstallDropTarget turns on drops for the given widget. sendEvent delivers the enter and drop
    // events synchronously, so the results can be checked right away.
    Page.InstallDropTarget(&Window);
    QVERIFY(Window.acceptDrops());

    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(Path("drop.BIN"))});
    QDragEnterEvent Enter(QPoint(1, 1), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window, &Enter);
    QVERIFY(Enter.isAccepted());
    QDropEvent Drop(QPointF(1, 1), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window, &Drop);
    QCOMPARE(Host.Font.Count(), 5);
    QCOMPARE(Host.Replaced, 1);
    QCOMPARE(Host.ToolsShown, 1);  // opened on the Font Tools page
    // A dropped file opens without any file dialog.
    QVERIFY(Host.Dlg.FileRequests.isEmpty());

    // A file dropped on the sample text opens too, and leaves the text as it was.
    Host.Font.Clear();
    // A drop on the sample text edit must open the file, not insert its URL as text.
    QDragEnterEvent EnterEdit(QPoint(1, 1), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Page.edSampleText, &EnterEdit);
    QVERIFY(EnterEdit.isAccepted());
    QDropEvent DropEdit(QPointF(1, 1), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Page.edSampleText, &DropEdit);
    QCOMPARE(Host.Font.Count(), 5);
    QCOMPARE(Host.Replaced, 2);
    QCOMPARE(Page.edSampleText->text(), QStringLiteral("Sample Text"));

    // Called directly with a file no reader takes: the font and the replace count stay, the page
    // is still shown, and one message names the file.
    Page.OpenDroppedFile(Path("picture.png"));
    QCOMPARE(Host.Font.Count(), 5);
    QCOMPARE(Host.Replaced, 2);
    QCOMPARE(Host.ToolsShown, 2);  // a file that cannot be opened leaves the page as it is
    QCOMPARE(Host.Dlg.Messages.size(), 1);
    QVERIFY(Host.Dlg.Messages[0].contains(Path("picture.png")));
  }
};

// QTEST_MAIN creates the QApplication the widgets and the override cursor need. The .moc include
// supplies the Q_OBJECT code for a class declared in this .cpp.
QTEST_MAIN(TestFontTools)
#include "test_fonttools.moc"
