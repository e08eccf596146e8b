// The window and the CLI make the same font from the same options: they share one set of
// ranges and one rule for the 2-colour type.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>

#include "fileforms.h"
#include "creationrules.h"
#include "facecombobox.h"
#include "mainwindow.h"
#include "windowparts.h"
#include "mtkfont.h"

using namespace gsw;
using namespace gsw::ui;
using namespace gsw::ui::test;

namespace {

// Wraps a string in single quotes for the shell; each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s' and spaces or other shell characters in a path stay
// literal.
std::string Quote(const std::string& S) {
  std::string Q = "'";
  for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

}  // namespace

class TestWindowCli : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each row sets the page's boxes and the matching CLI flags once; a RightMargin of -1 leaves the
  // margin check box off and passes no --right-margin flag.
  void SameTwoColourFont_data() {
    QTest::addColumn<int>("Size");
    QTest::addColumn<bool>("Cut");
    QTest::addColumn<int>("Outline");
    QTest::addColumn<int>("RightMargin");  // -1: off
    QTest::addColumn<int>("SpaceWidth");
    QTest::newRow("plain") << 16 << false << 0 << -1 << 8;
    QTest::newRow("outline, margin 3") << 16 << false << 2 << 3 << 8;
    QTest::newRow("cut on, margin 2") << 12 << true << 0 << 2 << 8;
    QTest::newRow("margin 1") << 24 << false << 0 << 1 << 8;
    QTest::newRow("outline 1, margin 5") << 40 << false << 1 << 5 << 8;
    QTest::newRow("cut on, wide spaces") << 16 << true << 0 << -1 << 30;
    QTest::newRow("cut off, wide spaces") << 16 << false << 0 << -1 << 30;
    QTest::newRow("wider than the width box") << 100 << false << 0 << -1 << 8;
  }

