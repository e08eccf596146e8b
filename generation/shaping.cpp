/*
 * Turns one UTF-16 code unit into a shaped glyph in the run's reusable work bitmap. RenderGlyph
 * measures through the rasteriser, sizes and clears the bitmap with the background index, draws
 * the character, applies the top and bottom cuts and grows the outline. It then settles the width:
 * digit width, extra-narrow trimming, space width, right margin, multiples of 4 and blank
 * unsupported characters. The column helpers turn rows into 64-bit masks, one bit per column, that
 * CutColumns and RightBackColumns scan for the content's edges. MakeRenderContext comes first, and
 * a cut that RenderGlyph lowers stays lowered in the context for the glyphs after it.
 */
#include "shaping.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fontgenerator.h"
#include "gswerror.h"
#include "mtkfont.h"
#include "rasteriser.h"

namespace gsw {

namespace {

// The outline colour, and the text index OutlineGlyph grows from; RenderGlyph draws 4-colour text
// with 3, so only that type gets an outline.
constexpr uint8_t OutlineIndex = 2;
constexpr uint8_t OutlineTextIndex = 3;  // in the 2-colour type no pixel has it

// Glyph sizes are 16-bit.
uint16_t ToWord(long long Value) {
  // Example: an extent 65530 wide with outline 3 gives 65536 and throws rather than wrapping to 0.
  if (Value < 0 || Value > 0xFFFF) throw EGswError("Range check error");
  return static_cast<uint16_t>(Value);
}

uint16_t MaxWord(uint16_t A, uint16_t B) { return A > B ? A : B; }

// Bit b set where P[b] == Value, for Count <= 64 bytes; Readable bytes from P may be read
// (the rest of the bitmap), so short rows take whole 16-byte steps too.
uint64_t EqualMask(const uint8_t* P, int Count, size_t Readable, uint8_t Value) {
  uint64_t Mask = 0;
  int B = 0;
#if defined(__SSE2__)
  const __m128i V = _mm_set1_epi8(static_cast<char>(Value));
  // A 16-byte load happens only while 16 bytes remain in the pixel buffer, so it never reads past
  // it; the scalar loop below finishes whatever is left.
  for (; B < Count && Readable >= static_cast<size_t>(B) + 16; B += 16) {
    const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + B));
    uint32_t Bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(X, V)));
    // Bits past Count are dropped: with Count 20 the second step, at B 16, keeps only bits 16 to
    // 19.
    if (Count - B < 16) Bits &= (1u << (Count - B)) - 1;
    Mask |= static_cast<uint64_t>(Bits) << B;
  }
#else
  (void)Readable;
#endif
  for (; B < Count; ++B) Mask |= static_cast<uint64_t>(P[B] == Value) << B;
  return Mask;
}

// Bit x of word x / 64 set where column x holds a pixel other than Back in some row.
const std::vector<uint64_t>& ColumnsNotBack(const TBitmap& Bitmap, uint8_t Back) {
  const int W = Bitmap.Width();
  const size_t Words = (static_cast<size_t>(W) + 63) / 64;
  // One buffer per thread, reused on each call; the returned reference holds only until the next
  // call on the same thread, and both callers consume it at once.
  thread_local std::vector<uint64_t> Columns;
  Columns.assign(Words, 0);
  // An empty bitmap leaves every word zero, which ContentColumns reads as no content.
  if (W == 0 || Bitmap.Height() == 0) return Columns;
  // EqualMask may read up to the end of the whole pixel buffer, not just to the end of the row, so
  // short rows still take 16-byte steps.
  const uint8_t* End = Bitmap.Pixels().data() + Bitmap.Pixels().size();
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    const uint8_t* Row = Bitmap.ScanLine(Y);
    for (size_t I = 0; I < Words; ++I) {
      const uint8_t* P = Row + I * 64;
      const int Count = std::min(64, W - static_cast<int>(I * 64));
      // Columns past the width are masked off, since the negated mask sets them: with W 70 the
      // second word keeps 6 bits, 0x3F.
      const uint64_t Valid = Count == 64 ? ~uint64_t{0} : (uint64_t{1} << Count) - 1;
      Columns[I] |= ~EqualMask(P, Count, static_cast<size_t>(End - P), Back) & Valid;
    }
  }
  return Columns;
}

