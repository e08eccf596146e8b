// The generation run against a bare FreeType loop that renders the same characters bi-level
// into byte-per-pixel buffers. Prints each run's time as a ratio to its loop's.

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fontgenerator.h"

namespace {

using namespace gsw;

struct TCase {
  std::string Name;
  std::string Face;
  std::vector<uint16_t> Chars;  // code i shows Chars[i]
};

std::vector<uint16_t> Windows1252() {
  // 0x80..0x9F; 0 where the code page leaves a code undefined.
  static const uint16_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::vector<uint16_t> Chars(256);
  for (int I = 0; I < 256; ++I) Chars[static_cast<size_t>(I)] = static_cast<uint16_t>(I);
  for (int I = 0; I < 32; ++I) Chars[static_cast<size_t>(0x80 + I)] = High[I];
  return Chars;
}

std::vector<uint16_t> CjkUnified() {
  std::vector<uint16_t> Chars;
  for (int C = 0x4E00; C <= 0x9FFF; ++C) Chars.push_back(static_cast<uint16_t>(C));
  return Chars;
}

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> All = {
      {"cp1252_dejavu", "DejaVu Sans", Windows1252()},
      {"cjk_wqy", "WenQuanYi Micro Hei", CjkUnified()},
  };
  return All;
}

std::string FontFile(const std::string& Face, int& Index) {
  FcPattern* Pattern = FcNameParse(reinterpret_cast<const FcChar8*>(Face.c_str()));
  FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
  FcDefaultSubstitute(Pattern);
  FcResult Result;
  FcPattern* Match = FcFontMatch(nullptr, Pattern, &Result);
  FcPatternDestroy(Pattern);
  if (!Match) throw std::runtime_error("no match for " + Face);
  FcChar8* File = nullptr;
  FcPatternGetString(Match, FC_FILE, 0, &File);
  Index = 0;
  FcPatternGetInteger(Match, FC_INDEX, 0, &Index);
  std::string Name = reinterpret_cast<const char*>(File);
  FcPatternDestroy(Match);
  return Name;
}

// Load, render mono, expand to one byte per pixel: the least any rasteriser must do.
void BM_BareLoop(benchmark::State& State, const TCase& Case) {
  FT_Library Library;
  FT_Init_FreeType(&Library);
  FT_UInt Version = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(Library, "truetype", "interpreter-version", &Version);
  int Index = 0;
  const std::string File = FontFile(Case.Face, Index);
  FT_Face Face;
  if (FT_New_Face(Library, File.c_str(), Index, &Face) != 0) {
    State.SkipWithError("face not loaded");
    return;
  }
  FT_Set_Pixel_Sizes(Face, 0, 16);
  std::vector<std::vector<uint8_t>> Buffers(Case.Chars.size());
  for (auto _ : State) {
    for (size_t I = 0; I < Case.Chars.size(); ++I) {
      FT_Load_Glyph(Face, FT_Get_Char_Index(Face, Case.Chars[I]), FT_LOAD_TARGET_MONO);
      FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_MONO);
      const FT_Bitmap& B = Face->glyph->bitmap;
      std::vector<uint8_t>& Out = Buffers[I];
      Out.assign(static_cast<size_t>(B.width) * B.rows, 1);
      for (unsigned R = 0; R < B.rows; ++R) {
        const unsigned char* Row = B.buffer + static_cast<ptrdiff_t>(R) * B.pitch;
        for (unsigned C = 0; C < B.width; ++C)
          if (Row[C >> 3] & (0x80 >> (C & 7))) Out[R * B.width + C] = 3;
      }
    }
    benchmark::DoNotOptimize(Buffers.data());
  }
  FT_Done_Face(Face);
  FT_Done_FreeType(Library);
}

void BM_Generate(benchmark::State& State, const TCase& Case, bool Shaped) {
  TConversionTable Table;
  for (size_t I = 0; I < Case.Chars.size(); ++I) Table.CharToUnicode[I] = Case.Chars[I];
  Table.LastCharIndex = static_cast<int32_t>(Case.Chars.size()) - 1;
  TGenerationOptions Options;
  Options.Font.FaceName = Case.Face;
  Options.Font.Size = 12;
  if (Shaped) {
    Options.Outline = 2;
    Options.ExtraNarrow = true;
    Options.RightMarginOn = true;
    Options.RightMargin = 1;
  }
  TFontGenerator Generator;
  TMtkFont Font;
  for (auto _ : State) {
    Generator.GenerateFont(Font, Options, Table);
    benchmark::DoNotOptimize(Font.Count());
  }
}

// Keeps each benchmark's least CPU time per iteration over its repetitions for the ratios:
// on a shared machine the least is the one least disturbed.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Times;
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& R : Runs) {
      if (R.run_type != Run::RT_Iteration || R.iterations <= 0) continue;
      const double Time = R.cpu_accumulated_time / static_cast<double>(R.iterations);
      const std::string Name = R.run_name.function_name;
      const auto It = Times.find(Name);
      if (It == Times.end() || Time < It->second) Times[Name] = Time;
    }
    ConsoleReporter::ReportRuns(Runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (const TCase& Case : Cases()) {
    benchmark::RegisterBenchmark(("bare/" + Case.Name).c_str(), BM_BareLoop, Case)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);
    benchmark::RegisterBenchmark(("run/" + Case.Name).c_str(), BM_Generate, Case, false)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);
    benchmark::RegisterBenchmark(("run_outline2_cut_margin/" + Case.Name).c_str(), BM_Generate, Case, true)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);
  }
  benchmark::Initialize(&argc, argv);
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  std::printf("\nRatio of the whole run to the bare FreeType loop (goal for cjk_wqy: <= 1.25)\n");
  for (const TCase& Case : Cases()) {
    const double Bare = Reporter.Times["bare/" + Case.Name];
    if (Bare <= 0) continue;
    for (const char* Kind : {"run", "run_outline2_cut_margin"}) {
      const auto It = Reporter.Times.find(std::string(Kind) + "/" + Case.Name);
      if (It == Reporter.Times.end()) continue;
      std::printf("  %-26s %-14s %.3f  (%.1f us per glyph vs %.1f)\n", Kind, Case.Name.c_str(), It->second / Bare,
                  It->second * 1e6 / static_cast<double>(Case.Chars.size()),
                  Bare * 1e6 / static_cast<double>(Case.Chars.size()));
    }
  }
  benchmark::Shutdown();
  return 0;
}
