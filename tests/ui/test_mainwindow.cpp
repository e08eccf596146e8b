// The window against scripted dialogs, offscreen, with DejaVu Sans and a small table.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>

#include "coverage.h"
#include "fileforms.h"
#include "facecombobox.h"
#include "fontgenerator.h"
#include "optionsrecord.h"
#include "qtdialogs.h"
#include "rasteriser.h"
#include "windowparts.h"

using namespace gsw;
using namespace gsw::ui;
using namespace gsw::ui::test;

namespace {

// Answers every dialog from public fields that a test sets before the action, and records what the
// window asked. Tests can then check requests, proposed names and messages with no real dialog
// ever opening.
class TFakeDialogs : public IDialogs {
 public:
  // Returned as the chosen path by every open dialog. The tests clear it to play a cancelled
  // dialog and set it to a path to play a confirmed one.
  QString OpenAnswer;
  QString SaveAnswer;
  // Written back through the save dialog's options flag. SaveOptionsShown keeps the value the
  // window offered before this answer replaced it.
  bool SaveOptionsAnswer = true;
  // Only while this is true does ChooseFont copy FontAnswer into the caller's font and report OK.
  // Otherwise the font is left untouched.
  bool FontConfirm = false;
  QFont FontAnswer;
  QStringList Messages;
  QStringList Informations;
  // Every open and save request in call order. Tests read last() for the title, filter, note and
  // default extension of the most recent dialog.
  QList<TFileRequest> Requests;
  // File names the window suggested to the save dialog, one per save attempt, so a test can
  // compare the proposal with the options description.
  QStringList Proposed;
  bool SaveOptionsShown = false;

  // Records the request and gives the scripted answer. The window alone decides what an empty
  // answer means.
  QString OpenFile(const TFileRequest& Request) override {
    Requests << Request;
    return OpenAnswer;
  }
  // When the window passes an options flag, the offered value is kept and then replaced by
  // SaveOptionsAnswer, so one test can save both with and without the options block. With a null
  // flag, SaveOptionsShown keeps its previous value.
  QString SaveFile(const TFileRequest& Request, const QString& ProposedName, bool* SaveOptions) override {
    Requests << Request;
    Proposed << ProposedName;
    if (SaveOptions) {
      SaveOptionsShown = *SaveOptions;
      *SaveOptions = SaveOptionsAnswer;
    }
    return SaveAnswer;
  }
  // Copies FontAnswer only on confirm, so a cancelled dialog leaves the caller's font exactly as
  // it was.
  bool ChooseFont(QFont& Font) override {
    if (FontConfirm) Font = FontAnswer;
    return FontConfirm;
  }
  // Never picks a folder, whatever the request.
  QString ChooseFolder(const QString&) override { return {}; }
  // Messages are collected, never shown. Tests count them to check that each error is reported
  // exactly once and that successful paths report none.
  void ShowMessage(const QString& Text) override { Messages << Text; }
  void ShowInformation(const QString& Text) override { Informations << Text; }

  // Fallback dialog script: the confirm flag, the list returned on confirm, the face names last
  // offered, and the number of times the dialog was opened.
  bool FallbackConfirm = false;
  std::vector<TFallbackFace> FallbackAnswer;
  QStringList FallbackFaces;
  int FallbackAsks = 0;
  // Counts each call and records the faces offered. It replaces the caller's list only on confirm,
  // so a cancel must leave the window's fallbacks unchanged.
  bool EditFallbacks(const QStringList& Faces, std::vector<TFallbackFace>& Fallbacks) override {
    ++FallbackAsks;
    FallbackFaces = Faces;
    if (FallbackConfirm) Fallbacks = FallbackAnswer;
    return FallbackConfirm;
  }
};

// Codes 0x41 to 0x45 drawn from CJK ideographs, which DejaVu Sans lacks.
const char* const CjkTableText =
    "[1]\nDescription=Latin and CJK\nMAX=0x7E\n"
    "0x41=0x4E2D\n0x42=0x6587\n0x43=0x5B57\n0x44=0x6F22\n0x45=0x8A9E\n";
// The five codes that CjkTableText maps. Tests check that each is missing with the main face alone
// and present once a fallback face is added.
const int CjkCodes[] = {0x41, 0x42, 0x43, 0x44, 0x45};

// Three presets. Preset 1 ends at 0x7E, which gives 0x7F glyphs (codes 0 through 0x7E) with no
// remapping. Preset 2's MAX lies beyond the codes and makes a generation run fail. Preset 3 writes
// its MAX with a '$' prefix.
const char* const TableText =
    "; test table\n"
    "[1]\nDescription=Printable ASCII\nMAX=0x7E\n"
    "[2]\nDescription=Beyond the codes\nMAX=70000\n"
    "[3]\nDescription=Western\nMAX=$FF\n";

// Gives an empty array when the file cannot be opened, so a comparison with the expected contents
// fails instead of the test crashing.
QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// A QVERIFY failure here returns only from this helper. The test function is marked failed but
// goes on, so callers see the failure in the log. Opening for writing replaces any old contents.
void WriteAll(const QString& Path, const QByteArray& Data) {
  QFile File(Path);
  QVERIFY(File.open(QIODevice::WriteOnly));
  File.write(Data);
}

}  // namespace

// Each test slot builds its own window through Open or by hand, and cleanup destroys it
// afterwards, so no window state carries from one test to the next. The temporary directory and
// the table file live for the whole run.
class TestMainWindow : public QObject {
  Q_OBJECT

  QTemporaryDir Dir;
  // Written once in initTestCase and reused by every test that loads the standard table.
  QString TablePath;
  // Owns the window, which in turn owns the fake dialogs. Dlg therefore stays valid only while W
  // lives, and it dangles after cleanup until the next Open sets it again.
  std::unique_ptr<TfrmMain> W;
  TFakeDialogs* Dlg = nullptr;

  TFontCreationPage* Page() const { return CreationPage(*W); }
  // "Missing: N of M" for the current font and preset, from the coverage report.
  QString MissingText() const {
    // Measures coverage independently, with a fresh FreeType rasteriser on the same face and
    // table, so a test can compare the window's status label against its own count. For example,
    // preset 1's 127 codes with three of them missing would give "Missing: 3 of 127".
    auto R = CreateFreeTypeRasteriser();
    const TCoverage C = MeasureCoverage(*R, Page()->GenerationFont(), W->Table());
    return QStringLiteral("Missing: %1 of %2").arg(C.Missing.size()).arg(C.Codes);
  }

  // A shown window in DejaVu Sans; with Table, the test table loaded (preset 1 applied).
  void Open(bool Table) {
    // Dlg keeps a raw pointer taken before ownership moves into the window. An empty start-up
    // table list means nothing loads when the window is shown. The wait and the event processing
    // let the window's start-up work finish before the face is set. If the face is not installed,
    // IndexOfFace gives a negative index and the QVERIFY fails; the face handler is then run
    // explicitly.
    auto Dialogs = std::make_unique<TFakeDialogs>();
    Dlg = Dialogs.get();
    W = std::make_unique<TfrmMain>(std::move(Dialogs));
    W->SetStartupTableFiles({});
    W->show();
    QVERIFY(QTest::qWaitForWindowExposed(W.get()));
    QCoreApplication::processEvents();
    Page()->cmbFont->setCurrentIndex(Page()->cmbFont->IndexOfFace(QStringLiteral("DejaVu Sans")));
    QVERIFY(Page()->cmbFont->currentIndex() >= 0);
    Page()->cmbFontChange();
    if (Table) Page()->LoadConversionTable(TablePath);
  }

  // A font of Count glyphs, each Width x Height, as an open command leaves it.
  void ReplaceFont(int Count, int Width, int Height) {
    // Clears the current font and refills it with Count blank glyphs carrying 4-colour,
    // compressed, variable-width attributes. FontReplaced tells the window that the font came from
    // outside generation; a later test shows this also clears the missing marks. Height is cast to
    // 8 bits, so values above 255 would wrap.
    TMtkFont& Font = W->CurrentFont();
    Font.Clear();
    Font.Compression = 1;
    Font.BitsPerPixel = 2;
    Font.VariableWidth = true;
    Font.Height = static_cast<uint8_t>(Height);
    for (int I = 0; I < Count; ++I) Font.AddGlyph(NewGlyphBitmap(Width, Height, TFontType::Color4), 1);
    W->FontReplaced();
  }

  // As the user picks a type: the list changes, then its handler runs.
  void PickType(int Index) {
    // setCurrentIndex does not emit activated, which Qt sends only for user interaction, so the
    // signal is emitted by hand to run the type handler just as a user pick would.
    Page()->cmbFonType->setCurrentIndex(Index);
    Q_EMIT Page()->cmbFonType->activated(Index);
  }

  // The x comes from the view's left edge and the y from the bottom of the tab widget, both in
  // window coordinates. Glyph rectangles are measured from this point, so they include the
  // splitter handle and the margin below the tabs. Adding a CharRect corner to this origin gives a
  // window point for GlyphAt and PointAt.
  QPoint ViewOrigin() const {
    return QPoint(View(*W)->mapTo(W.get(), QPoint(0, 0)).x(),
                  Tabs(*W)->mapTo(W.get(), QPoint(0, 0)).y() + Tabs(*W)->height());
  }

 private Q_SLOTS:
  // Runs once before all tests: the temporary directory must exist before the shared table file is
  // written into it.
  void initTestCase() {
    QVERIFY(Dir.isValid());
    TablePath = Dir.filePath(QStringLiteral("table.ini"));
    WriteAll(TablePath, TableText);
  }
  // Runs after each test, even a failed one, so the next test never sees a window left over from
  // the previous one.
  void cleanup() { W.reset(); }

