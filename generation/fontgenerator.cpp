#include "fontgenerator.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <new>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "besidethread.h"
#include "creationrules.h"
#include "gswerror.h"
#include "heapwarm.h"
#include "rasteriser.h"
#include "shaping.h"

namespace gsw {

namespace {

constexpr int MaxCharCode = 0xFFFF;
// Codes a worker takes at a time: few enough that the threads end together, many enough
// that taking them costs nothing.
constexpr int ChunkCodes = 64;

}  // namespace

// What the main pass of a run works with.
struct TFontGenerator::TRun {
  TMtkFont* Font;           // null: the glyphs are only measured
  TRenderContext& Context;  // after the digit pass
  const TConversionTable& Table;
  const TProgressCallback& Progress;
  int Last;
};

namespace {

// Renders and shapes the glyph of CharCode into C.WorkBitmap.
void ShapeCode(TRenderContext& C, const TFontGenerator& Generator, const TConversionTable& Table, int CharCode) {
  const uint16_t U = Table.CharToUnicode[static_cast<size_t>(CharCode)];
  C.Text = U;
  C.CharCode = CharCode;
  C.CharSupported = Generator.IsCharSupported(U);
  RenderGlyph(C, U >= 0x30 && U <= 0x39);
}

// A copy of the work bitmap of exactly its size, for the font. The work bitmap keeps its
// storage for the next glyph: handing it over would cost a new allocation and a few
// regrowths per glyph, and a heap fragmented by them.
TBitmap GlyphOfWork(const TRenderContext& C) { return C.WorkBitmap; }

// About what the thread that shapes a glyph allocates for it: the font's copy, FreeType's
// rows in the render cache, and the blocks' overhead.
size_t GlyphBytes(const TRenderContext& C, bool Kept) {
  const size_t Pixels = C.WorkBitmap.Pixels().size();
  return (Kept ? Pixels + sizeof(TBitmap) : 0) + Pixels / 8 + 64;
}

// What the thread that takes a glyph into the font allocates for it.
constexpr size_t FontEntryBytes = 32;

}  // namespace

TFontGenerator::TFontGenerator(std::unique_ptr<IRasteriser> Rasteriser) : FRasteriser(std::move(Rasteriser)) {
  if (!FRasteriser) FRasteriser = CreateFreeTypeRasteriser();
}

TFontGenerator::~TFontGenerator() = default;

void TFontGenerator::GenerateFont(TMtkFont& Font, const TGenerationOptions& Options, const TConversionTable& Table,
                                  const TProgressCallback& Progress) {
  Generate(&Font, Options, Table, Progress);
}

int TFontGenerator::MeasureMaxCharWidth(const TGenerationOptions& Options, const TConversionTable& Table,
                                        const TProgressCallback& Progress) {
  const int Saved[] = {FontHeight, MaxCharWidth, WidestCharIndex, DigitWidth, MissingChars};
  std::vector<bool> SavedMissing = Missing;
  const auto Restore = [&] {
    Missing = std::move(SavedMissing);
    FontHeight = Saved[0];
    MaxCharWidth = Saved[1];
    WidestCharIndex = Saved[2];
    DigitWidth = static_cast<uint16_t>(Saved[3]);
    MissingChars = Saved[4];
  };
  try {
    Generate(nullptr, Options, Table, Progress);
  } catch (...) {
    Restore();
    throw;
  }
  const int Widest = MaxCharWidth;
  Restore();
  return Widest;
}

void TFontGenerator::Generate(TMtkFont* Font, const TGenerationOptions& Options, const TConversionTable& Table,
                              const TProgressCallback& Progress) {
  const int32_t Last = Table.LastCharIndex;
  // The table has 65536 entries; a larger "MAX" could only fail half-way.
  if (Last > MaxCharCode)
    throw EGswError("The preset's highest code (MAX = " + std::to_string(Last) +
                    ") is above 65535; the font was not generated.");
  if (Table.CharToUnicode.size() < 65536) throw EGswError("Range check error");

  if (!FRangesLoaded || !SameFace(FRangesFont, Options.Font)) LoadUnicodeRanges(Options.Font);

  if (Font) Font->Clear();
  FRasteriser->SelectFont(Options.Font);
  TRenderContext C = MakeRenderContext(*FRasteriser, Options, Table.CharToUnicode);

  FontHeight = 0;
  MaxCharWidth = 0;
  WidestCharIndex = 0;
  MissingChars = 0;
  Missing.assign(static_cast<size_t>(std::max(Table.LastCharIndex + 1, 0)), false);

  // Every glyph is one cell high (plus the outline, less the cuts): a font higher than the
  // header's byte is refused before a glyph bitmap that high is ever made.
  {
    long long Height = FRasteriser->TextExtent('0').Height + 2LL * C.OutlineWidth;
    Height -= std::clamp<long long>(C.TopCut, 0, Height);
    Height -= std::clamp<long long>(C.BottomCut, 0, Height);
    if (Height > 255) throw EGswError("Range check error");
  }

  // Digit pass: the face's own digits, whatever the preset maps to 0x30..0x39.
  DigitWidth = 0;
  for (uint16_t D = 0x30; D <= 0x39; ++D) {
    C.Text = D;
    C.CharCode = D;
    C.CharSupported = true;
    RenderGlyph(C, false);
    if (C.GlyphWidth > DigitWidth) DigitWidth = C.GlyphWidth;
  }
  C.DigitWidth = DigitWidth;
  // The cell height is the same for every character, so the digits already tell the
  // font's height: one above the header's byte is refused before thousands of glyphs
  // that high fill the memory.
  if (C.GlyphHeight > 255) throw EGswError("Range check error");

  if (Progress && Last >= 0) Progress(0, Last);
  TRun Run{Font, C, Table, Progress, Last};
  const int Chunks = (Last + 1 + ChunkCodes - 1) / ChunkCodes;
  const int Wanted = std::min(Jobs(), Chunks);
  int Workers = 1;
  if (Wanted > 1) {
    // A worker that cannot be made or cannot load the font leaves its share to the others.
    try {
      while (static_cast<int>(FWorkers.size()) < Wanted - 1) {
        std::unique_ptr<IRasteriser> Worker = FRasteriser->NewWorker();
        if (!Worker) break;
        FWorkers.push_back(std::move(Worker));
      }
    } catch (const std::exception&) {
    }
    Workers = std::min(Wanted, 1 + static_cast<int>(FWorkers.size()));
    for (int I = 0; I + 1 < Workers; ++I) {
      try {
        FWorkers[static_cast<size_t>(I)]->SelectFont(Options.Font);
      } catch (const std::exception&) {
        Workers = I + 1;
      }
    }
  }
  if (Workers > 1)
    MainPassParallel(Run, Workers);
  else
    MainPassSerial(Run);
  if (!Font) return;

  if (Options.FontType == TFontType::Color4) {
    Font->Compression = 1;
    Font->BitsPerPixel = 2;
    Font->VariableWidth = true;
  } else {
    Font->Compression = 0;
    Font->BitsPerPixel = 1;
    Font->VariableWidth = false;
  }
  // The header keeps the height in one byte.
  if (FontHeight > 255) throw EGswError("Range check error");
  Font->Height = static_cast<uint8_t>(FontHeight);

  char Text[128];
  std::snprintf(Text, sizeof Text, "Font: Max Width = %d (Char %d), Height = %d", MaxCharWidth, WidestCharIndex,
                FontHeight);
  FStatusText = Text;
}

int TFontGenerator::Jobs() const {
  if (FJobs > 0) return FJobs;
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void TFontGenerator::CountGlyph(int CharCode, uint16_t GlyphWidth, uint16_t GlyphHeight, bool Supported) {
  if (!Supported) {
    ++MissingChars;
    if (CharCode >= 0 && static_cast<size_t>(CharCode) < Missing.size()) Missing[static_cast<size_t>(CharCode)] = true;
  }
  if (CharCode == 0) {
    FontHeight = GlyphHeight;
    MaxCharWidth = GlyphWidth;
    WidestCharIndex = 0;
    return;
  }
  if (GlyphHeight > FontHeight) FontHeight = GlyphHeight;
  if (GlyphWidth > MaxCharWidth) {
    MaxCharWidth = GlyphWidth;
    WidestCharIndex = CharCode;
  }
}

void TFontGenerator::MainPassSerial(TRun& Run) {
  TRenderContext& C = Run.Context;
  THeapWarmer Warmer;
  for (int CharCode = 0; CharCode <= Run.Last; ++CharCode) {
    ShapeCode(C, *this, Run.Table, CharCode);
    Warmer.Use(GlyphBytes(C, Run.Font != nullptr) + (Run.Font ? FontEntryBytes : 0));
    CountGlyph(CharCode, C.GlyphWidth, C.GlyphHeight, C.CharSupported);
    if (Run.Font) Run.Font->AddGlyph(std::make_unique<TBitmap>(GlyphOfWork(C)), 1);
    if (Run.Progress) Run.Progress(CharCode, Run.Last);
  }
}

// Workers take chunks of codes in ascending order and shape them into slots; the calling
// thread is one of them, and between its chunks it takes the finished ones into the font
// in code order, as a single thread would, keeps the statistics and reports the progress
// (a thread that only waited would wake for each chunk and take a core from the others).
// Each worker has its own rasteriser and context: the cuts lowered by the digit pass stay
// as they are, every cell being as high as the digits'. A failure stops the codes above
// it; the glyphs below the lowest failing code are kept and its error is thrown.
void TFontGenerator::MainPassParallel(TRun& Run, int Workers) {
  const int Count = Run.Last + 1;
  const int Chunks = (Count + ChunkCodes - 1) / ChunkCodes;
  // Made by the workers, taken over by the font: a slot is a pointer, not a bitmap, since
  // thousands of empty bitmaps would cost their pages before the first glyph.
  std::vector<std::unique_ptr<TBitmap>> Glyphs(Run.Font ? static_cast<size_t>(Count) : 0);
  std::vector<uint16_t> Widths(static_cast<size_t>(Count));
  std::vector<uint16_t> Heights(static_cast<size_t>(Count));
  std::vector<char> Supported(static_cast<size_t>(Count));
  std::vector<char> ChunkDone(static_cast<size_t>(Chunks), 0);
  std::atomic<int> NextChunk{0};
  std::atomic<int> StopAbove{INT_MAX};
  std::mutex Lock;
  std::condition_variable ChunkReady;
  int FailedAt = INT_MAX;
  std::exception_ptr Failure;

  const auto Fail = [&](int Code) {
    const std::lock_guard<std::mutex> Guard(Lock);
    if (Code < FailedAt) {
      FailedAt = Code;
      Failure = std::current_exception();
    }
    StopAbove.store(FailedAt);
  };

  // The calling thread's part: the chunks up to the first that is not done (or, with
  // Wait, all of them), taken into the font.
  int Taken = 0;  // chunks
  int Code = 0;
  bool Ended = false;
  THeapWarmer TakerWarmer;
  const auto Take = [&](bool Wait) {
    while (!Ended && Taken < Chunks) {
      int StopAt;
      {
        std::unique_lock<std::mutex> Guard(Lock);
        if (Wait)
          ChunkReady.wait(Guard, [&] { return ChunkDone[static_cast<size_t>(Taken)] != 0; });
        else if (!ChunkDone[static_cast<size_t>(Taken)])
          return;
        StopAt = FailedAt;
      }
      const int End = std::min({Count, (Taken + 1) * ChunkCodes, StopAt});
      for (; Code < End; ++Code) {
        const auto I = static_cast<size_t>(Code);
        CountGlyph(Code, Widths[I], Heights[I], Supported[I] != 0);
        if (Run.Font) {
          TakerWarmer.Use(FontEntryBytes);
          Run.Font->AddGlyph(std::move(Glyphs[I]), 1);
        }
        if (Run.Progress) Run.Progress(Code, Run.Last);
      }
      ++Taken;
      Ended = End == StopAt;
    }
  };

  const auto Work = [&](IRasteriser& Rasteriser, bool Taker) {
    std::optional<TRenderContext> C;
    try {
      C.emplace(Run.Context);
      C->Rasteriser = &Rasteriser;
    } catch (...) {
      C.reset();
    }
    THeapWarmer Warmer;
    for (;;) {
      const int Chunk = NextChunk.fetch_add(1);
      if (Chunk >= Chunks) break;
      const int End = std::min(Count, (Chunk + 1) * ChunkCodes);
      for (int At = Chunk * ChunkCodes; At < End && At <= StopAbove.load(); ++At) {
        try {
          if (!C) throw std::bad_alloc();
          ShapeCode(*C, *this, Run.Table, At);
          Warmer.Use(GlyphBytes(*C, Run.Font != nullptr));
          Widths[static_cast<size_t>(At)] = C->GlyphWidth;
          Heights[static_cast<size_t>(At)] = C->GlyphHeight;
          Supported[static_cast<size_t>(At)] = C->CharSupported;
          if (Run.Font) Glyphs[static_cast<size_t>(At)] = std::make_unique<TBitmap>(GlyphOfWork(*C));
        } catch (...) {
          Fail(At);
          break;
        }
      }
      {
        const std::lock_guard<std::mutex> Guard(Lock);
        ChunkDone[static_cast<size_t>(Chunk)] = 1;
      }
      if (Taker)
        Take(false);
      else
        ChunkReady.notify_one();
    }
  };

  std::vector<TBesideThread> Threads;
  const auto JoinAll = [&] {
    for (TBesideThread& T : Threads) T.Join();
    Threads.clear();
  };
  try {
    Threads.reserve(static_cast<size_t>(Workers - 1));
    for (int I = 1; I < Workers; ++I) {
      IRasteriser& Worker = *FWorkers[static_cast<size_t>(I - 1)];
      Threads.emplace_back([&Work, &Worker] { Work(Worker, false); });
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked: those that started do the work.
  }

  try {
    Work(*FRasteriser, true);
    Take(true);
  } catch (...) {
    StopAbove.store(-1);
    JoinAll();
    throw;
  }
  JoinAll();
  if (Failure) std::rethrow_exception(Failure);
}

std::string TFontGenerator::StatusText() const { return FStatusText; }

void TFontGenerator::LoadUnicodeRanges(const TSourceFont& SourceFont) {
  FUnicodeRanges.clear();
  try {
    FRasteriser->SelectFont(SourceFont);
    FUnicodeRanges = FRasteriser->UnicodeRanges();
  } catch (const EGswError&) {
    // A face without ranges counts as covering everything.
    FUnicodeRanges.clear();
  }
  if (FUnicodeRanges.empty()) FUnicodeRanges.push_back({0, 0xFFFF});
  FSupported.assign(65536 / 64, 0);
  for (const TUnicodeRange& R : FUnicodeRanges)
    for (unsigned Code = R.First; Code <= R.Last; ++Code) FSupported[Code >> 6] |= uint64_t{1} << (Code & 63);
  FRangesFont = SourceFont;
  FRangesLoaded = true;
}

bool TFontGenerator::IsCharSupported(uint16_t Code) const {
  if (FSupported.empty()) return false;
  return ((FSupported[Code >> 6] >> (Code & 63)) & 1) != 0;
}

TPickedRun GenerateAsPicked(TFontGenerator& Generator, TMtkFont& Font, const TGenerationOptions& Options,
                            const TConversionTable& Table, const TProgressCallback& Progress) {
  TPickedRun Run;
  Run.Options = Options;
  if (Options.FontType == TFontType::Color2)
    Run.Options = Color2Options(Options, Generator.MeasureMaxCharWidth(Color2MeasuringOptions(Options), Table, Progress));
  Generator.GenerateFont(Font, Run.Options, Table, Progress);
  if (FallsBackToColor4(Run.Options, Generator.MaxCharWidth)) {
    Run.FellBackToColor4 = true;
    Run.Color2Width = Run.Options.MinWidth;
    Run.WidestCharIndex = Generator.WidestCharIndex;
    Run.MaxCharWidth = Generator.MaxCharWidth;
    Run.Options.FontType = TFontType::Color4;
    Generator.GenerateFont(Font, Run.Options, Table, Progress);
  }
  return Run;
}

}  // namespace gsw
