// The window's share of a change: from an option change to a rebuilt view, against the
// generation run alone; a plain repaint; the layout of a font as large as a compressed
// font may be; the pointer lookup over it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <memory>

#include "facecombobox.h"
#include "fontgenerator.h"
#include "fontview.h"
#include "glypheditor.h"
#include "mainwindow.h"
#include "windowparts.h"

using namespace gsw;
using namespace gsw::ui;
using namespace gsw::ui::test;

namespace {

class TSilentDialogs : public IDialogs {
 public:
  QString OpenFile(const TFileRequest&) override { return {}; }
  QString SaveFile(const TFileRequest&, const QString&, bool*) override { return {}; }
  bool ChooseFont(QFont&) override { return false; }
  QString ChooseFolder(const QString&) override { return {}; }
  void ShowMessage(const QString& Text) override { qWarning("%s", qPrintable(Text)); }
  void ShowInformation(const QString&) override {}
};

const QString ShippedTable = QStringLiteral(GSW_SOURCE_DIR "/resources/glyphsmithwerk.ini");

// The shown window with the shipped table's Windows-1252 preset in DejaVu Sans, 16 pt.
std::unique_ptr<TfrmMain> Windows1252Window() {
  auto Window = std::make_unique<TfrmMain>(std::make_unique<TSilentDialogs>());
  Window->SetStartupTableFiles({});
  TFontCreationPage* Page = CreationPage(*Window);
  Window->show();
  QCoreApplication::processEvents();
  Page->cmbFont->setCurrentIndex(Page->cmbFont->IndexOfFace(QStringLiteral("DejaVu Sans")));
  Page->cmbFontChange();
  Page->LoadConversionTable(ShippedTable);
  for (int I = 0; I < Page->cmbPresets->count(); ++I) {
    if (Page->cmbPresets->itemText(I).contains(QStringLiteral("1252"))) {
      Page->cmbPresets->setCurrentIndex(I);
      Page->cmbPresetsChange();
      break;
    }
  }
  return Window;
}

void BM_OptionChangeToRebuiltView(benchmark::State& State) {
  auto Window = Windows1252Window();
  bool On = false;
  for (auto _ : State) {
    On = !On;
    CreationPage(*Window)->cbSameWidthNumbers->setChecked(On);  // one regeneration and one layout
  }
  State.counters["glyphs"] = Window->CurrentFont().Count();
}
BENCHMARK(BM_OptionChangeToRebuiltView)->Unit(benchmark::kMillisecond);

void BM_GenerationRunAlone(benchmark::State& State) {
  auto Window = Windows1252Window();
  TFontGenerator Generator;
  TMtkFont Font;
  const TGenerationOptions Options = CreationPage(*Window)->GatherOptions();
  Generator.LoadUnicodeRanges(Options.Font);
  for (auto _ : State) Generator.GenerateFont(Font, Options, Window->Table());
}
BENCHMARK(BM_GenerationRunAlone)->Unit(benchmark::kMillisecond);

void BM_PlainRepaint(benchmark::State& State) {
  auto Window = Windows1252Window();
  for (auto _ : State) {
    Window->FormPaint();
    View(*Window)->repaint();
  }
}
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond);

void BM_RelayoutWindows1252(benchmark::State& State) {
  auto Window = Windows1252Window();
  for (auto _ : State) {
    Window->MarkViewChanged();
    Window->DrawFontView();
  }
}
BENCHMARK(BM_RelayoutWindows1252)->Unit(benchmark::kMillisecond);

void Fill13104(TMtkFont& Font) {
  Font.Clear();
  Font.Compression = 1;
  Font.BitsPerPixel = 2;
  Font.VariableWidth = true;
  Font.Height = 16;
  for (int I = 0; I < 13104; ++I) {
    TBitmap Glyph = NewGlyphBitmap(6 + I % 9, 16, TFontType::Color4);
    Glyph.FillRect(1, 2, Glyph.Width() - 1, 14, 1);
    Font.AddGlyph(Glyph, 1);
  }
}

