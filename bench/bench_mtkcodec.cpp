// Encoding and decoding speed of the Mediatek font codec, in million glyph pixels per
// second: a large 4-colour font of mixed widths and a full 2-colour font.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "mtkfont.h"

using namespace gsw;

namespace {

// Swallows what is written, so that encoding is measured and not the copying.
class TNullBuffer : public std::streambuf {
 protected:
  // Reports every byte and character as written without storing it, so the stream never enters a
  // failed state during encoding.
  int overflow(int C) override { return C; }
  std::streamsize xsputn(const char*, std::streamsize N) override { return N; }
};

// State is the seed, so each font is built from the same glyphs on every run; State wraps modulo
// 2^32 through unsigned overflow.
struct TRandom {
  uint32_t State;
  uint32_t Next(uint32_t Range) {
    State = State * 1664525u + 1013904223u;
    // The low 8 bits of such a generator repeat with short periods, so they are dropped before
    // reducing into 0..Range-1; Range must not be 0.
    return (State >> 8) % Range;
  }
};

// Background 1, strokes of text 3 with an outline 2 around them, like rendered glyphs;
// some glyphs blank, some noisy.
TBitmap MakeGlyph4(TRandom& R, int Width, int Height) {
  TBitmap G(Width, Height, TMtkFont::CreatePalette4(), 1);
  // Returning here keeps R.Next(Width) below from being called with a range of 0.
  if (Width == 0) return G;
  // Kind 0 (about one glyph in ten) stays blank, Kind 1 becomes noise over all four palette
  // indices, and every other value draws strokes.
  const uint32_t Kind = R.Next(10);
  if (Kind == 0) return G;
  if (Kind == 1) {
    for (auto& P : G.Pixels()) P = static_cast<uint8_t>(R.Next(4));
    return G;
  }
  const int Strokes = 2 + static_cast<int>(R.Next(4));
  for (int S = 0; S < Strokes; ++S) {
    const bool Vertical = R.Next(2) == 0;
    const int X = static_cast<int>(R.Next(static_cast<uint32_t>(Width)));
    const int Y = static_cast<int>(R.Next(static_cast<uint32_t>(Height)));
    const int Len = 2 + static_cast<int>(R.Next(static_cast<uint32_t>(Vertical ? Height : Width)));
    const int Thick = 1 + static_cast<int>(R.Next(2));
    const int W = Vertical ? Thick : Len;
    const int H = Vertical ? Len : Thick;
    // The outline rectangle is one pixel larger on each side and is filled first, so the stroke
    // filled over it leaves index 2 only as a border.
    G.FillRect(X - 1, Y - 1, X + W + 1, Y + H + 1, 2);
    G.FillRect(X, Y, X + W, Y + H, 3);
  }
  return G;
}

int64_t PixelCount(const TMtkFont& Font) {
  int64_t N = 0;
  for (int I = 0; I < Font.Count(); ++I) N += int64_t{Font.GetGlyph(I)->Width()} * Font.GetGlyph(I)->Height();
  return N;
}

const TMtkFont& Font4() {
  static TMtkFont Font;
  // Built on the first call only and kept in a static, so the encode and decode benchmarks share
  // one font.
  if (Font.Count() == 0) {
    Font.Compression = 1;
    Font.BitsPerPixel = 2;
    Font.Height = 24;
    Font.VariableWidth = true;
    TRandom R{4};
    for (int I = 0; I < 13104; ++I) {
      // Mostly text widths, some empty and some wide glyphs.
      const uint32_t Pick = R.Next(100);
      // Pick 0..2 gives width 0, 3..94 gives 4..23, and 95..99 gives 24..252.
      const int Width = Pick < 3 ? 0 : Pick < 95 ? 4 + static_cast<int>(R.Next(20)) : 24 + static_cast<int>(R.Next(229));
      Font.AddGlyph(MakeGlyph4(R, Width, 24), 1);
    }
  }
  return Font;
}

const TMtkFont& Font2() {
  static TMtkFont Font;
  if (Font.Count() == 0) {
    Font.BitsPerPixel = 1;
    Font.Height = 16;
    TRandom R{2};
    for (int I = 0; I < 65535; ++I) {
      TBitmap G(16, 16, TMtkFont::CreatePalette2(), 0);
      for (int S = 0; S < 3; ++S) {
        // Corners fall in 0..13 and each rectangle is 1 to 8 pixels wide and high.
        const int X = static_cast<int>(R.Next(14)), Y = static_cast<int>(R.Next(14));
        G.FillRect(X, Y, X + 1 + static_cast<int>(R.Next(8)), Y + 1 + static_cast<int>(R.Next(8)), 1);
      }
      Font.AddGlyph(std::make_unique<TBitmap>(std::move(G)), 0);
    }
  }
  return Font;
}

std::string Encode(const TMtkFont& Font) {
  std::ostringstream Out;
  Font.SaveToStream(Out, CreatorTag, {});
  return Out.str();
}

void SetRate(benchmark::State& State, int64_t Pixels) {
  // kIsRate divides this count by the elapsed time, so the counter reads in million glyph pixels
  // per second; for example, 10 iterations over 1,000,000 pixels in 2 s give 5.
  State.counters["Mpx/s"] =
      benchmark::Counter(static_cast<double>(Pixels) * static_cast<double>(State.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
}

void BenchEncode(benchmark::State& State, const TMtkFont& Font) {
  TNullBuffer Null;
  std::ostream Out(&Null);
  for (auto _ : State) Font.SaveToStream(Out, CreatorTag, {});
  SetRate(State, PixelCount(Font));
}

void BenchDecode(benchmark::State& State, const TMtkFont& Font) {
  // The font is encoded once before the loop, so only decoding is timed.
  const std::string Bytes = Encode(Font);
  TMtkFont Target;
  for (auto _ : State) {
    Target.LoadFromBuffer(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
    benchmark::DoNotOptimize(Target.Count());
  }
  // The count is checked after timing so that a decoding that drops glyphs reports an error rather
  // than a rate.
  if (Target.Count() != Font.Count()) State.SkipWithError("decoded glyph count differs");
  SetRate(State, PixelCount(Font));
}

void BM_Encode4Colour13104x24(benchmark::State& State) { BenchEncode(State, Font4()); }
void BM_Decode4Colour13104x24(benchmark::State& State) { BenchDecode(State, Font4()); }
void BM_Encode2Colour65535x16x16(benchmark::State& State) { BenchEncode(State, Font2()); }
void BM_Decode2Colour65535x16x16(benchmark::State& State) { BenchDecode(State, Font2()); }

}  // namespace

BENCHMARK(BM_Encode4Colour13104x24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode4Colour13104x24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode2Colour65535x16x16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode2Colour65535x16x16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
