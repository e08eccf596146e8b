// Seeing and fixing every glyph in the window: the view that scrolls and zooms, "Go to",
// the glyph editor with undo, the question before unsaved edits are lost, and a font
// file given at start. Offscreen, against scripted dialogs.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>

#include "facecombobox.h"
#include "fileforms.h"
#include "filenames.h"
#include "fontgenerator.h"
#include "fonttoolspage.h"
#include "glypheditor.h"
#include "windowparts.h"

using namespace gsw;
using namespace gsw::ui;
using namespace gsw::ui::test;

namespace {

class TScriptedDialogs : public IDialogs {
 public:
  QString OpenAnswer;
  QString SaveAnswer;
  QString TextAnswer;
  bool ConfirmAnswer = false;
  QStringList Messages;
  QStringList Questions;
  QList<TFileRequest> Requests;

  QString OpenFile(const TFileRequest& Request) override {
    Requests << Request;
    return OpenAnswer;
  }
  QString SaveFile(const TFileRequest& Request, const QString&, bool*) override {
    Requests << Request;
    return SaveAnswer;
  }
  bool ChooseFont(QFont&) override { return false; }
  QString ChooseFolder(const QString&) override { return {}; }
  void ShowMessage(const QString& Text) override { Messages << Text; }
  void ShowInformation(const QString& Text) override { Messages << Text; }
  QString AskText(const QString&, const QString&) override { return TextAnswer; }
  bool Confirm(const QString& Text) override {
    Questions << Text;
    return ConfirmAnswer;
  }
};

constexpr int BigCount = 20932;

// A 2-colour font of Count glyphs, 16 x 16, each drawn with its own code so that no two
// are alike: an uncompressed font holds more glyphs than a compressed one may.
void WriteBigFont(const QString& Path, int Count) {
  TMtkFont Font;
  Font.Clear();
  Font.Compression = 0;
  Font.BitsPerPixel = 1;
  Font.VariableWidth = false;
  Font.Height = 16;
  for (int I = 0; I < Count; ++I) {
    TBitmap Glyph(16, 16, TMtkFont::CreatePalette2(), 0);
    for (int Bit = 0; Bit < 16; ++Bit)
      if (I & (1 << Bit)) Glyph.FillRect(1 + (Bit % 4) * 3, 2 + (Bit / 4) * 3, 3 + (Bit % 4) * 3, 4 + (Bit / 4) * 3, 1);
    Font.AddGlyph(Glyph, 0);
  }
  MediatekForm().WriteFile(Font, ToFileName(Path), {CreatorTag, {}});
}

const char* const TableText = "[1]\nDescription=Printable ASCII\nMAX=0x7E\n";

}  // namespace