// The first and last set column of ColumnsNotBack; W and -1 when there is none.
void ContentColumns(const std::vector<uint64_t>& Columns, int W, int& Left, int& Right) {
  Left = W;
  Right = -1;
  for (size_t I = 0; I < Columns.size(); ++I)
    if (Columns[I]) {
      // The lowest set bit is the leftmost column: Columns[1] == 0b100 gives Left 66. The highest
      // set bit, found below with clzll, is the rightmost.
      Left = static_cast<int>(I * 64) + __builtin_ctzll(Columns[I]);
      break;
    }
  for (size_t I = Columns.size(); I-- > 0;)
    if (Columns[I]) {
      Right = static_cast<int>(I * 64) + 63 - __builtin_clzll(Columns[I]);
      break;
    }
}

}  // namespace

TBitmap NewGlyphBitmap(int Width, int Height, TFontType FontType) {
  if (FontType == TFontType::Color4) return TBitmap(Width, Height, TMtkFont::CreatePalette4(), 3);
  return TBitmap(Width, Height, TMtkFont::CreatePalette2(), 1);
}

void OutlineGlyph(TBitmap& Bitmap, uint8_t OutlineIdx, uint8_t TextIndex, int Width) {
  if (Width <= 0) return;
  const int W = Bitmap.Width();
  const int H = Bitmap.Height();
  if (W == 0 || H == 0) return;

  // Ring by ring, 64 pixels at a time: ring k holds the pixels next to ring k - 1 (ring 0
  // is the text) that are neither text nor outline yet. A ring that adds nothing ends
  // the growth, so the cost stays near the bitmap's area for any width.
  const size_t Words = (static_cast<size_t>(W) + 63) / 64;
  const size_t Cells = Words * static_cast<size_t>(H);
  // Per thread: Front is the ring grown last (the text at first), Next the ring being grown,
  // Blocked every text and outline pixel, Column the current row ORed with its neighbours.
  thread_local std::vector<uint64_t> Front, Next, Blocked, Column;
  Front.assign(Cells, 0);
  Next.assign(Cells, 0);
  Blocked.assign(Cells, 0);
  Column.assign(Words, 0);
  // The real columns of the last word: with W 100 it keeps 36 bits.
  const uint64_t LastMask = W % 64 == 0 ? ~uint64_t{0} : (uint64_t{1} << (W % 64)) - 1;

  const uint8_t* End = Bitmap.Pixels().data() + Bitmap.Pixels().size();
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* Row = Bitmap.ScanLine(Y);
    uint64_t* F = &Front[static_cast<size_t>(Y) * Words];
    uint64_t* Bl = &Blocked[static_cast<size_t>(Y) * Words];
    for (size_t I = 0; I < Words; ++I) {
      const uint8_t* P = Row + I * 64;
      const int Count = std::min(64, W - static_cast<int>(I * 64));
      const size_t Readable = static_cast<size_t>(End - P);
      const uint64_t T = EqualMask(P, Count, Readable, TextIndex);
      F[I] = T;
      // Outline pixels already present block growth but do not grow themselves; only the text
      // seeds the first ring.
      Bl[I] = T | EqualMask(P, Count, Readable, OutlineIdx);
    }
  }

  for (int Ring = 0; Ring < Width; ++Ring) {
    bool Grew = false;
    for (int Y = 0; Y < H; ++Y) {
      const size_t At = static_cast<size_t>(Y) * Words;
      for (size_t I = 0; I < Words; ++I) {
        uint64_t V = Front[At + I];
        // Vertical spread: a pixel reaches the rows directly above and below.
        if (Y > 0) V |= Front[At - Words + I];
        if (Y + 1 < H) V |= Front[At + Words + I];
        Column[I] = V;
      }
      uint8_t* Row = nullptr;
      for (size_t I = 0; I < Words; ++I) {
        const uint64_t V = Column[I];
        // Horizontal spread by one column, bit b being column 64 * I + b; the next two lines carry
        // across word edges, such as from column 63 to 64.
        uint64_t D = V | (V << 1) | (V >> 1);
        if (I > 0) D |= Column[I - 1] >> 63;
        if (I + 1 < Words) D |= Column[I + 1] << 63;
        if (I + 1 == Words) D &= LastMask;
        // The new ring leaves out whatever is text or outline already, so no pixel is written
        // twice.
        uint64_t N = D & ~Blocked[At + I];
        // Next is written for every cell, zero included, so the swap below never carries a stale
        // ring.
        Next[At + I] = N;
        if (N == 0) continue;
        Blocked[At + I] |= N;
        Grew = true;
        // The row is fetched only when it gains a pixel.
        if (!Row) Row = Bitmap.ScanLine(Y);
        while (N) {
          Row[I * 64 + static_cast<size_t>(__builtin_ctzll(N))] = OutlineIdx;
          // Clears the lowest set bit, so each new pixel is written once.
          N &= N - 1;
        }
      }
    }
    // A ring that added nothing means the growth is complete, so the remaining rings are skipped.
    if (!Grew) break;
    Front.swap(Next);
  }
}