void BM_LayOut13104Glyphs(benchmark::State& State) {
  TMtkFont Font;
  Fill13104(Font);
  TFontView View;
  for (auto _ : State) View.LayOut(Font, Font.Count() - 1, TFontType::Color4, 748, 1080);
  State.counters["laid out"] = View.LaidOutCount();
}
BENCHMARK(BM_LayOut13104Glyphs)->Unit(benchmark::kMillisecond);

void BM_CharIndexAtLastOf13104(benchmark::State& State) {
  TMtkFont Font;
  Fill13104(Font);
  TFontView View;
  View.LayOut(Font, Font.Count() - 1, TFontType::Color4, 748, 1080);
  const TCharRect Last = View.CharRect(Font.Count() - 1);
  for (auto _ : State) benchmark::DoNotOptimize(View.CharIndexAt(Last.Left + 1, Last.Top + 1));
}
BENCHMARK(BM_CharIndexAtLastOf13104)->Unit(benchmark::kMicrosecond);

// The 20,932 glyphs of a CJK preset, 16 x 16 in two colours, in the shown window.
std::unique_ptr<TfrmMain> CjkWindow() {
  auto Window = std::make_unique<TfrmMain>(std::make_unique<TSilentDialogs>());
  Window->SetStartupTableFiles({});
  Window->show();
  QCoreApplication::processEvents();
  TMtkFont& Font = Window->CurrentFont();
  Font.Clear();
  Font.BitsPerPixel = 1;
  Font.Height = 16;
  for (int I = 0; I < 20932; ++I) {
    TBitmap Glyph = NewGlyphBitmap(16, 16, TFontType::Color2);
    Glyph.FillRect(2 + I % 5, 3, 12, 4 + I % 9, 1);
    Font.AddGlyph(Glyph, 0);
  }
  Window->FontReplaced();
  return Window;
}

// One notch of the wheel, drawn: the new part of the picture and the repaint.
void BM_ScrollStep20932(benchmark::State& State) {
  auto Window = CjkWindow();
  TFontView* V = View(*Window);
  int Direction = 1;
  for (auto _ : State) {
    if (V->ScrollPosition() >= V->ScrollMaximum()) Direction = -1;
    if (V->ScrollPosition() <= 0) Direction = 1;
    V->ScrollSteps(3 * Direction);
    V->repaint();
  }
  State.counters["maximum"] = V->ScrollMaximum();
}
BENCHMARK(BM_ScrollStep20932)->Unit(benchmark::kMillisecond);

// From 1x to 8x and back, one step a time: a new layout of every glyph and the picture.
void BM_ZoomChange20932(benchmark::State& State) {
  auto Window = CjkWindow();
  TFontView* V = View(*Window);
  V->Select(10000);
  int Direction = 1;
  for (auto _ : State) {
    if (V->Zoom() == TFontView::MaxZoom) Direction = -1;
    if (V->Zoom() == TFontView::MinZoom) Direction = 1;
    V->SetZoom(V->Zoom() + Direction);
    V->repaint();
  }
}
BENCHMARK(BM_ZoomChange20932)->Unit(benchmark::kMillisecond);

// One pixel painted in the editor: the model's step, the editor, the view and the caption.
void BM_PaintPixelInEditor(benchmark::State& State) {
  auto Window = CjkWindow();
  Window->OpenGlyphEditor(20931);
  QCoreApplication::processEvents();
  auto* Editor = Window->findChild<TGlyphEditor*>(QStringLiteral("GlyphEditor"));
  uint8_t Index = 1;
  for (auto _ : State) {
    Index = static_cast<uint8_t>(1 - Index);
    Editor->Run([Index](TGlyphEdits& E, int Code) { return E.Pencil(Code, 0, 0, Index); });
    // The paints the edit asked for: the editor and the glyph's place in the view.
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_PaintPixelInEditor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
