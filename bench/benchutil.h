#pragma once
// What the generation and window benchmarks share: the bare FreeType loop that is their
// reference, the characters of the measured workloads, and a reporter that keeps each
// benchmark's least wall time for ratios measured in the same run.

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace gsw::bench {

// The font file fontconfig draws for Face, and its index in the file.
inline std::string FontFile(const std::string& Face, int& Index) {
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

// The bare loop: a FreeType library with the classic hinter, one face at one pixel size;
// each character loaded, rendered bi-level and expanded to one byte per pixel. The least
// any rasteriser must do.
class TBareLoop {
 public:
  TBareLoop(const std::string& File, int Index, int PixelsPerEm) {
    FT_Init_FreeType(&FLibrary);
    FT_UInt Version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(FLibrary, "truetype", "interpreter-version", &Version);
    if (FT_New_Face(FLibrary, File.c_str(), Index, &FFace) != 0) throw std::runtime_error("face not loaded: " + File);
    FT_Select_Charmap(FFace, FT_ENCODING_UNICODE);
    FT_Set_Pixel_Sizes(FFace, 0, static_cast<FT_UInt>(PixelsPerEm));
  }
  ~TBareLoop() {
    FT_Done_Face(FFace);
    FT_Done_FreeType(FLibrary);
  }
  TBareLoop(const TBareLoop&) = delete;
  TBareLoop& operator=(const TBareLoop&) = delete;

  void SetPixelsPerEm(int PixelsPerEm) { FT_Set_Pixel_Sizes(FFace, 0, static_cast<FT_UInt>(PixelsPerEm)); }

  void Render(const std::vector<uint16_t>& Chars) {
    FBuffers.resize(Chars.size());
    for (size_t I = 0; I < Chars.size(); ++I) {
      FT_Load_Glyph(FFace, FT_Get_Char_Index(FFace, Chars[I]), FT_LOAD_TARGET_MONO);
      FT_Render_Glyph(FFace->glyph, FT_RENDER_MODE_MONO);
      const FT_Bitmap& B = FFace->glyph->bitmap;
      std::vector<uint8_t>& Out = FBuffers[I];
      Out.assign(static_cast<size_t>(B.width) * B.rows, 1);
      for (unsigned R = 0; R < B.rows; ++R) {
        const unsigned char* Row = B.buffer + static_cast<ptrdiff_t>(R) * B.pitch;
        for (unsigned C = 0; C < B.width; ++C)
          if (Row[C >> 3] & (0x80 >> (C & 7))) Out[R * B.width + C] = 3;
      }
    }
    benchmark::DoNotOptimize(FBuffers.data());
  }

  // The characters up to U+FFFF that the face maps, in ascending order.
  std::vector<uint16_t> MappedChars() const {
    std::vector<uint16_t> Chars;
    FT_UInt Glyph = 0;
    for (FT_ULong Code = FT_Get_First_Char(FFace, &Glyph); Glyph != 0 && Code <= 0xFFFF;
         Code = FT_Get_Next_Char(FFace, Code, &Glyph))
      Chars.push_back(static_cast<uint16_t>(Code));
    return Chars;
  }

 private:
  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
  std::vector<std::vector<uint8_t>> FBuffers;
};

// The characters of Chars from First to Last.
inline std::vector<uint16_t> InRange(const std::vector<uint16_t>& Chars, uint16_t First, uint16_t Last) {
  std::vector<uint16_t> Result;
  for (const uint16_t C : Chars)
    if (C >= First && C <= Last) Result.push_back(C);
  return Result;
}

// The CJK workload: the characters of U+4E00 to U+9FFF that WenQuanYi Micro Hei maps
// (20,932 of them).
inline std::vector<uint16_t> CjkChars() {
  int Index = 0;
  const std::string File = FontFile("WenQuanYi Micro Hei", Index);
  TBareLoop Loop(File, Index, 16);
  return InRange(Loop.MappedChars(), 0x4E00, 0x9FFF);
}

// Keeps each benchmark's least wall time per iteration over its repetitions: on a shared
// machine the least is the one least disturbed.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Times;
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& R : Runs) {
      if (R.run_type != Run::RT_Iteration || R.iterations <= 0) continue;
      const double Time = R.real_accumulated_time / static_cast<double>(R.iterations);
      const std::string Name = R.run_name.function_name;
      const auto It = Times.find(Name);
      if (It == Times.end() || Time < It->second) Times[Name] = Time;
    }
    ConsoleReporter::ReportRuns(Runs);
  }
  double Time(const std::string& Name) const {
    const auto It = Times.find(Name);
    return It == Times.end() ? 0 : It->second;
  }
};

}  // namespace gsw::bench