int CutColumns(TBitmap& Bitmap, int MinW, uint8_t Back) {
  const int W = Bitmap.Width();
  const int H = Bitmap.Height();
  int Left = W;
  int Right = -1;
  ContentColumns(ColumnsNotBack(Bitmap, Back), W, Left, Right);
  // Left W and Right -1 on a bitmap without content give Content 0.
  const int Content = std::max(0, Right - Left + 1);
  int LeftPad = 0;
  int RightPad = 0;
  int NewWidth = Content;
  if (Content < MinW) {
    // Centred with the odd column on the right: Content 5 in MinW 10 gives LeftPad 2 and RightPad
    // 3.
    LeftPad = (MinW - Content) / 2;
    RightPad = MinW - Content - LeftPad;
    NewWidth = MinW;
  }
  if (NewWidth == W) return NewWidth;
  // Widened before the rows move so that LeftPad + Content + RightPad bytes fit in every row;
  // narrowing waits until after the move.
  if (W < NewWidth) Bitmap.SetWidth(NewWidth, Back);
  for (int Y = 0; Y < H; ++Y) {
    uint8_t* Row = Bitmap.ScanLine(Y);
    // memmove, because source and destination overlap within the row.
    if (Content > 0) std::memmove(Row + LeftPad, Row + Left, static_cast<size_t>(Content));
    std::memset(Row, Back, static_cast<size_t>(LeftPad));
    std::memset(Row + LeftPad + Content, Back, static_cast<size_t>(RightPad));
  }
  if (Bitmap.Width() > NewWidth) Bitmap.SetWidth(NewWidth, Back);
  return NewWidth;
}

int RightBackColumns(const TBitmap& Bitmap, uint8_t Back) {
  const int W = Bitmap.Width();
  int LeftMost = W;
  int RightMost = -1;
  ContentColumns(ColumnsNotBack(Bitmap, Back), W, LeftMost, RightMost);
  // A bitmap without content gives W, RightMost being -1; with W 10 and the last content column 7
  // the result is 2.
  return W - 1 - RightMost;
}

TRenderContext MakeRenderContext(IRasteriser& Rasteriser, const TGenerationOptions& Options,
                                 const std::vector<uint16_t>& CharToUnicode) {
  // The context points at Rasteriser, Options and CharToUnicode, which must outlive it; the work
  // bitmap starts 1 by 1 and is resized for each glyph.
  TRenderContext C;
  C.Rasteriser = &Rasteriser;
  C.Options = &Options;
  C.CharToUnicode = &CharToUnicode;
  C.WorkBitmap = NewGlyphBitmap(1, 1, Options.FontType);
  C.OutlineWidth = std::max(0, Options.Outline);
  C.MinWidth = Options.MinWidth;
  C.SpaceWidth = Options.SpaceWidth;
  C.RightMargin = Options.RightMargin;
  // A cut whose switch is off is 0.
  C.TopCut = Options.TopCutOn ? Options.TopCut : 0;
  C.BottomCut = Options.BottomCutOn ? Options.BottomCut : 0;
  return C;
}

