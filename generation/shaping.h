#pragma once
// Rendering one character into the run's work bitmap and shaping it with the options.

#include <cstdint>
#include <vector>

#include "generationoptions.h"
#include "tbitmap.h"

namespace gsw {

class IRasteriser;

// The locals of a generation run that RenderGlyph reads and writes.
struct TRenderContext {
  IRasteriser* Rasteriser = nullptr;      // font already selected
  const TGenerationOptions* Options = nullptr;
  const std::vector<uint16_t>* CharToUnicode = nullptr;  // 65536 entries
  TBitmap WorkBitmap;

  uint16_t Text = 0;  // the UTF-16 code unit to draw
  int CharCode = 0;
  bool CharSupported = true;

  int OutlineWidth = 0;  // at least 0
  int MinWidth = 0;
  int SpaceWidth = 0;
  int RightMargin = 0;
  int TopCut = 0;  // lowered for the rest of the run when a glyph is lower
  int BottomCut = 0;
  uint16_t DigitWidth = 0;

  // Written by RenderGlyph.
  int BackIndex = 1;
  uint16_t GlyphWidth = 0;
  uint16_t GlyphHeight = 0;
};

// Sets up a context for a run: the work bitmap, the option values and the cuts.
TRenderContext MakeRenderContext(IRasteriser& Rasteriser, const TGenerationOptions& Options,
                                 const std::vector<uint16_t>& CharToUnicode);

// Renders Context.Text into Context.WorkBitmap and shapes it. Throws EGswError
// ("Range check error") when a width or height leaves 16 bits.
void RenderGlyph(TRenderContext& Context, bool IsDigit);

// Grows Width rings of OutlineIndex around the TextIndex pixels: each ring takes the pixels
// next to the ring before (the text for the first, diagonals included) that are neither
// text nor outline yet. On a glyph without outline pixels this is every pixel within
// max(|dx|, |dy|) <= Width of the text. Time near the bitmap's area.
void OutlineGlyph(TBitmap& Bitmap, uint8_t OutlineIndex, uint8_t TextIndex, int Width);

// Removes the all-Back columns at both sides and centres the rest in at least MinW
// columns; returns the new width.
int CutColumns(TBitmap& Bitmap, int MinW, uint8_t Back);

// The number of all-Back columns at the right edge.
int RightBackColumns(const TBitmap& Bitmap, uint8_t Back);

}  // namespace gsw
