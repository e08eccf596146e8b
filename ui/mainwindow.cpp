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
      return;
    }
  }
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
    TakeStatistics();
    FGenerationFailed = true;
    EndRun();
    throw;
  }
  TakeStatistics();
  // The status bar's repaint must not run the cycle inside the run.
  FPaintEnabled = false;
  StatusPanel0->setText(QString::fromStdString(FGenerator->StatusText()));
  // Missing: no face, main or fallback, has the character.
  StatusPanelMissing->setText(QStringLiteral("Missing: %1 of %2").arg(FGenerator->MissingChars).arg(FFont.Count()));
  FPaintEnabled = true;
  FFontChanged = false;
  FViewChanged = true;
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
  std::fill(FTable.CharToUnicode.begin(), FTable.CharToUnicode.end(), uint16_t{0});
  FViewChanged = true;
  DrawFontView();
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
  return FontView->CharIndexAt(X - ViewLeft, Y - ViewTop);
}

void TfrmMain::FormMouseMove(int X, int Y) {
  const int I = CharIndexAt(X, Y);
  if (I < 0) {
    StatusPanel1->clear();
    return;
  }
  const int U = FTable.CharToUnicode[static_cast<size_t>(I)];
  const TCharRect& R = FontView->CharRect(I);
  StatusPanel1->setText(QString::asprintf("Character = %d (0x%.4X), Unicode = %d (0x%.4X), Width = %d", I, I, U,
                                          U, R.Right - R.Left - 2));
}

}  // namespace gsw::ui