void RenderGlyph(TRenderContext& C, bool IsDigit) {
  const TGenerationOptions& O = *C.Options;
  const bool Color4 = O.FontType == TFontType::Color4;
  TBitmap& B = C.WorkBitmap;
  const int Outline = C.OutlineWidth;

  // 1. Measure.
  const TTextExtent Extent = C.Rasteriser->TextExtent(C.Text);
  // The outline adds its width on both sides: an extent 9 wide with outline 2 gives 13.
  C.GlyphWidth = ToWord(static_cast<long long>(Extent.Width) + 2LL * Outline);
  C.GlyphHeight = ToWord(static_cast<long long>(Extent.Height) + 2LL * Outline);

  // 2.-3. Background and size.
  if (Color4)
    C.BackIndex = (C.CharCode == 0xA0 && O.BackColor2) ? 0 : 1;
  else
    C.BackIndex = 0;
  // In the 4-colour type the glyph with character code 0xA0 takes background 0 when BackColor2 is
  // set and every other glyph takes 1; the 2-colour type always uses 0.
  const auto Back = static_cast<uint8_t>(C.BackIndex);
  B.SetSize(C.GlyphWidth, C.GlyphHeight, Back);
  // Fill clears whatever the previous glyph left in the bitmap.
  B.Fill(Back);

  // 4.-5. The top cut draws the character higher.
  if (B.Height() < C.TopCut) C.TopCut = B.Height();
  // Drawn TopCut rows higher, in the 4-colour type with the text index OutlineGlyph grows from; a
  // TopCut above the cell height was lowered to it just before, for this glyph and later ones.
  C.Rasteriser->DrawChar(B, Outline, Outline - C.TopCut, C.Text, Color4 ? 3 : 1);

  // 6.-8. Cuts.
  if (C.TopCut > 0) B.SetHeight(B.Height() - C.TopCut, Back);
  // The bottom cut takes at most what remains: height 20 with TopCut 3 leaves 17, so a BottomCut
  // of 25 becomes 17 and the glyph ends up 0 rows high.
  if (B.Height() < C.BottomCut) C.BottomCut = B.Height();
  if (C.BottomCut > 0) B.SetHeight(B.Height() - C.BottomCut, Back);
  C.GlyphHeight = static_cast<uint16_t>(B.Height());

  // 9. Outline.
  OutlineGlyph(B, OutlineIndex, OutlineTextIndex, Outline);

  // 10. Width cutting.
  const bool SameDigit = IsDigit && O.SameWidthNumbers;
  // Same-width digits are centred in at least DigitWidth columns (and MinWidth when extra narrow);
  // content wider than that keeps its width.
  if (SameDigit) {
    const uint16_t M = O.ExtraNarrow ? MaxWord(ToWord(C.MinWidth), C.DigitWidth) : C.DigitWidth;
    C.GlyphWidth = ToWord(CutColumns(B, M, Back));
  } else if (O.ExtraNarrow) {
    C.GlyphWidth = ToWord(CutColumns(B, ToWord(C.MinWidth), Back));
  }

  // 11. Space width, 4-colour type only.
  if (Color4) {
    // Indexed by the 16-bit character code, hence the 65536-entry table.
    const uint16_t U = (*C.CharToUnicode)[static_cast<size_t>(C.CharCode) & 0xFFFF];
    if ((U == 0x20 || U == 0xA0) && C.GlyphWidth < C.SpaceWidth) {
      C.GlyphWidth = ToWord(C.SpaceWidth);
      B.SetWidth(C.GlyphWidth, Back);
    }
  }

  // 12. Right margin.
  if (O.RightMarginOn) {
    // Adds columns until RightMargin background columns end the glyph: width 10 with 1 such column
    // and margin 3 becomes 12; same-width digits go back to their digit width instead.
    const int N = RightBackColumns(B, Back);
    if (N < C.RightMargin) {
      C.GlyphWidth = ToWord(static_cast<long long>(C.GlyphWidth) + C.RightMargin - N);
      if (SameDigit) C.GlyphWidth = MaxWord(ToWord(C.MinWidth), C.DigitWidth);
      B.SetWidth(C.GlyphWidth, Back);
    }
  }

  // 13. Widths in multiples of 4.
  if (O.Width4 && C.GlyphWidth % 4 != 0)
    C.GlyphWidth = ToWord(CutColumns(B, C.GlyphWidth - C.GlyphWidth % 4 + 4, Back));

  // 14. Characters the face lacks are blank.
  if (!O.DispInvalidUnicodeChars && !C.CharSupported) {
    // Emptied first, so the 2-colour glyph regrows to MinWidth columns of background only; the
    // 4-colour glyph stays 0 wide.
    B.SetWidth(0, Back);
    if (!Color4) B.SetWidth(ToWord(C.MinWidth), Back);
  }
}

}  // namespace gsw
