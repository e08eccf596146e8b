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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
