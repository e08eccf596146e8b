// The repaint cycle: every change of an input marks the font changed and asks for a
// repaint; a repaint regenerates what changed and draws the view.

#include "mainwindow.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <new>

#include "busycursor.h"
#include "creationrules.h"
#include "fontcreationpage.h"
#include "fonttoolspage.h"
#include "fontview.h"

namespace gsw::ui {

namespace {

bool HasCharacters(const std::vector<uint16_t>& CharToUnicode) {
  return std::any_of(CharToUnicode.begin(), CharToUnicode.end(), [](uint16_t C) { return C != 0; });
}

}  // namespace

// ---------------------------------------------------------------- start, paint, resize

void TfrmMain::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (FShown) return;
  FShown = true;
  // After the first paint, so the window stands while the first font is generated.
  QTimer::singleShot(0, this, [this] { RunCommand([this] { FormShow(); }); });
}

void TfrmMain::FormShow() {
  for (const QString& File : FStartupTableFiles) {
    if (QFileInfo(File).isFile()) {
      tsCreation->LoadConversionTable(File);
      break;
    }
  }
  OpenStartupFile();
}

void TfrmMain::FormPaint() {
  if (!FPaintEnabled || FTable.LastCharIndex <= 0 || !PresetSelected()) return;
  GenerateFont();
  DrawFontView();
}

void TfrmMain::FormResize() {
  const int Width = FontView->width();
  // A pending relayout stays pending; only a width change adds one.
  FViewChanged = FViewChanged || Width != FLastFormWidth;
  FLastFormWidth = Width;
  FormPaint();
  if (pcMain->currentWidget() == tsTools) FToolsPage->DrawSampleText();
}

void TfrmMain::pcMainChange() {
  if (pcMain->currentWidget() == tsCreation) {
    // Whatever Font Tools loaded gives way to the font of the page's options.
    if (PresetSelected()) tsCreation->cmbPresetsChange();
  } else {
    FToolsPage->DrawSampleText();
  }
}

void TfrmMain::DrawFontView() {
  if (FViewChanged) {
    const QScreen* Screen = FontView->screen() ? FontView->screen() : QGuiApplication::primaryScreen();
    const int ScreenHeight = Screen ? Screen->geometry().height() : 1080;
    FontView->LayOut(FFont, FTable.LastCharIndex, FontType(), FontView->width(), ScreenHeight);
    FViewChanged = false;
    // The selected glyph may have changed with the font.
    ShowSelected(FontView->Selected());
  }
  FontView->update();
}

// ---------------------------------------------------------------- generation

void TfrmMain::SetFontChanged(bool Changed) {
  FFontChanged = Changed;
  if (Changed) FGenerationFailed = false;
}

// The generator keeps what FreeType drew until the face, size or style changes, so a run
// after any other option change only shapes the glyphs again. The run renders on worker
// threads while this thread waits for their glyphs and shows the progress.
void TfrmMain::GenerateFont() {
  const TGenerationOptions Options = tsCreation->GatherOptions();
  if (!FFontChanged || FGenerationFailed) return;
  // Declined: the edited font stays until the next change of an input asks again.
  if (!MayDiscardEdits(QStringLiteral("generate the font again"))) {
    FGenerationFailed = true;
    return;
  }

  ++FGenerationRuns;
  TBusyCursor Busy;
  tsCreation->StartProgress(std::max(FTable.LastCharIndex, 0));

  // The bar is repainted a few times a second at most: a repaint per glyph would cost
  // more than drawing the glyph.
  QElapsedTimer Clock;
  Clock.start();
  qint64 LastShown = 0;
  const TProgressCallback Progress = [&](int Position, int) {
    if (Clock.elapsed() - LastShown < 50) return;
    LastShown = Clock.elapsed();
    tsCreation->ShowProgress(Position);
  };

  const auto TakeStatistics = [this] {
    FLastRun = {FGenerator->FontHeight, FGenerator->MaxCharWidth, FGenerator->WidestCharIndex};
  };
  try {
    FGenerator->GenerateFont(FFont, Options, FTable, Progress);
  } catch (...) {
    FontView->SetMissing(FGenerator->Missing);
    TakeStatistics();
    FGenerationFailed = true;
    FontRebuilt();
    EndRun();
    throw;
  }
  TakeStatistics();
  // The status bar's repaint must not run the cycle inside the run.
  FPaintEnabled = false;
  StatusPanel0->setText(QString::fromStdString(FGenerator->StatusText()));
  // Missing: no face, main or fallback, has the character.
  StatusPanelMissing->setText(QStringLiteral("Missing: %1 of %2").arg(FGenerator->MissingChars).arg(FFont.Count()));
  FontView->SetMissing(FGenerator->Missing);
  FPaintEnabled = true;
  FFontChanged = false;
  FViewChanged = true;
  FontRebuilt();
  EndRun();
}

void TfrmMain::EndRun() { tsCreation->RunEnded(FLastRun.MaxCharWidth); }

void TfrmMain::LoadUnicodeRanges() { FGenerator->LoadUnicodeRanges(tsCreation->GenerationFont()); }

int TfrmMain::MeasureMaxCharWidth(const TGenerationOptions& Options) {
  if (FTable.LastCharIndex <= 0 || !PresetSelected()) return FLastRun.MaxCharWidth;
  TBusyCursor Busy;
  return FGenerator->MeasureMaxCharWidth(Options, FTable);
}