  // Default state with no table loaded. The exact sizes rely on the offscreen platform and the
  // fixed face. Spin boxes that depend on a check box start disabled, and nothing has been
  // generated yet, so the progress bar stays hidden and there are no presets.
  void StartState() {
    Open(false);
    QCOMPARE(W->windowTitle(), QStringLiteral("Glyphsmithwerk 0.5.3 by Quillby"));
    QCOMPARE(W->size(), QSize(748, 511));
    QCOMPARE(Tabs(*W)->count(), 2);
    QCOMPARE(Tabs(*W)->tabText(0), QStringLiteral("Font Creation"));
    QCOMPARE(Tabs(*W)->tabText(1), QStringLiteral("Font Tools"));
    QCOMPARE(Tabs(*W)->currentIndex(), 0);
    QCOMPARE(Tabs(*W)->height(), 230);
    QCOMPARE(Splitter(*W)->handleWidth(), 2);
    QCOMPARE(StatusPanel(*W, 0)->width(), 250);
    QCOMPARE(Page()->cmbFonType->count(), 2);
    QCOMPARE(Page()->cmbFonType->itemText(0), QStringLiteral("4 color compressed, variable width"));
    QCOMPARE(Page()->cmbFonType->itemText(1), QStringLiteral("2 color uncompressed, fix width"));
    QCOMPARE(Page()->cmbFonType->currentIndex(), 0);
    QVERIFY(Page()->pbFontCreate->isHidden());
    QCOMPARE(Page()->cmbPresets->count(), 0);

    // One row per spin box: its expected range, starting value, step, and whether it starts
    // enabled.
    struct TSpin {
      const char* Name;
      int Min, Max, Value, Step;
      bool Enabled;
    };
    for (const TSpin& S : {TSpin{"seFontSize", 1, 100, 16, 1, true}, TSpin{"seOutline", 0, 100, 0, 1, true},
                           TSpin{"seMinWidth", 0, 100, 2, 1, false}, TSpin{"seSpaceWidth", 0, 100, 8, 1, true},
                           TSpin{"seRightMargin", 0, 100, 1, 1, false}, TSpin{"seTopCut", 0, 100, 1, 1, false},
                           TSpin{"seBottomCut", 0, 100, 1, 1, false}}) {
      // Looks the box up by object name. QVERIFY2 reports the name when the box is missing, before
      // any comparison dereferences it.
      auto* Box = W->findChild<QSpinBox*>(QLatin1String(S.Name));
      QVERIFY2(Box, S.Name);
      QCOMPARE(Box->minimum(), S.Min);
      QCOMPARE(Box->maximum(), S.Max);
      QCOMPARE(Box->value(), S.Value);
      QCOMPARE(Box->singleStep(), S.Step);
      QCOMPARE(Box->isEnabled(), S.Enabled);
    }
    // The same name and text pair also describes the tool buttons below, where the text is the
    // tooltip.
    struct TCheck {
      const char* Name;
      const char* Caption;
    };
    for (const TCheck& C : {TCheck{"cbBold", "Bold"}, TCheck{"cbItalic", "Italic"},
                            TCheck{"cbExtraNarrow", "Cut left-right background columns"},
                            TCheck{"cbBackColor2", "Background color2 for 0xA0"},
                            TCheck{"cbSameWidthNumbers", "Numbers have same width"},
                            TCheck{"cbRightMargin", "Right margin:"}, TCheck{"cbWidth4", "Widths are a multiple of 4"},
                            TCheck{"cbTopCut", "Top cut:"}, TCheck{"cbBottomCut", "Bottom cut:"},
                            TCheck{"cbDispInvalidUnicodeChars", "Display Invalid Unicode Chars"}}) {
      auto* Box = W->findChild<QCheckBox*>(QLatin1String(C.Name));
      QVERIFY2(Box, C.Name);
      QCOMPARE(Box->text(), QLatin1String(C.Caption));
      QVERIFY(!Box->isChecked());
    }
    // The tool buttons show only an icon, so their caption lives in the tooltip and the icon must
    // not be null.
    for (const TCheck& B : {TCheck{"btnOpenTable", "Select Unicode Conversion Table..."},
                            TCheck{"btnSaveFon", "Save As Mediatek Font..."}, TCheck{"btnFont", "Font dialog..."},
                            TCheck{"btnImportOptions", "Import options from filename..."}}) {
      auto* Button = W->findChild<QToolButton*>(QLatin1String(B.Name));
      QVERIFY2(Button, B.Name);
      QCOMPARE(Button->toolTip(), QLatin1String(B.Caption));
      QVERIFY(!Button->icon().isNull());
    }
  }

  // The window is never shown here: the constructor alone must already select the face that
  // ResolveFace gives for the requested name, both as the generation font and as the list text, at
  // size 16.
  void StartsWithTheFaceDrawnForTahoma() {
    auto Dialogs = std::make_unique<TFakeDialogs>();
    TfrmMain Window(std::move(Dialogs));
    const QString Face = QString::fromStdString(ResolveFace("Tahoma"));
    QCOMPARE(QString::fromStdString(CreationPage(Window)->GenerationFont().FaceName), Face);
    QCOMPARE(CreationPage(Window)->cmbFont->currentText(), Face);
    QCOMPARE(CreationPage(Window)->GenerationFont().Size, 16);
  }

  // Rectangles are in parent coordinates, so controls inside a group box are measured from that
  // box.
  void PlacementAndAnchors() {
    Open(false);
    struct TPlace {
      const char* Name;
      QRect Rect;
    };
    const TPlace Start[] = {{"gbPreset", {8, 6, 473, 50}},     {"cmbPresets", {9, 18, 427, 21}},
                            {"btnOpenTable", {439, 14, 28, 28}}, {"gbSaveFon", {488, 6, 237, 50}},
                            {"btnSaveFon", {203, 14, 28, 28}},  {"gbFont", {8, 60, 336, 84}},
                            {"cmbFont", {9, 19, 286, 22}},      {"seFontSize", {54, 53, 49, 22}},
                            {"gbFontOptions", {351, 60, 374, 135}}, {"seMinWidth", {317, 14, 49, 22}},
                            {"seBottomCut", {94, 105, 49, 22}}, {"btnImportOptions", {185, 158, 28, 28}},
                            {"btnFallbacks", {224, 158, 120, 28}}};
    for (const TPlace& P : Start) {
      auto* Widget = W->findChild<QWidget*>(QLatin1String(P.Name));
      QVERIFY2(Widget, P.Name);
      QCOMPARE(Widget->geometry(), P.Rect);
    }
    // Widening by 100 pixels shows the anchoring. The preset group and its list grow by 100 (473
    // to 573, 427 to 527). The open-table button and the save group move right by 100 (439 to 539,
    // 488 to 588). The font group keeps its place and size.
    W->resize(848, 511);
    QCoreApplication::processEvents();
    QCOMPARE(Page()->gbPreset->geometry(), QRect(8, 6, 573, 50));
    QCOMPARE(Page()->cmbPresets->geometry(), QRect(9, 18, 527, 21));
    QCOMPARE(Page()->btnOpenTable->geometry(), QRect(539, 14, 28, 28));
    QCOMPARE(Page()->gbSaveFon->geometry(), QRect(588, 6, 237, 50));
    QCOMPARE(Page()->gbFont->geometry(), QRect(8, 60, 336, 84));
  }

