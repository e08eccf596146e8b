// The window's share of a change: from an option change to a rebuilt view, against the
// generation run alone; a plain repaint; the layout of a font as large as a compressed
// font may be; the pointer lookup over it. With a CJK preset of 20,932 glyphs in
// WenQuanYi Micro Hei 12 pt: an option change, a size change against the bare FreeType
// loop over the same characters, and picking the 2-colour type (with the regenerations
// it causes).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "benchutil.h"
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
std::unique_ptr<TfrmMain> SyntheticCjkWindow() {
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
  auto Window = SyntheticCjkWindow();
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
  auto Window = SyntheticCjkWindow();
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
  auto Window = SyntheticCjkWindow();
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

// ---------------------------------------------------------------- the CJK preset

const std::vector<uint16_t>& Cjk() {
  static const std::vector<uint16_t> Chars = gsw::bench::CjkChars();
  return Chars;
}

// A table whose one preset shows the CJK characters, codes 0 to 20,931.
QString CjkTable() {
  static QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("cjk.ini"));
  if (!QFile::exists(Path)) {
    std::string Text = "[1]\nDescription=CJK Unified Ideographs\nMAX=" + std::to_string(Cjk().size() - 1) + "\n";
    for (size_t I = 0; I < Cjk().size(); ++I) Text += std::to_string(I) + "=" + std::to_string(Cjk()[I]) + "\n";
    QFile File(Path);
    if (File.open(QIODevice::WriteOnly)) File.write(Text.data(), static_cast<qint64>(Text.size()));
  }
  return Path;
}

// The shown window with the CJK preset in WenQuanYi Micro Hei, 12 pt.
std::unique_ptr<TfrmMain> CjkWindow() {
  auto Window = std::make_unique<TfrmMain>(std::make_unique<TSilentDialogs>());
  Window->SetStartupTableFiles({});
  TFontCreationPage* Page = CreationPage(*Window);
  Window->show();
  QCoreApplication::processEvents();
  Page->cmbFont->setCurrentIndex(Page->cmbFont->IndexOfFace(QStringLiteral("WenQuanYi Micro Hei")));
  Page->cmbFontChange();
  Page->seFontSize->setValue(12);
  Page->LoadConversionTable(CjkTable());
  QCoreApplication::processEvents();
  return Window;
}

void PickType(TfrmMain& Window, int Index) {
  CreationPage(Window)->cmbFonType->setCurrentIndex(Index);
  Q_EMIT CreationPage(Window)->cmbFonType->activated(Index);
}

void BM_CjkOptionChange(benchmark::State& State) {
  auto Window = CjkWindow();
  bool On = false;
  for (auto _ : State) {
    On = !On;
    CreationPage(*Window)->cbSameWidthNumbers->setChecked(On);
  }
  State.counters["glyphs"] = Window->CurrentFont().Count();
}
BENCHMARK(BM_CjkOptionChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8)->Repetitions(3);

void BM_CjkSizeChange(benchmark::State& State) {
  auto Window = CjkWindow();
  int Size = 12;
  for (auto _ : State) {
    Size = Size == 12 ? 13 : 12;
    CreationPage(*Window)->seFontSize->setValue(Size);
  }
}
BENCHMARK(BM_CjkSizeChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4)->Repetitions(3);

// The same characters at the same two sizes (16 and 17 pixels a em), one face loaded.
void BM_CjkBareLoop(benchmark::State& State) {
  int Index = 0;
  const std::string File = gsw::bench::FontFile("WenQuanYi Micro Hei", Index);
  gsw::bench::TBareLoop Loop(File, Index, 16);
  int Ppem = 16;
  for (auto _ : State) {
    Ppem = Ppem == 16 ? 17 : 16;
    Loop.SetPixelsPerEm(Ppem);
    Loop.Render(Cjk());
  }
}
BENCHMARK(BM_CjkBareLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4)->Repetitions(3);

// From the 4-colour type with an outline and no cut, as the user leaves it, to the
// 2-colour font shown.
void BM_CjkPickTwoColour(benchmark::State& State) {
  auto Window = CjkWindow();
  TFontCreationPage* Page = CreationPage(*Window);
  int Runs = 0;
  for (auto _ : State) {
    State.PauseTiming();
    PickType(*Window, 0);
    Page->seOutline->setValue(1);
    Page->cbExtraNarrow->setChecked(false);
    const int Before = Window->GenerationRuns();
    State.ResumeTiming();
    PickType(*Window, 1);
    Runs += Window->GenerationRuns() - Before;
  }
  State.counters["runs per pick"] = static_cast<double>(Runs) / static_cast<double>(State.iterations());
}
BENCHMARK(BM_CjkPickTwoColour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  gsw::bench::TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  const double Bare = Reporter.Time("BM_CjkBareLoop");
  std::printf("\nThe window with the CJK preset (%zu glyphs), least wall time of the repetitions:\n", Cjk().size());
  std::printf("  option change to a rebuilt view   %8.1f ms  (goal <= 30 ms)\n", Reporter.Time("BM_CjkOptionChange") * 1e3);
  if (Bare > 0)
    std::printf("  size change / bare FreeType loop  %8.2f     (goal <= 0.7; %.1f ms vs %.1f ms)\n",
                Reporter.Time("BM_CjkSizeChange") / Bare, Reporter.Time("BM_CjkSizeChange") * 1e3, Bare * 1e3);
  std::printf("  picking the 2-colour type         %8.1f ms  (goal: one run; see runs per pick)\n",
              Reporter.Time("BM_CjkPickTwoColour") * 1e3);
  benchmark::Shutdown();
  return 0;
}
