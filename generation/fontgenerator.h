#pragma once
// The generation run: renders every character code of the applied preset with the
// chosen face and options into the font.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conversiontable.h"
#include "generationoptions.h"
#include "mtkfont.h"
#include "rasteriser.h"

namespace gsw {

// Position runs from 0 to Max (the preset's highest code). Always called on the thread
// that runs GenerateFont, whatever threads render.
using TProgressCallback = std::function<void(int Position, int Max)>;

class TFontGenerator {
 public:
  // Uses the FreeType + fontconfig rasteriser when none is given.
  explicit TFontGenerator(std::unique_ptr<IRasteriser> Rasteriser = nullptr);
  ~TFontGenerator();
  TFontGenerator(const TFontGenerator&) = delete;
  TFontGenerator& operator=(const TFontGenerator&) = delete;

  // Statistics of the last run; a failed run leaves what it reached.
  int FontHeight = 0;
  int MaxCharWidth = 0;
  int WidestCharIndex = 0;
  uint16_t DigitWidth = 0;
  // Codes whose character neither the main face nor a fallback has ("Missing: N of M").
  int MissingChars = 0;
  // Per code of the last run: true where no face has the character (the view marks it).
  std::vector<bool> Missing;

  // Threads that render in a run: 0 (the default) for every hardware thread. The font is
  // the same for any number. A rasteriser without workers renders on one thread.
  void SetJobs(int Jobs) { FJobs = Jobs; }
  int Jobs() const;
  // Whether the renders are kept for the runs that follow (the default); see
  // IRasteriser::KeepRenders.
  void SetKeepRenders(bool Keep) { FRasteriser->KeepRenders(Keep); }

  // One whole run. Clears Font and fills it with Table.LastCharIndex + 1 glyphs.
  // Throws EGswError ("Range check error", ...); the glyphs before the lowest code that
  // failed stay in Font.
  // A LastCharIndex above 65535 is refused before Font is touched, a height above 255
  // before any glyph is drawn, with Font empty. The Unicode ranges are loaded first when they
  // do not describe the options' face yet.
  void GenerateFont(TMtkFont& Font, const TGenerationOptions& Options, const TConversionTable& Table,
                    const TProgressCallback& Progress = {});

  // The widest glyph (MaxCharWidth) of a run with these inputs, without a font: the glyphs
  // are shaped and dropped, and the statistics stay those of the last run. Throws as
  // GenerateFont does. The renders are kept for the run that follows.
  int MeasureMaxCharWidth(const TGenerationOptions& Options, const TConversionTable& Table,
                          const TProgressCallback& Progress = {});

  // "Font: Max Width = %d (Char %d), Height = %d" of the last run.
  std::string StatusText() const;

  // Rebuilds the ranges for the face of SourceFont; never empty afterwards.
  void LoadUnicodeRanges(const TSourceFont& SourceFont);
  bool IsCharSupported(uint16_t Code) const;
  const std::vector<TUnicodeRange>& UnicodeRanges() const { return FUnicodeRanges; }

  IRasteriser& Rasteriser() { return *FRasteriser; }

 private:
  struct TRun;
  // A run into Font, or with Font null only measured.
  void Generate(TMtkFont* Font, const TGenerationOptions& Options, const TConversionTable& Table,
                const TProgressCallback& Progress);
  // The main pass on the calling thread / on Workers threads; both take the glyphs of
  // codes 0 to Last into Font in order and keep the statistics.
  void MainPassSerial(TRun& Run);
  void MainPassParallel(TRun& Run, int Workers);
  // Statistics of code CharCode, as the codes come in order.
  void CountGlyph(int CharCode, uint16_t GlyphWidth, uint16_t GlyphHeight, bool Supported);

  std::unique_ptr<IRasteriser> FRasteriser;
  // Rasterisers of the threads beside the calling one, made on first need and kept, so
  // that their faces stay loaded from run to run.
  std::vector<std::unique_ptr<IRasteriser>> FWorkers;
  int FJobs = 0;
  std::vector<TUnicodeRange> FUnicodeRanges;
  // One bit per code point: IsCharSupported in constant time.
  std::vector<uint64_t> FSupported;
  TSourceFont FRangesFont;  // the font FUnicodeRanges were loaded for
  bool FRangesLoaded = false;
  std::string FStatusText;
};

// What GenerateAsPicked did.
struct TPickedRun {
  TGenerationOptions Options;  // the options of the run that made the font
  // A 2-colour run whose glyph WidestCharIndex, MaxCharWidth pixels wide, did not fit the
  // common width Color2Width: the font was generated again in the 4-colour type.
  bool FellBackToColor4 = false;
  int Color2Width = 0;
  int WidestCharIndex = 0;
  int MaxCharWidth = 0;
};

// Generates Font from Options as the window does once their font type has been picked in
// it. For the 2-colour type: a measuring pass (no font), then the run with the common width
// (Color2Options); when a glyph is still wider (rule R4) the type falls back to 4 colours
// and, as the window does at the next change, the font is generated again with the
// options that the 2-colour type left. Throws as GenerateFont does.
TPickedRun GenerateAsPicked(TFontGenerator& Generator, TMtkFont& Font, const TGenerationOptions& Options,
                            const TConversionTable& Table, const TProgressCallback& Progress = {});

// A new glyph bitmap, every pixel white (3 in the 4-colour type, 1 in the 2-colour type),
// with the palette of the font type.
TBitmap NewGlyphBitmap(int Width, int Height, TFontType FontType);

}  // namespace gsw