// ---------------------------------------------------------------- the pages

bool TfrmMain::PresetSelected() const { return tsCreation->PresetSelected(); }

TFontType TfrmMain::FontType() const { return tsCreation->FontType(); }

void TfrmMain::FontReplaced() {
  FTable.LastCharIndex = FFont.Count() - 1;
  // A font from a file has no faces to miss characters.
  FontView->SetMissing({});
  StatusPanelMissing->clear();
  if (HasCharacters(FTable.CharToUnicode)) FPresetAside = FTable.CharToUnicode;
  std::fill(FTable.CharToUnicode.begin(), FTable.CharToUnicode.end(), uint16_t{0});
  FViewChanged = true;
  FontRebuilt();
  // Another font: its first glyphs come into view.
  FontView->Select(-1);
  FontView->ScrollTo(0);
  DrawFontView();
}

const std::vector<uint16_t>& TfrmMain::PresetCharToUnicode() const {
  return HasCharacters(FTable.CharToUnicode) ? FTable.CharToUnicode : FPresetAside;
}

void TfrmMain::ShowToolsPage() { pcMain->setCurrentWidget(tsTools); }

void TfrmMain::RunCommand(const std::function<void()>& Body) {
  QString Message;
  try {
    Body();
    return;
  } catch (const std::bad_alloc&) {
    Message = QStringLiteral("Not enough memory to finish the command.");
  } catch (const std::exception& Error) {
    Message = QString::fromStdString(Error.what());
  }
  FDialogs->ShowMessage(Message);
  // Where the message stood the window is painted again, and a paint runs the cycle:
  // what the failed command left to generate (a preset read part-way) is generated now.
  // Qt repaints an uncovered window from its backing store without a paint event, so
  // the view asks for one.
  if (FFontChanged) FontView->update();
}

// ---------------------------------------------------------------- character information

int TfrmMain::CharIndexAt(int X, int Y) const {
  const int ViewTop = pcMain->mapTo(this, QPoint(0, 0)).y() + pcMain->height();
  const int ViewLeft = FontView->mapTo(this, QPoint(0, 0)).x();
  const QPoint P = FontView->LayoutPoint(X - ViewLeft, Y - ViewTop);
  return FontView->CharIndexAt(P.x(), P.y());
}

void TfrmMain::FormMouseMove(int X, int Y) {
  const int I = CharIndexAt(X, Y);
  if (I < 0) {
    StatusPanel1->clear();
    return;
  }
  const int U = FTable.CharToUnicode[static_cast<size_t>(I)];
  const TBitmap* Glyph = FFont.GetGlyph(I);
  StatusPanel1->setText(QString::asprintf("Character = %d (0x%.4X), Unicode = %d (0x%.4X), Width = %d", I, I, U,
                                          U, Glyph ? Glyph->Width() : 0));
}

void TfrmMain::ShowSelected(int I) {
  const TBitmap* Glyph = FFont.GetGlyph(I);
  if (!Glyph) {
    StatusPanel2->clear();
    return;
  }
  const int U = FTable.CharToUnicode[static_cast<size_t>(I)];
  // A control character or none at all is not shown as one.
  const QString Char = U >= 0x20 && U != 0x7F && !(U >= 0x80 && U < 0xA0) ? QString(QChar(U)) : QString();
  StatusPanel2->setText(QString::asprintf("Selected: Character = %d (0x%.4X), Unicode = %d (0x%.4X) ", I, I, U, U) +
                        (Char.isEmpty() ? QString() : QStringLiteral("\"%1\", ").arg(Char)) +
                        QStringLiteral("Width = %1").arg(Glyph->Width()));
}

int TfrmMain::GlyphOfText(const QString& Typed) const {
  const QString Text = Typed.trimmed();
  if (Text.isEmpty()) return -1;
  auto ByUnicode = [this](uint32_t U) {
    if (U == 0 || U > 0xFFFF) return -1;
    const int Count = std::min(FFont.Count(), static_cast<int>(FTable.CharToUnicode.size()));
    for (int I = 0; I < Count; ++I)
      if (FTable.CharToUnicode[static_cast<size_t>(I)] == U) return I;
    return -1;
  };
  bool Ok = false;
  int Code = -1;
  if (Text.startsWith(QLatin1String("U+"), Qt::CaseInsensitive)) {
    const uint U = Text.mid(2).toUInt(&Ok, 16);
    return Ok ? ByUnicode(U) : -1;
  }
  if (Text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    Code = Text.mid(2).toInt(&Ok, 16);
  } else {
    Code = Text.toInt(&Ok, 10);
  }
  if (Ok) return Code >= 0 && Code < FFont.Count() ? Code : -1;
  // One character (a surrogate pair counts as one).
  const QList<uint> Points = Text.toUcs4();
  return Points.size() == 1 ? ByUnicode(Points.front()) : -1;
}

void TfrmMain::GoToGlyph() {
  const QString Text =
      FDialogs->AskText(QStringLiteral("Go to"), QStringLiteral("Code (65, 0x41), Unicode value (U+0041) or character:"));
  if (Text.isEmpty()) return;
  const int Index = GlyphOfText(Text);
  if (Index < 0 || Index >= FontView->LaidOutCount()) {
    FDialogs->ShowMessage(QStringLiteral("The font has no glyph for \"%1\".").arg(Text));
    return;
  }
  FontView->Select(Index);
  FontView->setFocus();
}

}  // namespace gsw::ui