class TestGlyphEditor : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;
  QString BigPath;
  QString TablePath;
  std::unique_ptr<TfrmMain> W;
  TScriptedDialogs* Dlg = nullptr;

  // A shown window in DejaVu Sans, with File to open at start and the test table.
  void Open(const QString& File, bool Table) {
    auto Dialogs = std::make_unique<TScriptedDialogs>();
    Dlg = Dialogs.get();
    W = std::make_unique<TfrmMain>(std::move(Dialogs));
    W->SetStartupTableFiles(Table ? QStringList{TablePath} : QStringList{});
    W->SetStartupFile(File);
    TFontCreationPage* Page = CreationPage(*W);
    Page->cmbFont->setCurrentIndex(Page->cmbFont->IndexOfFace(QStringLiteral("DejaVu Sans")));
    Page->cmbFontChange();
    W->show();
    QVERIFY(QTest::qWaitForWindowExposed(W.get()));
    // The start-up runs queued once the window shows.
    QTRY_VERIFY_WITH_TIMEOUT(Table ? W->CurrentFont().Count() > 0 || !Dlg->Messages.isEmpty()
                                   : !File.isEmpty() ? W->CurrentFont().Count() > 0 || !Dlg->Messages.isEmpty()
                                                     : true,
                             20000);
  }

  TGlyphEditor* Editor() const { return W->findChild<TGlyphEditor*>(QStringLiteral("GlyphEditor")); }
  QDockWidget* Dock() const { return W->findChild<QDockWidget*>(QStringLiteral("GlyphEditorDock")); }
  bool Edited() const { return W->windowTitle().endsWith(QLatin1String(" *")); }

  void Key(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QTest::keyClick(View(*W), static_cast<Qt::Key>(Key), Modifiers);
  }
  void Shortcut(const QKeySequence& Sequence) { QTest::keySequence(W.get(), Sequence); }

  void Wheel(int Delta, Qt::KeyboardModifiers Modifiers) {
    TFontView* V = View(*W);
    const QPointF At(20, 20);
    QWheelEvent Event(At, V->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(V, &Event);
  }

  // Presses and releases a button on glyph pixel (X, Y) in the editor.
  void Click(int X, int Y, Qt::MouseButton Button = Qt::LeftButton) {
    QTest::mouseClick(Editor()->Canvas(), Button, Qt::NoModifier, Editor()->CanvasPoint(X, Y));
  }

  // The colour the view shows at glyph pixel (0, 0) of glyph Index.
  QRgb ViewPixel(int Index) const {
    const TFontView* V = View(*W);
    const TCharRect& R = V->CharRect(Index);
    return V->Picture().pixel(R.Left + 1, R.Top + 1 - V->ScrollPosition());
  }

  // Edits pixel (0, 0) of glyph Code through the editor.
  void EditOnePixel(int Code) {
    W->OpenGlyphEditor(Code);
    Click(0, 0);
    QVERIFY(W->Edits().Modified());
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(Dir.isValid());
    BigPath = Dir.filePath(QStringLiteral("cjk.mtf"));
    WriteBigFont(BigPath, BigCount);
    TablePath = Dir.filePath(QStringLiteral("table.ini"));
    QFile Table(TablePath);
    QVERIFY(Table.open(QIODevice::WriteOnly));
    Table.write(TableText);
  }
  void cleanup() {
    if (W) Dlg->ConfirmAnswer = true;  // the window closes without asking the next test
    W.reset();
  }

  // The walk: a 20,932-glyph font given at start, scrolled to its end, its last
  // glyph edited, undone, redone, saved and read back.
  void BigFontFromTheCommandLine() {
    Open(BigPath, false);
    QCOMPARE(Dlg->Messages, QStringList());
    QCOMPARE(W->CurrentFont().Count(), BigCount);
    QCOMPARE(Tabs(*W)->currentWidget(), ToolsTab(*W));
    TFontView* V = View(*W);
    QCOMPARE(V->LaidOutCount(), BigCount);
    QVERIFY(V->ScrollBar()->isVisible());
    QVERIFY(V->ScrollMaximum() > 0);
    QCOMPARE(V->ScrollPosition(), 0);

    // The wheel and the page keys scroll; End selects the last glyph and shows it.
    Wheel(-120, Qt::NoModifier);
    const int AfterWheel = V->ScrollPosition();
    QVERIFY(AfterWheel > 0);
    Key(Qt::Key_PageDown);
    QVERIFY(V->ScrollPosition() > AfterWheel);
    Key(Qt::Key_PageUp);
    QCOMPARE(V->ScrollPosition(), AfterWheel);
    Key(Qt::Key_End);
    QCOMPARE(V->Selected(), BigCount - 1);
    QCOMPARE(V->ScrollPosition(), V->ScrollMaximum());
    QVERIFY(StatusPanel(*W, 2)->text().startsWith(QStringLiteral("Selected: Character = 20931 (0x51C3)")));
    // The pointer finds the last glyph where it is drawn.
    QCOMPARE(GlyphAt(*W, InsideGlyph(*W, BigCount - 1)), BigCount - 1);

    // Enter opens it; a click paints the text index, which the view shows at once.
    Key(Qt::Key_Return);
    QVERIFY(Dock()->isVisible());
    QCOMPARE(Editor()->Code(), BigCount - 1);
    const TBitmap& Last = *W->CurrentFont().GetGlyph(BigCount - 1);
    QCOMPARE(Last.Pixel(0, 0), uint8_t{0});
    const QRgb Grey = ViewPixel(BigCount - 1);
    Click(0, 0);
    QCOMPARE(Last.Pixel(0, 0), uint8_t{1});
    QVERIFY(ViewPixel(BigCount - 1) != Grey);
    QVERIFY(Edited());

    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(W->CurrentFont().GetGlyph(BigCount - 1)->Pixel(0, 0), uint8_t{0});
    QCOMPARE(ViewPixel(BigCount - 1), Grey);
    QVERIFY(!Edited());
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(W->CurrentFont().GetGlyph(BigCount - 1)->Pixel(0, 0), uint8_t{1});
    QVERIFY(Edited());

    const QString Saved = Dir.filePath(QStringLiteral("edited.mtf"));
    Dlg->SaveAnswer = Saved;
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(Dlg->Messages, QStringList());
    QVERIFY(!Edited());
    TMtkFont Back;
    MediatekForm().ReadFile(Back, ToFileName(Saved));
    QCOMPARE(Back.Count(), BigCount);
    QCOMPARE(Back.GetGlyph(BigCount - 1)->Pixel(0, 0), uint8_t{1});
    QCOMPARE(Back.GetGlyph(BigCount - 2)->Pixel(0, 0), uint8_t{0});
    // Nothing else moved.
    QVERIFY(Back.GetGlyph(BigCount - 2)->SamePixels(*W->CurrentFont().GetGlyph(BigCount - 2)));
  }

  void AnUnreadableFileLeavesTheNormalStart() {
    const QString Bad = Dir.filePath(QStringLiteral("bad.mtf"));
    QFile File(Bad);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write("not a font at all");
    File.close();
    Open(Bad, true);
    QTRY_VERIFY_WITH_TIMEOUT(!Dlg->Messages.isEmpty(), 20000);
    QCOMPARE(Dlg->Messages.size(), 1);
    QVERIFY2(Dlg->Messages[0].contains(QStringLiteral("Not a Mediatek FON file.")), qPrintable(Dlg->Messages[0]));
    QVERIFY(Dlg->Messages[0].contains(QDir::toNativeSeparators(Bad)));
    QCOMPARE(Tabs(*W)->currentIndex(), 0);
    QCOMPARE(W->CurrentFont().Count(), 0x7F);  // the generated font stays
  }

  // The program itself takes the file from its command line (its start check quits once
  // the start-up is done and tells what it shows).
  void TheProgramOpensTheFileItIsGiven() {
    const QString Small = Dir.filePath(QStringLiteral("ten.mtf"));
    WriteBigFont(Small, 10);
    const QString Bad = Dir.filePath(QStringLiteral("broken.mtf"));
    QFile File(Bad);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write("FON");
    File.close();
    struct TCase {
      QString Argument;
      int ExitCode;
      const char* Out;  // what the start check prints
      const char* Err;
    };
    const TCase Cases[] = {
        {Small, 0, ", 10 glyphs", ""},
        // The usual message, and the normal start: the generated font.
        {Bad, 1, " glyphs", "Not a Mediatek FON file."},
    };
    for (const TCase& C : Cases) {
      QProcess Program;
      QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
      Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      Env.insert(QStringLiteral("GSW_QUIT_AFTER_START"), QStringLiteral("1"));
      Program.setProcessEnvironment(Env);
      Program.start(QStringLiteral(GSW_PROGRAM), {C.Argument});
      QVERIFY(Program.waitForFinished(60000));
      const QString Out = QString::fromUtf8(Program.readAllStandardOutput());
      const QString Err = QString::fromUtf8(Program.readAllStandardError());
      QCOMPARE(Program.exitCode(), C.ExitCode);
      QVERIFY2(Out.trimmed().endsWith(QLatin1String(C.Out)), qPrintable(Out));
      QVERIFY2(Err.contains(QLatin1String(C.Err)), qPrintable(Err));
      if (C.ExitCode != 0) QVERIFY2(!Out.contains(QStringLiteral(", 0 glyphs")), qPrintable(Out));
    }
  }

  void ArrowKeysMoveTheSelection() {
    Open(QString(), true);
    TFontView* V = View(*W);
    Key(Qt::Key_Home);
    QCOMPARE(V->Selected(), 0);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    QCOMPARE(V->Selected(), 2);
    Key(Qt::Key_Left);
    QCOMPARE(V->Selected(), 1);
    // Down: the glyph under the middle of the selected one in the next row.
    Key(Qt::Key_Down);
    const TCharRect From = V->CharRect(1);
    const TCharRect To = V->CharRect(V->Selected());
    QVERIFY(To.Top > From.Top);
    const int Middle = (From.Left + From.Right) / 2;
    QVERIFY(To.Left <= Middle && Middle < To.Right);
    // Up: back in the first row, under the middle of the glyph below.
    const int Below = (To.Left + To.Right) / 2;
    Key(Qt::Key_Up);
    const TCharRect Back = V->CharRect(V->Selected());
    QCOMPARE(Back.Top, From.Top);
    QVERIFY(Back.Left <= Below && Below <= Back.Right);
    Key(Qt::Key_Home);
    QCOMPARE(V->Selected(), 0);
    Key(Qt::Key_Left);
    QCOMPARE(V->Selected(), 0);
    // The marked frame: the ring around glyph 0 is no longer a frame's colour (magenta, or
    // the mark of a character no face has).
    const auto FrameOf = [V](int Index) { return V->IsMissing(Index) ? TFontView::MissingFrameColour : qRgb(255, 0, 255); };
    const TCharRect R = V->CharRect(0);
    QVERIFY(V->Picture().pixel(R.Left, R.Top + 2) != qRgb(255, 0, 255));
    QVERIFY(V->Picture().pixel(R.Left, R.Top + 2) != TFontView::MissingFrameColour);
    QVERIFY(V->Picture().pixel(V->CharRect(5).Left, V->CharRect(5).Top + 2) == FrameOf(5));
    // The selected glyph in the status bar, with its character.
    Key(Qt::Key_End);
    QCOMPARE(StatusPanel(*W, 2)->text(),
             QStringLiteral("Selected: Character = 126 (0x007E), Unicode = 126 (0x007E) \"~\", Width = %1")
                 .arg(W->CurrentFont().GetGlyph(126)->Width()));
  }

  void GoToTakesCodesValuesAndCharacters() {
    Open(QString(), true);
    struct TCase {
      const char* Typed;
      int Expected;
    };
    const TCase Cases[] = {{"65", 65}, {"0x42", 0x42}, {"U+0043", 0x43}, {"u+44", 0x44}, {"E", 0x45},
                           {"7", 7},   {" 70 ", 70},   {"0X7e", 0x7E},   {"~", 0x7E}};
    for (const TCase& C : Cases) {
      Dlg->TextAnswer = QLatin1String(C.Typed);
      Shortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
      QCOMPARE(View(*W)->Selected(), C.Expected);
    }
    QVERIFY(Dlg->Messages.isEmpty());
    // Nothing that names a glyph of the font: a message, the selection stays.
    for (const char* Typed : {"127", "0x10000", "U+00E9", "é", "ab", "-1", "U+"}) {
      Dlg->TextAnswer = QString::fromUtf8(Typed);
      Shortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
      QCOMPARE(View(*W)->Selected(), 0x7E);
    }
    QCOMPARE(Dlg->Messages.size(), 7);
    QVERIFY(Dlg->Messages[0].contains(QStringLiteral("127")));
  }

  void ZoomInWholeSteps() {
    Open(QString(), true);
    TFontView* V = View(*W);
    const TBitmap& Glyph = *W->CurrentFont().GetGlyph(0x41);
    const int Layouts = V->LayoutCount();
    Wheel(120, Qt::ControlModifier);
    QCOMPARE(V->Zoom(), 2);
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    QCOMPARE(V->Zoom(), 3);
    QCOMPARE(V->LayoutCount(), Layouts + 2);
    TCharRect R = V->CharRect(0x41);
    QCOMPARE(R.Right - R.Left - 2, Glyph.Width() * 3);
    QCOMPARE(R.Bottom - R.Top - 2, Glyph.Height() * 3);
    // The status bar gives the glyph's own width at every zoom.
    V->Select(0x41);
    QVERIFY(StatusPanel(*W, 2)->text().endsWith(QStringLiteral("Width = %1").arg(Glyph.Width())));
    // Every glyph pixel is a 3 x 3 square of one colour.
    const QImage& P = V->Picture();
    const int Top = R.Top + 1 - V->ScrollPosition();
    for (int Y = 0; Y < Glyph.Height(); ++Y)
      for (int X = 0; X < Glyph.Width(); ++X) {
        const QRgb C = P.pixel(R.Left + 1 + X * 3, Top + Y * 3);
        for (int D = 0; D < 9; ++D) QCOMPARE(P.pixel(R.Left + 1 + X * 3 + D % 3, Top + Y * 3 + D / 3), C);
      }
    for (int I = 0; I < 10; ++I) Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    QCOMPARE(V->Zoom(), TFontView::MaxZoom);
    for (int I = 0; I < 10; ++I) Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QCOMPARE(V->Zoom(), 1);
    // Back at 1x, the layout of old.
    QCOMPARE(V->CharRect(0), (TCharRect{7, 9, 9 + W->CurrentFont().GetGlyph(0)->Width(),
                                        11 + W->CurrentFont().GetGlyph(0)->Height()}));
  }

  void EditorPaletteToolsAndHints() {
    Open(QString(), true);
    W->OpenGlyphEditor(0x41);
    TGlyphEditor* E = Editor();
    // The 4-colour type: background, text, outline, background 2.
    struct TSwatch {
      int Index;
      const char* Name;
    };
    for (const TSwatch S : {TSwatch{1, "Background"}, TSwatch{3, "Text"}, TSwatch{2, "Outline"},
                            TSwatch{0, "Background 2"}}) {
      auto* B = E->findChild<QToolButton*>(QStringLiteral("btnIndex%1").arg(S.Index));
      QVERIFY(B);
      QCOMPARE(B->accessibleName(), QLatin1String(S.Name));
    }
    QCOMPARE(E->ChosenIndex(), uint8_t{3});
    for (const char* Name : {"btnPencil", "btnFill", "btnClear", "btnShiftLeft", "btnAddRight", "btnRemoveLeft"}) {
      auto* B = E->findChild<QToolButton*>(QLatin1String(Name));
      QVERIFY2(B, Name);
      QVERIFY2(B->toolTip().contains(QLatin1Char('(')) && B->toolTip().endsWith(QLatin1Char(')')), Name);
    }

    // The editor's keys work from the view beside it; a hidden editor edits nothing.
    const TBitmap& A = *W->CurrentFont().GetGlyph(0x41);
    View(*W)->setFocus();
    Key(Qt::Key_3);
    QCOMPARE(E->ChosenIndex(), uint8_t{2});
    Key(Qt::Key_F);
    QCOMPARE(E->Tool(), TGlyphEditor::TTool::Fill);
    Key(Qt::Key_P);
    QCOMPARE(E->Tool(), TGlyphEditor::TTool::Pencil);
    const TBitmap Before = A;
    Key(Qt::Key_Right, Qt::AltModifier);
    QVERIFY(!A.SamePixels(Before));
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(A.SamePixels(Before));
    Dock()->hide();
    Key(Qt::Key_Delete);
    QVERIFY(A.SamePixels(Before));
    QVERIFY(!W->Edits().CanUndo());
    W->OpenGlyphEditor(0x41);

    // Left paints the chosen index, right the background; fill takes the area.
    E->ChooseIndex(2);
    Click(0, 0);
    QCOMPARE(A.Pixel(0, 0), uint8_t{2});
    Click(0, 0, Qt::RightButton);
    QCOMPARE(A.Pixel(0, 0), uint8_t{1});
    E->findChild<QToolButton*>(QStringLiteral("btnFill"))->click();
    E->ChooseIndex(0);
    Click(0, 0);
    QCOMPARE(A.Pixel(0, 0), uint8_t{0});
    QCOMPARE(A.Pixel(A.Width() - 1, 0), uint8_t{0});  // along the empty top row

    // A width change lays the view out again.
    const int Width = A.Width();
    const int Layouts = View(*W)->LayoutCount();
    E->findChild<QToolButton*>(QStringLiteral("btnAddRight"))->click();
    QCOMPARE(W->CurrentFont().GetGlyph(0x41)->Width(), Width + 1);
    QCOMPARE(View(*W)->LayoutCount(), Layouts + 1);
    QCOMPARE(View(*W)->CharRect(0x41).Right - View(*W)->CharRect(0x41).Left - 2, Width + 1);
    Shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));  // nothing to redo
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(W->CurrentFont().GetGlyph(0x41)->Width(), Width);

    // Copy and paste whole glyphs between codes, one undo step.
    View(*W)->Select(0x42);
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    View(*W)->Select(0x43);
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    QVERIFY(W->CurrentFont().GetGlyph(0x43)->SamePixels(*W->CurrentFont().GetGlyph(0x42)));
    QCOMPARE(Editor()->Code(), 0x43);  // the open editor follows the selection
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(!W->CurrentFont().GetGlyph(0x43)->SamePixels(*W->CurrentFont().GetGlyph(0x42)));
  }

  void EditsAskBeforeTheyAreLost() {
    Open(QString(), true);
    EditOnePixel(0x41);
    EditOnePixel(0x42);
    const QString Other = Dir.filePath(QStringLiteral("small.mtf"));
    WriteBigFont(Other, 10);

    // Opening another font, declined: the edited font stays.
    Dlg->OpenAnswer = Other;
    Dlg->ConfirmAnswer = false;
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(Dlg->Questions.size(), 1);
    QVERIFY2(Dlg->Questions[0].startsWith(QStringLiteral("2 glyphs of the font were edited")), qPrintable(Dlg->Questions[0]));
    QCOMPARE(W->CurrentFont().Count(), 0x7F);
    QVERIFY(Edited());

    // Regenerating, declined: no run, the edits stay until the next change asks again.
    const int Runs = W->GenerationRuns();
    CreationPage(*W)->cbSameWidthNumbers->setChecked(true);
    QCOMPARE(Dlg->Questions.size(), 2);
    QCOMPARE(W->GenerationRuns(), Runs);
    W->FormPaint();
    QCOMPARE(Dlg->Questions.size(), 2);
    QVERIFY(Edited());
    // Agreed: the regeneration replaces the font, edits included.
    Dlg->ConfirmAnswer = true;
    CreationPage(*W)->cbSameWidthNumbers->setChecked(false);
    QCOMPARE(W->GenerationRuns(), Runs + 1);
    QVERIFY(!Edited());
    QVERIFY(!W->Edits().CanUndo());

    // Closing, declined, then agreed.
    EditOnePixel(0x41);
    Dlg->ConfirmAnswer = false;
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(W->isVisible());
    QVERIFY(Dlg->Questions.last().startsWith(QStringLiteral("1 glyph of the font was edited")));
    Dlg->ConfirmAnswer = true;
    QVERIFY(W->close());

    // Nothing edited: nothing asked.
    Open(QString(), true);
    Dlg->OpenAnswer = Other;
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(Dlg->Questions.size(), 0);
    QCOMPARE(W->CurrentFont().Count(), 10);
    QCOMPARE(Dlg->Requests.last().Title, QStringLiteral("Open Font..."));
  }

  void SampleTextSeesAnEdit() {
    Open(QString(), true);
    Tabs(*W)->setCurrentWidget(ToolsTab(*W));
    auto* Page = W->findChild<TFontToolsPage*>(QStringLiteral("ToolsPage"));
    Page->edSampleText->setText(QStringLiteral("!"));
    const QImage Before = Page->SamplePicture();
    W->OpenGlyphEditor(0x21);
    Editor()->findChild<QToolButton*>(QStringLiteral("btnFill"))->click();
    Click(0, 0);
    QVERIFY(Page->SamplePicture() != Before);
  }
};

QTEST_MAIN(TestGlyphEditor)
#include "test_glypheditor.moc"