  // Every caption shows whole without running into its neighbour, and every control of a
  // group box lies inside the frame, below the caption that sits on the frame's top line.
  void CaptionsFitAndGroupBoxesHoldTheirControls() {
    Open(false);
    for (QGroupBox* Box : Page()->findChildren<QGroupBox*>()) {
      // Computes the frame and the caption rectangles from the style, the way painting does. The
      // caption's centre must not lie above the frame's top line. Inside shrinks the frame by its
      // one-pixel line, and each direct child must lie wholly inside it and start below the
      // caption.
      QStyleOptionGroupBox Opt;
      Opt.initFrom(Box);
      Opt.text = Box->title();
      Opt.lineWidth = 1;
      Opt.textAlignment = Box->alignment();
      Opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      const QRect Frame = Box->style()->subControlRect(QStyle::CC_GroupBox, &Opt, QStyle::SC_GroupBoxFrame, Box);
      const QRect Label = Box->style()->subControlRect(QStyle::CC_GroupBox, &Opt, QStyle::SC_GroupBoxLabel, Box);
      QVERIFY2(Frame.top() <= Label.center().y(), qPrintable(Box->objectName()));
      const QRect Inside = Frame.adjusted(1, 1, -1, -1);
      for (QWidget* Child : Box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString Name = Box->objectName() + QLatin1Char('.') + Child->objectName();
        QVERIFY2(Inside.contains(Child->geometry()), qPrintable(Name));
        QVERIFY2(Child->y() > Label.bottom(), qPrintable(Name));
      }
    }
    // Every check box and label must be at least its size-hint width, so its text is not clipped.
    // It must also not overlap any visible sibling; hidden siblings are skipped.
    const QList<QWidget*> Captions = Page()->findChildren<QWidget*>();
    for (QWidget* Caption : Captions) {
      if (!qobject_cast<QCheckBox*>(Caption) && !qobject_cast<QLabel*>(Caption)) continue;
      QVERIFY2(Caption->width() >= Caption->sizeHint().width(), qPrintable(Caption->objectName()));
      for (QWidget* Other : Caption->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (Other != Caption && !Other->isHidden())
          QVERIFY2(!Caption->geometry().intersects(Other->geometry()),
                   qPrintable(Caption->objectName() + QLatin1Char('/') + Other->objectName()));
    }
    // The closed type list shows its longest item whole.
    QStyleOptionComboBox Opt;
    // The edit field is measured for a non-editable list. Each item's text advance must fit the
    // field's width, so the longest type name shows whole when the list is closed.
    Opt.initFrom(Page()->cmbFonType);
    Opt.editable = false;
    const QRect Field = Page()->cmbFonType->style()->subControlRect(QStyle::CC_ComboBox, &Opt,
                                                                QStyle::SC_ComboBoxEditField, Page()->cmbFonType);
    for (int I = 0; I < Page()->cmbFonType->count(); ++I)
      QVERIFY(Page()->cmbFonType->fontMetrics().horizontalAdvance(Page()->cmbFonType->itemText(I)) <= Field.width());
  }

  // Without a table, neither option changes nor a save click generate anything, and no file dialog
  // is even requested.
  void WithoutTableNothingIsGenerated() {
    Open(false);
    Page()->cbBold->setChecked(true);
    Page()->seOutline->setValue(2);
    Page()->btnSaveFon->click();
    QCOMPARE(W->GenerationRuns(), 0);
    QVERIFY(Dlg->Requests.isEmpty());
    QCOMPARE(W->CurrentFont().Count(), 0);
  }

  // Loading the table fills the preset list with the three sections and applies the first one. Its
  // last code 0x7E gives 0x7F glyphs, all of them laid out. The status panel is built from the
  // last run's widest glyph and height. Loading alone must not mark the font or the view as
  // changed.
  void LoadingATableGeneratesTheFirstPreset() {
    Open(true);
    QCOMPARE(Page()->cmbPresets->count(), 3);
    QCOMPARE(Page()->cmbPresets->itemText(2), QStringLiteral("Western"));
    QCOMPARE(Page()->cmbPresets->currentIndex(), 0);
    QCOMPARE(W->GenerationRuns(), 1);
    QCOMPARE(W->LastCharIndex(), 0x7E);
    QCOMPARE(W->CurrentFont().Count(), 0x7F);
    QCOMPARE(View(*W)->LaidOutCount(), 0x7F);
    QCOMPARE(StatusPanel(*W, 0)->text(),
             QString::asprintf("Font: Max Width = %d (Char %d), Height = %d", W->LastRun().MaxCharWidth, W->LastRun().WidestCharIndex,
                               W->LastRun().FontHeight));
    QVERIFY(W->LastRun().FontHeight > 10);
    // The controls among the first preset's codes are missing from the face.
    QCOMPARE(W->findChild<QLabel*>(QStringLiteral("StatusPanelMissing"))->text(), MissingText());
    // The preset covers control codes that the face does not draw, so the count of missing codes
    // cannot be zero.
    QVERIFY(MissingText() != QStringLiteral("Missing: 0 of 127"));
    QVERIFY(!W->FontChanged());
    QVERIFY(!W->ViewChanged());
  }

  // A glyph whose character no face has is framed in the mark colour; a font from a file
  // has no marks and no count.
  void MissingCharactersAreMarkedInTheView() {
    // Finds the first code present in the face by scanning upward from 0, next to the first code
    // missing from it.
    Open(true);
    auto R = CreateFreeTypeRasteriser();
    const TCoverage C = MeasureCoverage(*R, Page()->GenerationFont(), W->Table());
    QVERIFY(!C.Missing.empty());
    const int MissingCode = C.Missing.front();
    int PresentCode = -1;
    for (int Code = 0; Code <= W->LastCharIndex() && PresentCode < 0; ++Code)
      if (std::find(C.Missing.begin(), C.Missing.end(), Code) == C.Missing.end()) PresentCode = Code;
    QVERIFY(PresentCode >= 0);
    // Reads the pixel at a glyph rectangle's top-left corner. The rectangles are in content
    // coordinates, so the scroll position is subtracted to reach the visible picture.
    const auto FrameColour = [&](int Code) {
      const TCharRect& Rect = View(*W)->CharRect(Code);
      return View(*W)->Picture().pixel(Rect.Left, Rect.Top - View(*W)->ScrollPosition());
    };
    QCOMPARE(FrameColour(MissingCode), TFontView::MissingFrameColour);
    QVERIFY(FrameColour(PresentCode) != TFontView::MissingFrameColour);
    const QRgb Frame = FrameColour(PresentCode);
    // Every code up to the last one must be marked exactly when the independent coverage lists it
    // as missing.
    for (int Code = 0; Code <= W->LastCharIndex(); ++Code)
      QCOMPARE(View(*W)->IsMissing(Code), std::find(C.Missing.begin(), C.Missing.end(), Code) != C.Missing.end());

    // After FontReplaced the same glyph shows the ordinary frame colour, and the missing count
    // label is empty.
    W->FontReplaced();
    QCOMPARE(FrameColour(MissingCode), Frame);
    QVERIFY(W->findChild<QLabel*>(QStringLiteral("StatusPanelMissing"))->text().isEmpty());
  }

  void OneRegenerationPerChangeAndNonePerRepaint() {
    Open(true);
    // Fifteen changes, each run once in this order. Each check box comes before its dependent spin
    // box, so the box is enabled when its value is set.
    const std::function<void()> Changes[] = {
        [&] { Page()->cbBold->setChecked(true); },        [&] { Page()->cbItalic->setChecked(true); },
        [&] { Page()->seFontSize->setValue(12); },        [&] { Page()->seOutline->setValue(1); },
        [&] { Page()->cbExtraNarrow->setChecked(true); }, [&] { Page()->seMinWidth->setValue(6); },
        [&] { Page()->seSpaceWidth->setValue(5); },       [&] { Page()->cbSameWidthNumbers->setChecked(true); },
        [&] { Page()->cbRightMargin->setChecked(true); }, [&] { Page()->seRightMargin->setValue(3); },
        [&] { Page()->cbWidth4->setChecked(true); },      [&] { Page()->cbTopCut->setChecked(true); },
        [&] { Page()->cbBottomCut->setChecked(true); },   [&] { Page()->cbBackColor2->setChecked(true); },
        [&] { Page()->cbDispInvalidUnicodeChars->setChecked(true); }};
    int Runs = W->GenerationRuns();
    // Each single change must cause exactly one generation run and exactly one new layout of the
    // view.
    for (const auto& Change : Changes) {
      const int Layouts = View(*W)->LayoutCount();
      Change();
      QCOMPARE(W->GenerationRuns(), Runs + 1);
      QCOMPARE(View(*W)->LayoutCount(), Layouts + 1);
      Runs = W->GenerationRuns();
    }
    QVERIFY(Page()->seMinWidth->isEnabled() && Page()->seRightMargin->isEnabled() && Page()->seTopCut->isEnabled() &&
            Page()->seBottomCut->isEnabled());
    // Explicit paints of the form and the view, plus pending events, must reuse the last result:
    // neither a new run nor a new layout.
    const int Layouts = View(*W)->LayoutCount();
    W->FormPaint();
    View(*W)->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(W->GenerationRuns(), Runs);
    QCOMPARE(View(*W)->LayoutCount(), Layouts);
    QVERIFY(Dlg->Messages.isEmpty());
  }

  // A height-only resize (511 to 600) leaves the layout as it was. A width change (748 to 700)
  // lays the view out exactly once and resizes the picture to the view's width.
  void OnlyAWidthChangeLaysTheViewOutAgain() {
    Open(true);
    const int Layouts = View(*W)->LayoutCount();
    W->resize(748, 600);
    QCoreApplication::processEvents();
    QCOMPARE(View(*W)->LayoutCount(), Layouts);
    W->resize(700, 600);
    QCoreApplication::processEvents();
    QCOMPARE(View(*W)->LayoutCount(), Layouts + 1);
    QCOMPARE(View(*W)->Picture().width(), View(*W)->width());
  }

  // The 2-colour pick clears the outline, turns the left-right cut on and enables the fixed width.
  // The space width of 6 becomes 8, a multiple of 4, and both widths step by 4.
  void R1TwoColourPicksCutOutlineAndWidths() {
    Open(true);
    Page()->seOutline->setValue(3);
    Page()->seSpaceWidth->setValue(6);
    PickType(1);
    QCOMPARE(Page()->seOutline->value(), 0);
    QVERIFY(Page()->cbExtraNarrow->isChecked());
    QVERIFY(Page()->seMinWidth->isEnabled());
    QCOMPARE(Page()->seSpaceWidth->value(), 8);
    QCOMPARE(Page()->seMinWidth->singleStep(), 4);
    QCOMPARE(Page()->seSpaceWidth->singleStep(), 4);
    QCOMPARE(Page()->cmbFonType->currentIndex(), 1);
    // The fixed width is the widest glyph rounded up to a multiple of 4. For example, a widest
    // glyph of 9 pixels gives 12. Every glyph then has exactly that width in a 1-bit, fixed-width
    // font.
    const int Width = Page()->seMinWidth->value();
    QCOMPARE(Width % 4, 0);
    QVERIFY(Width >= W->LastRun().MaxCharWidth && Width < W->LastRun().MaxCharWidth + 4);
    const TMtkFont& Font = W->CurrentFont();
    QCOMPARE(Font.BitsPerPixel, uint8_t{1});
    QVERIFY(!Font.VariableWidth);
    for (int I = 0; I < Font.Count(); ++I) QCOMPARE(Font.GetGlyph(I)->Width(), Width);

    // Back to 4 colours: regenerated as a 4-colour font, widths step by 1.
    PickType(0);
    QCOMPARE(W->CurrentFont().BitsPerPixel, uint8_t{2});
    QCOMPARE(Page()->seMinWidth->singleStep(), 1);
  }

  // Picking the 2-colour type sets the outline, the cut and the widths; the font is
  // generated once, with the widths of a regeneration per control.
  void TwoColourPickRegeneratesOnce() {
    // Runs once with an outline that the pick must clear (3) and once with none (0). Either way,
    // all the changes the pick makes lead to one generation run, not one per control.
    for (const int Outline : {3, 0}) {
      Open(true);
      Page()->seOutline->setValue(Outline);
      const int Runs = W->GenerationRuns();
      PickType(1);
      QCOMPARE(W->GenerationRuns(), Runs + 1);
      QCOMPARE(Page()->cmbFonType->currentIndex(), 1);
      const int Width = Page()->seMinWidth->value();
      QVERIFY(Width >= W->LastRun().MaxCharWidth && Width < W->LastRun().MaxCharWidth + 4);
      for (int I = 0; I < W->CurrentFont().Count(); ++I) QCOMPARE(W->CurrentFont().GetGlyph(I)->Width(), Width);
    }
  }

  // An option change shapes the glyphs FreeType drew before; a size or style change draws
  // them again.
  void OptionChangesReuseTheRenders() {
    // FreeTypeRenders counts glyph renders. Option changes, the type pick included, must reuse the
    // earlier renders. A size or bold change must draw again, and 90 is a threshold below preset
    // 1's 127 codes.
    Open(true);
    long long Renders = FreeTypeRenders();
    for (const auto& Change : std::initializer_list<std::function<void()>>{
             [&] { Page()->cbSameWidthNumbers->setChecked(true); }, [&] { Page()->seOutline->setValue(2); },
             [&] { Page()->cbExtraNarrow->setChecked(true); }, [&] { PickType(1); }})
      Change();
    QCOMPARE(FreeTypeRenders(), Renders);
    Page()->seFontSize->setValue(Page()->seFontSize->value() + 1);
    QVERIFY(FreeTypeRenders() > Renders + 90);
    Renders = FreeTypeRenders();
    Page()->cbBold->setChecked(true);
    QVERIFY(FreeTypeRenders() > Renders + 90);
  }

  // Each of these rules puts the type back to 4-colour while it is on 2-colour, and sets the width
  // steps back to 1.
  void R2R3R4FallBackToFourColours() {
    // R2: an outline.
    Open(true);
    PickType(1);
    QCOMPARE(Page()->cmbFonType->currentIndex(), 1);
    Page()->seOutline->setValue(1);
    QCOMPARE(Page()->cmbFonType->currentIndex(), 0);
    QCOMPARE(Page()->seMinWidth->singleStep(), 1);
    QCOMPARE(W->CurrentFont().BitsPerPixel, uint8_t{2});

    // R3: the cut switched off, after one regeneration.
    PickType(1);
    // Turning the cut off regenerates once, before the type falls back. The font therefore stays
    // 1-bit until the next change.
    const int Runs = W->GenerationRuns();
    Page()->cbExtraNarrow->setChecked(false);
    QCOMPARE(W->GenerationRuns(), Runs + 1);
    QCOMPARE(Page()->cmbFonType->currentIndex(), 0);
    QCOMPARE(Page()->seSpaceWidth->singleStep(), 1);
    QCOMPARE(W->CurrentFont().BitsPerPixel, uint8_t{1});  // stays as generated until the next change

    // R4: a fixed width below the widest glyph.
    PickType(1);
    QCOMPARE(Page()->cmbFonType->currentIndex(), 1);
    // A fixed width of 2 is below the widest glyph. The type falls back, but the current font
    // keeps its 1-bit fixed-width form, and the font is not marked as changed.
    Page()->seMinWidth->setValue(2);
    QCOMPARE(Page()->cmbFonType->currentIndex(), 0);
    QCOMPARE(Page()->seMinWidth->singleStep(), 1);
    QCOMPARE(W->CurrentFont().BitsPerPixel, uint8_t{1});
    QVERIFY(!W->CurrentFont().VariableWidth);
    QVERIFY(!W->FontChanged());
  }

  void FontDialog() {
    Open(true);
    // The first click is a cancelled dialog, since FontConfirm starts false, and it causes no run.
    int Runs = W->GenerationRuns();
    Page()->btnFont->click();  // cancelled
    QCOMPARE(W->GenerationRuns(), Runs);

    // 150 points is above the size box's maximum, so it is clamped to 100. The face, size and bold
    // change together cause one run.
    QFont Chosen(QStringLiteral("DejaVu Serif"));
    Chosen.setPointSize(150);
    Chosen.setBold(true);
    Dlg->FontConfirm = true;
    Dlg->FontAnswer = Chosen;
    Page()->btnFont->click();
    QCOMPARE(W->GenerationRuns(), Runs + 1);
    QCOMPARE(Page()->seFontSize->value(), 100);
    QCOMPARE(Page()->GenerationFont().Size, 100);
    QVERIFY(Page()->cbBold->isChecked());
    QCOMPARE(Page()->cmbFont->currentText(), QStringLiteral("DejaVu Serif"));
  }

  // "Font file..." at the top of the face list: the chosen file is the source, generated
  // as the generator draws that file; cancelling keeps the face drawn before.
  void FontFileEntryOpensAFontFile() {
    // The test is skipped when the PCF font file is not installed.
    const QString Terminus = QStringLiteral("/usr/share/fonts/X11/misc/ter-u16n_iso-8859-1.pcf.gz");
    if (!QFile::exists(Terminus)) QSKIP("xfonts-terminus is not installed");
    Open(true);
    QCOMPARE(Page()->cmbFont->itemText(0), QStringLiteral("Font file..."));
    // Two fonts count as equal when count, height and colour depth match and each glyph has the
    // same width and pixels.
    const auto SameFont = [](const TMtkFont& A, const TMtkFont& B) {
      if (A.Count() != B.Count() || A.Height != B.Height || A.BitsPerPixel != B.BitsPerPixel) return false;
      for (int I = 0; I < A.Count(); ++I)
        if (A.GetGlyph(I)->Width() != B.GetGlyph(I)->Width() || !A.GetGlyph(I)->SamePixels(*B.GetGlyph(I)))
          return false;
      return true;
    };
    // Before is generated independently from the current options. Expected is the same option set
    // with the file as its source at face index 0, under the family name read from that file.
    TMtkFont Before;
    TFontGenerator().GenerateFont(Before, Page()->GatherOptions(), W->Table());
    TGenerationOptions Expected = Page()->GatherOptions();
    Expected.Font.FontFile = Terminus.toStdString();
    Expected.Font.FaceIndex = 0;
    Expected.Font.FaceName = FontFileFamily(Expected.Font.FontFile, 0);
    QVERIFY(!Expected.Font.FaceName.empty());
    QVERIFY(SameFont(W->CurrentFont(), Before));
    const auto Pick = [this](int Index) {
      Page()->cmbFont->setCurrentIndex(Index);
      Q_EMIT Page()->cmbFont->activated(Index);
    };

    // Cancelled: the previous face, nothing regenerated.
    int Runs = W->GenerationRuns();
    // Cancel: one open request whose filter offers the PCF pattern and a catch-all. The face, the
    // empty file source and the run count stay as they were.
    Dlg->OpenAnswer.clear();
    Pick(0);
    QCOMPARE(Dlg->Requests.size(), 1);
    QVERIFY(Dlg->Requests.last().Filter.contains(QStringLiteral("*.pcf.gz")));
    QVERIFY(Dlg->Requests.last().Filter.contains(QStringLiteral("*.*")));
    QCOMPARE(Page()->cmbFont->currentText(), QStringLiteral("DejaVu Sans"));
    QVERIFY(Page()->GenerationFont().FontFile.empty());
    QCOMPARE(W->GenerationRuns(), Runs);

    // A file FreeType cannot read: its message, the previous face kept.
    Dlg->OpenAnswer = TablePath;
    Pick(0);
    QCOMPARE(Dlg->Messages.size(), 1);
    QVERIFY(Dlg->Messages.last().contains(TablePath));
    QCOMPARE(Page()->cmbFont->currentText(), QStringLiteral("DejaVu Sans"));
    QVERIFY(Page()->GenerationFont().FontFile.empty());
    QCOMPARE(W->GenerationRuns(), Runs);

    // A readable file causes one run. The list shows the file's family, and the font matches an
    // independent generation from Expected, which differs from Before.
    Dlg->OpenAnswer = Terminus;
    Pick(0);
    QCOMPARE(W->GenerationRuns(), Runs + 1);
    QCOMPARE(Page()->cmbFont->currentText(), QString::fromStdString(Expected.Font.FaceName));
    QCOMPARE(Page()->GenerationFont().FontFile, Expected.Font.FontFile);
    TMtkFont Generated;
    TFontGenerator().GenerateFont(Generated, Expected, W->Table());
    QVERIFY(SameFont(W->CurrentFont(), Generated));
    QVERIFY(!SameFont(W->CurrentFont(), Before));

    // An installed face again: the file is no longer the source; its entry stays to pick.
    Pick(Page()->cmbFont->IndexOfFace(QStringLiteral("DejaVu Sans")));
    QVERIFY(Page()->GenerationFont().FontFile.empty());
    QVERIFY(SameFont(W->CurrentFont(), Before));
    Pick(Page()->cmbFont->findText(QString::fromStdString(Expected.Font.FaceName)));
    QCOMPARE(Page()->GenerationFont().FontFile, Expected.Font.FontFile);
    QVERIFY(SameFont(W->CurrentFont(), Generated));
  }

  // The fallback list from its button: OK with a new list regenerates once and the CJK
  // codes are drawn by WenQuanYi, no longer missing; cancel and an unchanged list do nothing.
  void FallbackFacesDrawWhatTheMainFaceLacks() {
    // The CJK table is loaded after opening without one, so the only preset applied is the CJK
    // one.
    Open(false);
    const QString CjkTable = Dir.filePath(QStringLiteral("cjk.ini"));
    WriteAll(CjkTable, CjkTableText);
    Page()->LoadConversionTable(CjkTable);
    QCOMPARE(Page()->btnFallbacks->text(), QStringLiteral("Fallbacks (0)..."));
    auto R = CreateFreeTypeRasteriser();
    const TCoverage Alone = MeasureCoverage(*R, Page()->GenerationFont(), W->Table());
    // With the main face alone, each CJK code appears exactly once in the missing list.
    for (int Code : CjkCodes) QVERIFY(std::count(Alone.Missing.begin(), Alone.Missing.end(), Code) == 1);
    TMtkFont Before;
    TFontGenerator().GenerateFont(Before, Page()->GatherOptions(), W->Table());

    // Cancelled: nothing asked of the generator.
    int Runs = W->GenerationRuns();
    // Cancel: the dialog opens once and is offered installed faces but not the font-file entry.
    // The generation font keeps no fallbacks and there is no run.
    Dlg->FallbackConfirm = false;
    Dlg->FallbackAnswer = {{"WenQuanYi Micro Hei", "", 0}};
    Page()->btnFallbacks->click();
    QCOMPARE(Dlg->FallbackAsks, 1);
    QVERIFY(Dlg->FallbackFaces.contains(QStringLiteral("WenQuanYi Micro Hei")));
    QVERIFY(!Dlg->FallbackFaces.contains(QStringLiteral("Font file...")));
    QVERIFY(Page()->GenerationFont().Fallbacks.empty());
    QCOMPARE(W->GenerationRuns(), Runs);

    // Confirm with one face: one run, and the button counts 1.
    Dlg->FallbackConfirm = true;
    Page()->btnFallbacks->click();
    QCOMPARE(W->GenerationRuns(), Runs + 1);
    QCOMPARE(Page()->GenerationFont().Fallbacks, Dlg->FallbackAnswer);
    QCOMPARE(Page()->btnFallbacks->text(), QStringLiteral("Fallbacks (1)..."));
    // The missing list must shrink by at least the five CJK codes and hold no code that was
    // present before. The status label then matches the independent count.
    const TCoverage Both = MeasureCoverage(*R, Page()->GenerationFont(), W->Table());
    QVERIFY(Both.Missing.size() + std::size(CjkCodes) <= Alone.Missing.size());
    for (int Code : Both.Missing) QVERIFY(std::count(Alone.Missing.begin(), Alone.Missing.end(), Code) == 1);
    QCOMPARE(W->findChild<QLabel*>(QStringLiteral("StatusPanelMissing"))->text(), MissingText());
    for (int Code : CjkCodes) {
      QVERIFY(!View(*W)->IsMissing(Code));
      QVERIFY(std::count(Both.Missing.begin(), Both.Missing.end(), Code) == 0);
    }

    // The glyphs are the generator's with the fallback, with "Display Invalid Unicode
    // Chars" off and on: the CJK characters are not invalid any more.
    for (const bool Invalid : {false, true}) {
      Page()->cbDispInvalidUnicodeChars->setChecked(Invalid);
      TMtkFont Expected;
      TFontGenerator().GenerateFont(Expected, Page()->GatherOptions(), W->Table());
      QCOMPARE(W->CurrentFont().Count(), Expected.Count());
      QCOMPARE(W->CurrentFont().Height, Expected.Height);
      for (int I = 0; I < Expected.Count(); ++I)
        QVERIFY2(W->CurrentFont().GetGlyph(I)->SamePixels(*Expected.GetGlyph(I)), qPrintable(QString::number(I)));
      for (int Code : CjkCodes) {
        const TBitmap& Glyph = *W->CurrentFont().GetGlyph(Code);
        QVERIFY(Glyph.Width() > 0);
        QVERIFY(!Glyph.SamePixels(NewGlyphBitmap(Glyph.Width(), Glyph.Height(), TFontType::Color4)));
        QVERIFY(Invalid || Before.GetGlyph(Code)->Width() != Glyph.Width() || !Before.GetGlyph(Code)->SamePixels(Glyph));
      }
    }

    // Confirmed without a change: nothing to regenerate.
    Runs = W->GenerationRuns();
    Page()->btnFallbacks->click();
    QCOMPARE(W->GenerationRuns(), Runs);
    QVERIFY(Dlg->Messages.isEmpty());
  }

  // The fallback list stays whatever chooses the main face: the face list, the size and
  // style boxes, the font dialog, a font file and an import. The font dialog keeps a font
  // file while its family stays chosen.
  void FallbacksSurviveEveryChoiceOfTheMainFace() {
    // Two fallbacks are set first. Each step below chooses the main face another way, and
    // afterwards the list and the button count must be unchanged.
    Open(true);
    const std::vector<TFallbackFace> Fallbacks = {{"WenQuanYi Micro Hei", "", 0}, {"DejaVu Serif", "", 0}};
    Dlg->FallbackConfirm = true;
    Dlg->FallbackAnswer = Fallbacks;
    Page()->btnFallbacks->click();
    QCOMPARE(Page()->btnFallbacks->text(), QStringLiteral("Fallbacks (2)..."));
    const auto Pick = [this](int Index) {
      Page()->cmbFont->setCurrentIndex(Index);
      Q_EMIT Page()->cmbFont->activated(Index);
    };
    // The save uses the default SaveOptionsAnswer of true, so the options block is written. The
    // import then restores size 12 from the font-dialog step, overriding the 30 set just before.
    const QString Saved = Dir.filePath(QStringLiteral("fallbacks.mtf"));
    const QString Terminus = QStringLiteral("/usr/share/fonts/X11/misc/ter-u16n_iso-8859-1.pcf.gz");
    const struct {
      const char* Name;
      std::function<void()> Act;
    } Steps[] = {
        {"face list", [&] { Pick(Page()->cmbFont->IndexOfFace(QStringLiteral("DejaVu Sans Mono"))); }},
        {"size", [&] { Page()->seFontSize->setValue(20); }},
        {"bold", [&] { Page()->cbBold->setChecked(true); }},
        {"font dialog",
         [&] {
           Dlg->FontConfirm = true;
           Dlg->FontAnswer = QFont(QStringLiteral("DejaVu Serif"), 12);
           Page()->btnFont->click();
           QCOMPARE(Page()->cmbFont->currentText(), QStringLiteral("DejaVu Serif"));
         }},
        {"font dialog cancelled",
         [&] {
           Dlg->FontConfirm = false;
           Page()->btnFont->click();
         }},
        {"save and import",
         [&] {
           Dlg->SaveAnswer = Saved;
           Page()->btnSaveFon->click();
           Page()->seFontSize->setValue(30);
           Dlg->OpenAnswer = Saved;
           Page()->btnImportOptions->click();
           QCOMPARE(Page()->seFontSize->value(), 12);
         }},
        {"font file",
         [&] {
           // The steps that need the PCF font file return early when it is absent. The fallback
           // check still runs after them.
           if (!QFile::exists(Terminus)) return;
           Dlg->OpenAnswer = Terminus;
           Pick(0);
           QCOMPARE(Page()->GenerationFont().FontFile, Terminus.toStdString());
         }},
        {"font dialog on the file's family",
         [&] {
           if (!QFile::exists(Terminus)) return;
           Dlg->FontConfirm = true;
           Dlg->FontAnswer = QFont(QString::fromStdString(Page()->GenerationFont().FaceName), 14);
           Page()->btnFont->click();
           QCOMPARE(Page()->GenerationFont().FontFile, Terminus.toStdString());
           QCOMPARE(Page()->GenerationFont().Size, 14);
         }},
        {"font dialog on another family",
         [&] {
           Dlg->FontConfirm = true;
           Dlg->FontAnswer = QFont(QStringLiteral("DejaVu Sans"), 16);
           Page()->btnFont->click();
           QVERIFY(Page()->GenerationFont().FontFile.empty());
         }},
    };
    // Step.Name labels a failed check. Any message collected across all the steps fails the test
    // at the end and prints the messages.
    for (const auto& Step : Steps) {
      Step.Act();
      QVERIFY2(Page()->GenerationFont().Fallbacks == Fallbacks, Step.Name);
      QCOMPARE(Page()->btnFallbacks->text(), QStringLiteral("Fallbacks (2)..."));
    }
    QVERIFY2(Dlg->Messages.isEmpty(), qPrintable(Dlg->Messages.join(QLatin1Char('\n'))));
  }

  // The save dialog says that the fallbacks are not stored, only while there are some.
  void SaveDialogSaysFallbacksAreNotStored() {
    // An empty SaveAnswer cancels the save. With no fallbacks, the request carries no note.
    Open(true);
    Dlg->SaveAnswer.clear();
    Page()->btnSaveFon->click();
    QVERIFY(Dlg->Requests.last().Note.isEmpty());

    Dlg->FallbackConfirm = true;
    Dlg->FallbackAnswer = {{"WenQuanYi Micro Hei", "", 0}};
    Page()->btnFallbacks->click();
    Page()->btnSaveFon->click();
    // With a fallback set, the note says the fallbacks are not stored and names both the fallback
    // and the main face. Clearing the list empties the note again.
    const QString Note = Dlg->Requests.last().Note;
    QCOMPARE(Dlg->Requests.last().Title, QStringLiteral("Save As Mediatek Font..."));
    QVERIFY(Note.contains(QStringLiteral("not stored")));
    QVERIFY(Note.contains(QStringLiteral("WenQuanYi Micro Hei")));
    QVERIFY(Note.contains(QStringLiteral("DejaVu Sans")));

    Dlg->FallbackAnswer.clear();
    Page()->btnFallbacks->click();
    QCOMPARE(Page()->btnFallbacks->text(), QStringLiteral("Fallbacks (0)..."));
    Page()->btnSaveFon->click();
    QVERIFY(Dlg->Requests.last().Note.isEmpty());
  }

  // Preset 2 reaches beyond the codes: one message, the override cursor restored, and the progress
  // bar hidden.
  void FailedRunIsNotRepeatedAtEveryRepaint() {
    Open(true);
    Page()->cmbPresets->setCurrentIndex(1);  // MAX 70000
    Q_EMIT Page()->cmbPresets->activated(1);
    QCOMPARE(Dlg->Messages.size(), 1);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(Page()->pbFontCreate->isHidden());
    // Three form paints and a view repaint must not retry the failed run, and no more glyphs are
    // laid out than the font holds.
    const int Runs = W->GenerationRuns();
    for (int I = 0; I < 3; ++I) W->FormPaint();
    View(*W)->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(W->GenerationRuns(), Runs);
    QVERIFY(View(*W)->LaidOutCount() <= W->CurrentFont().Count());

    // A change tries again.
    Page()->cbSameWidthNumbers->setChecked(true);
    QCOMPARE(W->GenerationRuns(), Runs + 1);
    QVERIFY(Page()->pbFontCreate->isHidden());
  }

  // 200 blank glyphs, each 5 by 10, with no table loaded. Neighbours in a row share an edge column
  // (R3.Right equals R4.Left).
  void CharIndexAtSharedEdgesAndStatusText() {
    Open(false);
    ReplaceFont(200, 5, 10);
    QCOMPARE(W->LastCharIndex(), 199);
    const QPoint O = ViewOrigin();
    // The first row starts below the splitter and the margin.
    QCOMPARE(View(*W)->CharRect(0), (TCharRect{7, 9, 14, 21}));
    const TCharRect R3 = View(*W)->CharRect(3);
    const TCharRect R4 = View(*W)->CharRect(4);
    QCOMPARE(R3.Right, R4.Left);

    struct TCase {
      int X, V, Expected;
    };
    // RowEnd is the last index on the first row. The loop stops early at 199, and the QVERIFY
    // requires a second row to exist.
    int RowEnd = 0;
    while (RowEnd + 1 < 200 && View(*W)->CharRect(RowEnd + 1).Top == R3.Top) ++RowEnd;
    QVERIFY(RowEnd + 1 < 200);
    const TCharRect Below = View(*W)->CharRect(RowEnd + 1);
    // Hit-test rules: a pixel on an edge shared by two glyphs belongs to the lower index, the top
    // and bottom-right edges count as inside, and margins or space past a row's end give -1. The
    // row boundary goes to the upper row, so the second row's top line gives 0.
    const TCase Cases[] = {
        {R3.Right, R3.Top + 3, 3},                                         // shared column: lower index
        {R4.Left + 1, R4.Top + 3, 4},                                      // inside 4
        {R3.Left, R3.Top, 2},                                              // shared with glyph 2: lower wins
        {R3.Left + 1, R3.Top, 3},                                          // top edge, inclusive
        {R3.Right, R3.Bottom, 3},                                          // bottom-right corner, inclusive
        {3, R3.Top + 3, -1},                                               // left margin
        {View(*W)->CharRect(RowEnd).Right + 2, R3.Top + 3, -1},        // right of the row's last glyph
        {Below.Left + 1, Below.Top, 0},                                    // shared row: row 0 wins
        {Below.Left + 1, Below.Top + 1, RowEnd + 1},
    };
    for (const TCase& C : Cases) QCOMPARE(GlyphAt(*W, {O.x() + C.X, O.y() + C.V}), C.Expected);

    // Pointing at glyph 4 fills status panel 1. Its Unicode value is 0 because no mapping was
    // loaded. Pointing into the margin clears the panel.
    PointAt(*W, {O.x() + R4.Left + 2, O.y() + R4.Top + 2});
    QCOMPARE(StatusPanel(*W, 1)->text(), QStringLiteral("Character = 4 (0x0004), Unicode = 0 (0x0000), Width = 5"));
    PointAt(*W, {O.x() + 2, O.y() + 2});
    QCOMPARE(StatusPanel(*W, 1)->text(), QString());

    // Glyph 160 mapped to U+00A0.
    ReplaceFont(161, 4, 10);
    // The mapping is written straight into the table so that the status line shows the code point
    // in decimal and hex, such as 160 (0x00A0).
    W->Table().CharToUnicode[160] = 160;
    const TCharRect R = View(*W)->CharRect(160);
    PointAt(*W, {O.x() + R.Left + 1, O.y() + R.Top + 1});
    QCOMPARE(StatusPanel(*W, 1)->text(),
             QStringLiteral("Character = 160 (0x00A0), Unicode = 160 (0x00A0), Width = 4"));

    // After the splitter moved, the same glyph is found under the pointer without a new layout.
    const int Layouts = View(*W)->LayoutCount();
    // The 2 subtracted matches the splitter handle width checked in StartState. The tabs grow from
    // 230 to 260, so the view's origin moves down by 30. The width is unchanged, so there is no
    // new layout, and the same glyph is still found at its new window position.
    Splitter(*W)->setSizes({260, Splitter(*W)->height() - 262});
    QCoreApplication::processEvents();
    QCOMPARE(View(*W)->LayoutCount(), Layouts);
    const QPoint Moved = ViewOrigin();
    QCOMPARE(Moved.y(), O.y() + 30);
    QCOMPARE(GlyphAt(*W, {Moved.x() + R.Left + 1, Moved.y() + R.Top + 1}), 160);
  }

  // An empty font has last index -1 and nothing laid out. Any point hits nothing, and the picture
  // shows its grey background.
  void ViewOfAFontWithoutGlyphsAndOfAShortFont() {
    Open(false);
    ReplaceFont(0, 5, 10);
    QCOMPARE(W->LastCharIndex(), -1);
    QCOMPARE(View(*W)->LaidOutCount(), 0);
    QCOMPARE(GlyphAt(*W, {20, 300}), -1);
    QCOMPARE(View(*W)->Picture().pixel(20, 50), qRgb(128, 128, 128));

    // A preset that promises more glyphs than the font holds.
    ReplaceFont(10, 5, 10);
    // The table claims codes up to 500 but the font holds 10. Marking the view changed forces a
    // layout, which stops at the glyphs that exist.
    W->Table().LastCharIndex = 500;
    W->MarkViewChanged();
    W->DrawFontView();
    QCOMPARE(View(*W)->LaidOutCount(), 10);
  }

  void SaveWithAndWithoutTheBlock() {
    Open(true);
    Page()->cbBold->setChecked(true);
    // The proposed name is the options description for the current options and the last run's
    // height, plus ".mtf".
    const QString Proposed =
        QString::fromStdString(BuildOptionsDescription(Page()->GatherOptions(), W->LastRun().FontHeight)) + QStringLiteral(".mtf");
    // Saved once with the options block and once without. Each file starts with "FON", has a size
    // that is a multiple of 4 and carries the creator section. FONT_INFO appears only with the
    // block, and the file reads back with the same glyph count.
    for (const bool WithBlock : {true, false}) {
      const QString Path = Dir.filePath(WithBlock ? QStringLiteral("with.mtf") : QStringLiteral("without.mtf"));
      Dlg->SaveAnswer = Path;
      Dlg->SaveOptionsAnswer = WithBlock;
      Dlg->Proposed.clear();
      Page()->btnSaveFon->click();
      QCOMPARE(Dlg->Proposed.value(0), Proposed);
      // The flag must be offered as checked on every save, even right after a save without the
      // block.
      QVERIFY(Dlg->SaveOptionsShown);  // checked at every save
      QCOMPARE(Dlg->Requests.last().Title, QStringLiteral("Save As Mediatek Font..."));
      QCOMPARE(Dlg->Requests.last().DefaultExt, QStringLiteral("mtf"));
      const QByteArray Data = ReadAll(Path);
      QVERIFY(Data.startsWith("FON"));
      QCOMPARE(Data.size() % 4, 0);
      QVERIFY(Data.contains("[Glyphsmithwerk 0.5.3]"));
      QCOMPARE(Data.contains("FONT_INFO"), WithBlock);
      TMtkFont Back;
      MediatekForm().ReadFile(Back, Path.toStdString());
      QCOMPARE(Back.Count(), W->CurrentFont().Count());
    }
    QVERIFY(Dlg->Messages.isEmpty());

    // Cancelled: nothing written.
    Dlg->SaveAnswer.clear();
    Page()->btnSaveFon->click();
    QVERIFY(!QFile::exists(Dir.filePath(Proposed)));
  }

  void FailingSaveLeavesTheFileAsItWas() {
    Open(true);
    const QString Path = Dir.filePath(QStringLiteral("kept.mtf"));
    WriteAll(Path, "old contents");
    Dlg->SaveAnswer = Path;

    // The writer refuses a compressed glyph wider than 252 pixels.
    TMtkFont& Font = W->CurrentFont();
    Font.AddGlyph(NewGlyphBitmap(260, Font.Height, TFontType::Color4), 1);
    Page()->btnSaveFon->click();
    QCOMPARE(Dlg->Messages.size(), 1);
    QCOMPARE(ReadAll(Path), QByteArray("old contents"));

    // No glyphs at all: told, nothing written.
    Font.Clear();
    Page()->btnSaveFon->click();
    QCOMPARE(Dlg->Messages.size(), 2);
    QCOMPARE(ReadAll(Path), QByteArray("old contents"));
  }

  void ImportFromNameRegeneratesOnce() {
    Open(true);
    // The 2-colour type and the top cut are set first, so the import must undo both.
    PickType(1);
    Page()->cbTopCut->setChecked(true);
    // The file holds no options block, so every option comes from the name. The name has no top
    // cut, so the cut ends up off and its box disabled. "4Color VarW" returns the type to 4-colour
    // (R5) with width step 1, all in one run.
    const QString Path =
        Dir.filePath(QStringLiteral("DejaVu Sans Bold 12 [15 pix] [Spc 6] [Outline 1] [CutLR MinWidth 3] [4Color VarW].mtf"));
    WriteAll(Path, "no block here");
    Dlg->OpenAnswer = Path;
    const int Runs = W->GenerationRuns();
    Page()->btnImportOptions->click();
    QCOMPARE(W->GenerationRuns(), Runs + 1);
    QCOMPARE(Dlg->Requests.last().Title, QStringLiteral("Select Glyphsmithwerk created mediatek font..."));
    QCOMPARE(Page()->cmbFont->currentText(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(Page()->seFontSize->value(), 12);
    QVERIFY(Page()->cbBold->isChecked());
    QVERIFY(!Page()->cbItalic->isChecked());
    QCOMPARE(Page()->seSpaceWidth->value(), 6);
    QCOMPARE(Page()->seOutline->value(), 1);
    QVERIFY(Page()->cbExtraNarrow->isChecked());
    QCOMPARE(Page()->seMinWidth->value(), 3);
    QVERIFY(!Page()->cbTopCut->isChecked());
    QVERIFY(!Page()->seTopCut->isEnabled());
    QCOMPARE(Page()->cmbFonType->currentIndex(), 0);  // R5
    QCOMPARE(Page()->seMinWidth->singleStep(), 1);
    QVERIFY(W->PaintEnabled());
    QVERIFY(!W->FontChanged());
  }

  // The name "any name" carries no options, so the restored values can only come from the saved
  // block, which also includes size 16.
  void ImportFromBlockRestoresTheSavedOptions() {
    Open(true);
    Page()->cbItalic->setChecked(true);
    Page()->cbRightMargin->setChecked(true);
    Page()->seRightMargin->setValue(4);
    Page()->cbBackColor2->setChecked(true);
    const QString Path = Dir.filePath(QStringLiteral("any name.mtf"));
    Dlg->SaveAnswer = Path;
    Dlg->SaveOptionsAnswer = true;
    Page()->btnSaveFon->click();

    Page()->cbItalic->setChecked(false);
    Page()->cbRightMargin->setChecked(false);
    Page()->cbBackColor2->setChecked(false);
    Page()->seFontSize->setValue(20);
    Dlg->OpenAnswer = Path;
    const int Runs = W->GenerationRuns();
    Page()->btnImportOptions->click();
    QCOMPARE(W->GenerationRuns(), Runs + 1);
    QVERIFY(Page()->cbItalic->isChecked());
    QVERIFY(Page()->cbRightMargin->isChecked());
    QCOMPARE(Page()->seRightMargin->value(), 4);
    QVERIFY(Page()->cbBackColor2->isChecked());
    QCOMPARE(Page()->seFontSize->value(), 16);
    QVERIFY(Dlg->Messages.isEmpty());
  }

  void ImportErrorKeepsThePartialFontAndTheControls() {
    Open(true);
    // The space value in the name overflows, so the import stops with one message and no run. The
    // size and italic read before the error have already reached the generation font, while the
    // controls still show the old values.
    const QString Path = Dir.filePath(QStringLiteral("DejaVu Sans Italic 11 [14 pix] [Spc 99999999999].mtf"));
    WriteAll(Path, "x");
    Dlg->OpenAnswer = Path;
    const int Runs = W->GenerationRuns();
    Page()->btnImportOptions->click();
    QCOMPARE(Dlg->Messages.size(), 1);
    QCOMPARE(W->GenerationRuns(), Runs);
    QCOMPARE(Page()->seFontSize->value(), 16);
    QVERIFY(!Page()->cbItalic->isChecked());
    QCOMPARE(Page()->GenerationFont().Size, 11);
    QVERIFY(Page()->GenerationFont().Italic);
    QVERIFY(W->PaintEnabled());
  }

  // The filter is in the program's own pipe-separated form. A successful load regenerates once.
  void OpenTableThroughTheButton() {
    Open(false);
    Dlg->OpenAnswer = TablePath;
    Page()->btnOpenTable->click();
    QCOMPARE(Dlg->Requests.last().Title, QStringLiteral("Select Unicode Conversion Table..."));
    QCOMPARE(Dlg->Requests.last().Filter, QStringLiteral("INI Files (*.ini)|*.ini|All Files (*.*)|*.*"));
    QCOMPARE(Page()->cmbPresets->count(), 3);
    QCOMPARE(W->GenerationRuns(), 1);

    // A section name that is not a number gives one message and leaves the preset list empty.
    const QString Bad = Dir.filePath(QStringLiteral("bad.ini"));
    WriteAll(Bad, "[Western]\nDescription=x\n");
    Dlg->OpenAnswer = Bad;
    Page()->btnOpenTable->click();
    QCOMPARE(Dlg->Messages.size(), 1);
    QVERIFY(Dlg->Messages[0].contains(QStringLiteral("'Western' is not a valid integer value")));
    QCOMPARE(Page()->cmbPresets->count(), 0);
  }

  void DialogFiltersAndDefaultExtension() {
    struct TCase {
      const char* Filter;
      const char* Qt;
    };
    // Pairs are description|patterns. Semicolons between patterns become spaces, the patterns are
    // appended in parentheses, and pairs are joined with ";;". For example, "*.mtf;*.bin" becomes
    // "(*.mtf *.bin)".
    for (const TCase& C :
         {TCase{"INI Files (*.ini)|*.ini|All Files (*.*)|*.*", "INI Files (*.ini) (*.ini);;All Files (*.*) (*.*)"},
          TCase{"Mediatek Font or Binary File (*.mtf,*.bin)|*.mtf;*.bin|Binary File (*.bin)|*.bin",
                "Mediatek Font or Binary File (*.mtf,*.bin) (*.mtf *.bin);;Binary File (*.bin) (*.bin)"}})
      QCOMPARE(QtFilterOf(QLatin1String(C.Filter)), QLatin1String(C.Qt));
    // The extension is added only when the file name itself has none. A dot in a directory name,
    // as in "/a.b/font", does not count.
    QCOMPARE(WithDefaultExt(QStringLiteral("/a/font"), QStringLiteral("mtf")), QStringLiteral("/a/font.mtf"));
    QCOMPARE(WithDefaultExt(QStringLiteral("/a/font.bin"), QStringLiteral("mtf")), QStringLiteral("/a/font.bin"));
    QCOMPARE(WithDefaultExt(QStringLiteral("/a.b/font"), QStringLiteral("mtf")), QStringLiteral("/a.b/font.mtf"));
  }

  void SwitchingBackRegeneratesFromThePreset() {
    Open(true);
    // A 3-glyph font stands in place of the generated one. Returning to Font Creation regenerates
    // once from the preset, back to 0x7F glyphs with code 0x41 mapped to itself.
    ReplaceFont(3, 5, 10);
    Tabs(*W)->setCurrentIndex(1);
    const int Runs = W->GenerationRuns();
    Tabs(*W)->setCurrentIndex(0);
    QCOMPARE(W->GenerationRuns(), Runs + 1);
    QCOMPARE(W->CurrentFont().Count(), 0x7F);
    QCOMPARE(W->Table().CharToUnicode[0x41], uint16_t{0x41});
  }

  // A preset that breaks part-way: nothing is generated within the failed command; the
  // repaint after the message generates what was read.
  void PartialPresetIsGeneratedAtTheNextRepaint() {
    Open(false);
    const QString Path = Dir.filePath(QStringLiteral("partial.ini"));
    // The line "not a number" breaks the preset after 0x41 is mapped to 0x42. The mapping of 0x43
    // after it is never read.
    WriteAll(Path, "[1]\nDescription=Partial\nMAX=0x7E\n0x41=0x42\nnot a number\n0x43=0x44\n");
    Dlg->OpenAnswer = Path;
    Page()->btnOpenTable->click();
    QCOMPARE(Dlg->Messages.size(), 1);
    QVERIFY2(Dlg->Messages[0].contains(Path), qPrintable(Dlg->Messages[0]));
    QVERIFY(Dlg->Messages[0].contains(QStringLiteral("'not a number' is not a valid integer value")));
    // Nothing is generated within the failing command. QTRY lets the event loop run until the
    // repaint after the message generates once.
    QCOMPARE(W->GenerationRuns(), 0);
    QTRY_COMPARE(W->GenerationRuns(), 1);
    QCOMPARE(W->CurrentFont().Count(), 0x7F);
    // Only the mapping read before the error applies: 0x41 draws the same pixels as 0x42, and 0x43
    // stays mapped to itself.
    QCOMPARE(W->Table().CharToUnicode[0x41], uint16_t{0x42});
    QCOMPARE(W->Table().CharToUnicode[0x43], uint16_t{0x43});
    QVERIFY(W->CurrentFont().GetGlyph(0x41)->SamePixels(*W->CurrentFont().GetGlyph(0x42)));
    QCOMPARE(View(*W)->LaidOutCount(), 0x7F);
  }

  // The start-up table and a chosen one: every problem names the table's file, and a
  // table without presets says so.
  void TableProblemsNameTheFile_data() {
    // Each row gives the file text, a fragment the message must contain, and the number of presets
    // left listed afterwards. A bad MAX in the first preset still leaves that one preset.
    QTest::addColumn<QByteArray>("Text");
    QTest::addColumn<QString>("Problem");
    QTest::addColumn<int>("Presets");
    QTest::newRow("section not a number") << QByteArray("[Western]\nDescription=x\n")
                                          << QStringLiteral("'Western' is not a valid integer value") << 0;
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("holds no presets") << 0;
    QTest::newRow("only a comment") << QByteArray("; nothing here\n") << QStringLiteral("holds no presets") << 0;
    QTest::newRow("bad first preset") << QByteArray("[1]\nDescription=x\nMAX=$\n")
                                      << QStringLiteral("Range check error") << 1;
  }

  void TableProblemsNameTheFile() {
    QFETCH(QByteArray, Text);
    QFETCH(QString, Problem);
    QFETCH(int, Presets);
    const QString Path = Dir.filePath(QStringLiteral("problem table.ini"));
    WriteAll(Path, Text);

    auto Dialogs = std::make_unique<TFakeDialogs>();
    Dlg = Dialogs.get();
    // The table is passed as a start-up file. Its message appears only after show, through the
    // event loop, hence QTRY. Opening the same file by the button must give a second message with
    // the same path and problem.
    W = std::make_unique<TfrmMain>(std::move(Dialogs));
    W->SetStartupTableFiles(QStringList{Path});
    W->show();
    QTRY_COMPARE(Dlg->Messages.size(), 1);
    QVERIFY2(Dlg->Messages[0].contains(Path) && Dlg->Messages[0].contains(Problem), qPrintable(Dlg->Messages[0]));
    QCOMPARE(Page()->cmbPresets->count(), Presets);

    Dlg->OpenAnswer = Path;
    Page()->btnOpenTable->click();
    QCOMPARE(Dlg->Messages.size(), 2);
    QVERIFY2(Dlg->Messages[1].contains(Path) && Dlg->Messages[1].contains(Problem), qPrintable(Dlg->Messages[1]));
  }

  // Numbers typed into the boxes are limited to the box's range; an empty box reads as
  // its minimum. Committed by Enter or by leaving the box.
  void TypedValuesAreLimited_data() {
    // Eight rows: four boxes, each committed by Enter and by focus-out. -5 is raised to the
    // minimum of 0, 300 is lowered to the maximum of 100, an emptied size box becomes its minimum
    // of 1, and 12 is in range and kept.
    QTest::addColumn<QString>("Box");
    QTest::addColumn<int>("Before");
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<int>("Shown");
    QTest::addColumn<bool>("ByEnter");
    for (const bool Enter : {true, false}) {
      const char* How = Enter ? "enter" : "focus out";
      QTest::addRow("outline -5, %s", How) << QStringLiteral("seOutline") << 2 << QStringLiteral("-5") << 0 << Enter;
      QTest::addRow("min width 300, %s", How) << QStringLiteral("seMinWidth") << 2 << QStringLiteral("300") << 100
                                              << Enter;
      QTest::addRow("size emptied, %s", How) << QStringLiteral("seFontSize") << 16 << QString() << 1 << Enter;
      QTest::addRow("space 12, %s", How) << QStringLiteral("seSpaceWidth") << 8 << QStringLiteral("12") << 12 << Enter;
    }
  }

  void TypedValuesAreLimited() {
    QFETCH(QString, Box);
    QFETCH(int, Before);
    QFETCH(QString, Typed);
    QFETCH(int, Shown);
    QFETCH(bool, ByEnter);
    // The window must be active for focus and key clicks to reach the box. The cut is checked
    // first so that the min-width box is enabled.
    Open(true);
    W->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(W.get()));
    Page()->cbExtraNarrow->setChecked(true);
    auto* Spin = W->findChild<QSpinBox*>(Box);
    QVERIFY(Spin);
    Spin->setValue(Before);
    const int Runs = W->GenerationRuns();
    Spin->setFocus();
    QTRY_VERIFY(Spin->hasFocus());
    // Select all and Backspace empty the box before the typed text goes in. Focus-out is played by
    // moving focus to the bold box.
    Spin->selectAll();
    QTest::keyClick(Spin, Qt::Key_Backspace);
    QTest::keyClicks(Spin, Typed);
    if (ByEnter)
      QTest::keyClick(Spin, Qt::Key_Return);
    else
      Page()->cbBold->setFocus();
    // QTRY waits for the focus change to be handled. The shown text, the value and the gathered
    // options must all agree.
    QTRY_COMPARE(Spin->text(), QString::number(Shown));
    QCOMPARE(Spin->value(), Shown);
    QVERIFY(W->GenerationRuns() > Runs);
    const TGenerationOptions O = Page()->GatherOptions();
    if (Box == QLatin1String("seOutline")) QCOMPARE(O.Outline, Shown);
    if (Box == QLatin1String("seMinWidth")) {
      QCOMPARE(O.MinWidth, Shown);
      // With the width clamped to 100, glyph 0x41 is exactly 100 pixels wide.
      QCOMPARE(W->CurrentFont().GetGlyph(0x41)->Width(), Shown);
    }
    if (Box == QLatin1String("seFontSize")) QCOMPARE(Page()->GenerationFont().Size, Shown);
    if (Box == QLatin1String("seSpaceWidth")) QCOMPARE(O.SpaceWidth, Shown);
    QVERIFY(!W->FontChanged());

    // Enter on a number already taken regenerates nothing more.
    const int Settled = W->GenerationRuns();
    Spin->setFocus();
    QTest::keyClick(Spin, Qt::Key_Return);
    QCOMPARE(W->GenerationRuns(), Settled);
  }

  // The wheel over an unfocused list or spin box changes nothing; focused, it works.
  void WheelActsOnlyOnTheFocusedControl() {
    Open(true);
    W->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(W.get()));
    // Sends one wheel notch downward (-120) at the control's centre, in local and global
    // coordinates.
    auto Wheel = [](QWidget* Target) {
      const QPointF At(Target->width() / 2.0, Target->height() / 2.0);
      QWheelEvent Event(At, Target->mapToGlobal(At), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(Target, &Event);
    };
    auto Value = [](QWidget* Control) {
      if (auto* Spin = qobject_cast<QSpinBox*>(Control)) return Spin->value();
      return qobject_cast<QComboBox*>(Control)->currentIndex();
    };
    Page()->seOutline->setValue(3);
    const QList<QWidget*> Controls = {Page()->cmbPresets, Page()->cmbFonType, Page()->cmbFont, Page()->seFontSize, Page()->seOutline,
                                      Page()->seSpaceWidth};
    // Focus is first placed on a button. The wheel must leave the value and the run count
    // unchanged and must not move focus to the control. StrongFocus, unlike WheelFocus, keeps the
    // wheel from taking focus.
    for (QWidget* Control : Controls) {
      Page()->btnImportOptions->setFocus();
      const int Before = Value(Control);
      const int Runs = W->GenerationRuns();
      Wheel(Control);
      QCoreApplication::processEvents();
      QVERIFY2(Value(Control) == Before, qPrintable(Control->objectName()));
      QCOMPARE(W->GenerationRuns(), Runs);
      QVERIFY2(!Control->hasFocus(), qPrintable(Control->objectName()));
      QCOMPARE(Control->focusPolicy(), Qt::StrongFocus);
    }
    // Once focused, one notch down lowers the outline from 3 to 2 and regenerates once.
    Page()->seOutline->setFocus();
    QTRY_VERIFY(Page()->seOutline->hasFocus());
    const int Runs = W->GenerationRuns();
    Wheel(Page()->seOutline);
    QCOMPARE(Page()->seOutline->value(), 2);
    QCOMPARE(W->GenerationRuns(), Runs + 1);
  }

  // Tab goes through each group in reading order, and through the options group down its
  // left column, then down its right one.
  void TabGoesDownEachColumn() {
    Open(true);
    // The four check boxes enable their spin boxes, so those boxes join the tab chain, which skips
    // disabled widgets.
    for (QCheckBox* Box : {Page()->cbExtraNarrow, Page()->cbRightMargin, Page()->cbTopCut, Page()->cbBottomCut}) Box->setChecked(true);
    W->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(W.get()));
    Page()->cmbPresets->setFocus();
    QTRY_VERIFY(Page()->cmbPresets->hasFocus());
    QStringList Order{Page()->cmbPresets->objectName()};
    // 24 Tab presses after the start give the 25 names expected.
    for (int I = 0; I < 24; ++I) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      Order << QApplication::focusWidget()->objectName();
    }
    const QStringList Expected = {
        QStringLiteral("cmbPresets"),     QStringLiteral("btnOpenTable"),       QStringLiteral("cmbFonType"),
        QStringLiteral("btnSaveFon"),     QStringLiteral("cmbFont"),            QStringLiteral("btnFont"),
        QStringLiteral("seFontSize"),     QStringLiteral("cbBold"),             QStringLiteral("cbItalic"),
        QStringLiteral("seOutline"),      QStringLiteral("cbExtraNarrow"),      QStringLiteral("cbBackColor2"),
        QStringLiteral("cbSameWidthNumbers"), QStringLiteral("cbTopCut"),       QStringLiteral("seTopCut"),
        QStringLiteral("cbBottomCut"),    QStringLiteral("seBottomCut"),        QStringLiteral("seMinWidth"),
        QStringLiteral("seSpaceWidth"),   QStringLiteral("cbRightMargin"),      QStringLiteral("seRightMargin"),
        QStringLiteral("cbWidth4"),       QStringLiteral("cbDispInvalidUnicodeChars"),
        QStringLiteral("btnImportOptions"), QStringLiteral("btnFallbacks")};
    QCOMPARE(Order, Expected);
  }