  void SameTwoColourFont() {
    QFETCH(int, Size);
    QFETCH(bool, Cut);
    QFETCH(int, Outline);
    QFETCH(int, RightMargin);
    QFETCH(int, SpaceWidth);
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    const std::string Table = Dir.filePath(QStringLiteral("table.ini")).toStdString();
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // the window or the CLI reads the table.
    std::ofstream(Table) << "[1]\nDescription=Printable ASCII\nMAX=0x7E\n";

    // The window: the options set one by one, then the type picked.
    auto Dialogs = std::make_unique<TNoDialogs>();
    // The raw pointer is taken before the move; the window then owns the dialogs object, and the
    // pointer stays usable only while W lives.
    TNoDialogs* Dlg = Dialogs.get();
    TfrmMain W(std::move(Dialogs));
    TFontCreationPage* Page = CreationPage(W);
    // An empty list means the window starts with no table, so the only table in play is the one
    // this test loads below.
    W.SetStartupTableFiles({});
    W.show();
    QVERIFY(QTest::qWaitForWindowExposed(&W));
    Page->cmbFont->setCurrentIndex(Page->cmbFont->IndexOfFace(QStringLiteral("DejaVu Sans")));
    // The handler is called directly after the index is set, so the page takes up the new face
    // before the table is loaded.
    Page->cmbFontChange();
    Page->LoadConversionTable(QString::fromStdString(Table));
    Page->seFontSize->setValue(Size);
    Page->cbExtraNarrow->setChecked(Cut);
    Page->seOutline->setValue(Outline);
    Page->cbRightMargin->setChecked(RightMargin >= 0);
    if (RightMargin >= 0) Page->seRightMargin->setValue(RightMargin);
    Page->seSpaceWidth->setValue(SpaceWidth);
    Page->cmbFonType->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the signal
    // is emitted by hand to run the page's type-change handling.
    Q_EMIT Page->cmbFonType->activated(1);
    if (Page->cmbFonType->currentIndex() == 0) {
      // The fall-back keeps the 2-colour glyphs until the next change: make one.
      Page->cbWidth4->setChecked(true);
      // Checking and then clearing the box leaves it as it was, but each change makes the window
      // generate again.
      Page->cbWidth4->setChecked(false);
    }
    QCOMPARE(Dlg->Messages, QStringList());

    // The CLI with the same options.
    const std::string Out = Dir.filePath(QStringLiteral("out.mtf")).toStdString();
    // The paths go through Quote; --options-block makes the CLI write the FONT_INFO block read at
    // the end of this test.
    std::string Command = Quote(GSW_CLI) + " generate --table " + Quote(Table) + " -o " + Quote(Out) +
                          " --face 'DejaVu Sans' --type 2color --options-block --size " + std::to_string(Size) +
                          " --outline " + std::to_string(Outline) + " --space-width " + std::to_string(SpaceWidth);
    if (Cut) Command += " --cut";
    if (RightMargin >= 0) Command += " --right-margin " + std::to_string(RightMargin);
    // Output is discarded, so only the exit status is checked; a status of 0 means the generate
    // command succeeded.
    Command += " 2>/dev/null >/dev/null";
    QCOMPARE(std::system(Command.c_str()), 0);
    TMtkFont Cli;
    MediatekForm().ReadFile(Cli, Out);

    const TGenerationOptions Shown = Page->GatherOptions();
    // The expected depth follows the type the window ended on: 1 bit for the 2-colour type,
    // otherwise 2. If the window fell back, the CLI must have fallen back the same way.
    QCOMPARE(static_cast<int>(Cli.BitsPerPixel), Shown.FontType == TFontType::Color2 ? 1 : 2);
    QCOMPARE(static_cast<int>(W.CurrentFont().BitsPerPixel), static_cast<int>(Cli.BitsPerPixel));
    QCOMPARE(W.CurrentFont().VariableWidth, Cli.VariableWidth);
    QCOMPARE(W.CurrentFont().Height, Cli.Height);
    QCOMPARE(W.CurrentFont().Count(), Cli.Count());
    for (int I = 0; I < Cli.Count(); ++I) {
      QCOMPARE(W.CurrentFont().GetGlyph(I)->Width(), Cli.GetGlyph(I)->Width());
      // The glyph index is the failure message, so a mismatch names the first glyph that differs.
      QVERIFY2(W.CurrentFont().GetGlyph(I)->Pixels() == Cli.GetGlyph(I)->Pixels(), qPrintable(QString::number(I)));
    }
    // The same values stand in the window's boxes and in the CLI's options block.
    std::ifstream In(Out, std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    const size_t Marker = Bytes.find("FONT_INFO");
    QVERIFY(Marker != std::string::npos);
    // Fields are read as single bytes at fixed offsets from the start of the marker; the cast
    // through uint8_t keeps values above 127 from turning negative.
    QCOMPARE(static_cast<int>(static_cast<uint8_t>(Bytes[Marker + 12])), Shown.Outline);
    // MinWidth is never set by this test, so this compares the value the window derives for itself
    // with the one the CLI writes.
    QCOMPARE(static_cast<int>(static_cast<uint8_t>(Bytes[Marker + 14])), Shown.MinWidth);
    QCOMPARE(static_cast<int>(static_cast<uint8_t>(Bytes[Marker + 15])), Shown.SpaceWidth);
  }

  // DejaVu Sans with WenQuanYi Micro Hei as the fallback draws the same CJK glyphs in the
  // window as `generate --fallback-face` does.
  void SameFontWithAFallbackFace_data() {
    QTest::addColumn<bool>("TwoColour");
    QTest::addColumn<bool>("Invalid");  // "Display Invalid Unicode Chars"
    QTest::newRow("4 colour") << false << false;
    QTest::newRow("4 colour, invalid shown") << false << true;
    QTest::newRow("2 colour") << true << false;
  }
  void SameFontWithAFallbackFace() {
    QFETCH(bool, TwoColour);
    QFETCH(bool, Invalid);
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    const std::string Table = Dir.filePath(QStringLiteral("cjk.ini")).toStdString();
    // Codes 0x41 to 0x43 map to CJK code points, so those glyphs can only get ink from the
    // fallback face.
    std::ofstream(Table) << "[1]\nDescription=Latin and CJK\nMAX=0x7E\n0x41=0x4E2D\n0x42=0x6587\n0x43=0x5B57\n";

    auto Dialogs = std::make_unique<TNoDialogs>();
    TNoDialogs* Dlg = Dialogs.get();
    // Set on the stub before the window takes ownership; the fallback button clicked below is the
    // step that uses it.
    Dlg->Fallbacks = {{"WenQuanYi Micro Hei", "", 0}};
    TfrmMain W(std::move(Dialogs));
    TFontCreationPage* Page = CreationPage(W);
    W.SetStartupTableFiles({});
    W.show();
    QVERIFY(QTest::qWaitForWindowExposed(&W));
    Page->cmbFont->setCurrentIndex(Page->cmbFont->IndexOfFace(QStringLiteral("DejaVu Sans")));
    Page->cmbFontChange();
    Page->LoadConversionTable(QString::fromStdString(Table));
    Page->btnFallbacks->click();
    Page->cbDispInvalidUnicodeChars->setChecked(Invalid);
    if (TwoColour) {
      Page->cmbFonType->setCurrentIndex(1);
      Q_EMIT Page->cmbFonType->activated(1);
      // Unlike the first test, no fall-back to another type is expected here: the page must keep
      // the 2-colour type.
      QCOMPARE(Page->cmbFonType->currentIndex(), 1);
    }
    QCOMPARE(Dlg->Messages, QStringList());

    const std::string Out = Dir.filePath(QStringLiteral("out.mtf")).toStdString();
    std::string Command = Quote(GSW_CLI) + " generate --table " + Quote(Table) + " -o " + Quote(Out) +
                          " --face 'DejaVu Sans' --fallback-face 'WenQuanYi Micro Hei'";
    // This flag matches the "Display Invalid Unicode Chars" box set in the window.
    if (Invalid) Command += " --show-missing";
    if (TwoColour) Command += " --type 2color";
    Command += " 2>/dev/null >/dev/null";
    QCOMPARE(std::system(Command.c_str()), 0);
    TMtkFont Cli;
    MediatekForm().ReadFile(Cli, Out);
    QCOMPARE(W.CurrentFont().Height, Cli.Height);
    QCOMPARE(W.CurrentFont().BitsPerPixel, Cli.BitsPerPixel);
    QCOMPARE(W.CurrentFont().Count(), Cli.Count());
    for (int I = 0; I < Cli.Count(); ++I) {
      QCOMPARE(W.CurrentFont().GetGlyph(I)->Width(), Cli.GetGlyph(I)->Width());
      QVERIFY2(W.CurrentFont().GetGlyph(I)->Pixels() == Cli.GetGlyph(I)->Pixels(), qPrintable(QString::number(I)));
    }
    // The CJK codes have ink: drawn by the fallback, not left empty.
    for (int Code : {0x41, 0x42, 0x43}) {
      const auto& Pixels = Cli.GetGlyph(Code)->Pixels();
      // adjacent_find with not_equal_to finds the first pair of neighbouring pixels that differ;
      // reaching end() would mean every pixel has one value, so the glyph is blank.
      QVERIFY(std::adjacent_find(Pixels.begin(), Pixels.end(), std::not_equal_to<>()) != Pixels.end());
    }
  }

  // The boxes hold what the CLI's flags accept.
  void SameRanges() {
    // The window is never shown, because only the spin boxes' limits are read.
    TfrmMain W(std::make_unique<TNoDialogs>());
    TFontCreationPage* Page = CreationPage(W);
    const struct {
      QSpinBox* Box;
      TValueRange Range;
    } Boxes[] = {
        {Page->seFontSize, FontSizeRange},       {Page->seOutline, OutlineRange}, {Page->seMinWidth, MinWidthRange},
        {Page->seSpaceWidth, SpaceWidthRange},   {Page->seRightMargin, RightMarginRange},
        {Page->seTopCut, TopCutRange},           {Page->seBottomCut, BottomCutRange},
    };
    // Each box's minimum and maximum must equal the shared range constant, so a value outside a
    // CLI flag's range cannot be entered in the window.
    for (const auto& B : Boxes) {
      QCOMPARE(B.Box->minimum(), B.Range.Min);
      QCOMPARE(B.Box->maximum(), B.Range.Max);
    }
  }
};

QTEST_MAIN(TestWindowCli)
#include "test_windowcli.moc"