  // A font dropped while Font Creation shows opens on Font Tools; back on Font Creation
  // the preset is applied again, so the next option change draws the preset's characters.
  void DropOnTheCreationPageOpensOnTheToolsPage() {
    Open(true);
    // A 5-glyph, 4-colour file is written with the creator tag to be dropped.
    TMtkFont Dropped;
    for (int I = 0; I < 5; ++I) Dropped.AddGlyph(NewGlyphBitmap(3, 9, TFontType::Color4), 1);
    Dropped.Compression = 1;
    Dropped.BitsPerPixel = 2;
    Dropped.VariableWidth = true;
    Dropped.Height = 9;
    const QString Path = Dir.filePath(QStringLiteral("dropped.mtf"));
    MediatekForm().WriteFile(Dropped, Path.toStdString(), {CreatorTag, {}});

    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(Path)});
    // The drag enter must be accepted, or no drop follows. The drop loads 5 glyphs, switches to
    // Font Tools and reports nothing.
    QDragEnterEvent Enter(QPoint(20, 100), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W.get(), &Enter);
    QVERIFY(Enter.isAccepted());
    QDropEvent Drop(QPointF(20, 100), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W.get(), &Drop);
    QCOMPARE(W->CurrentFont().Count(), 5);
    QCOMPARE(Tabs(*W)->currentWidget(), ToolsTab(*W));
    QVERIFY(Dlg->Messages.isEmpty());

    // Back on Font Creation, the next change reapplies the preset: 0x41 is mapped to itself, there
    // are 0x7F glyphs, and glyph 0x41 differs from glyph 0.
    Tabs(*W)->setCurrentWidget(Page());
    Page()->cbBold->setChecked(true);
    QCOMPARE(W->Table().CharToUnicode[0x41], uint16_t{0x41});
    QCOMPARE(W->CurrentFont().Count(), 0x7F);
    QVERIFY(!W->CurrentFont().GetGlyph(0x41)->SamePixels(*W->CurrentFont().GetGlyph(0)));
  }
};

// Creates the application object and runs every private slot in declaration order. The moc include
// is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
