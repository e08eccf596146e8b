#include "tbitmap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gswerror.h"

namespace gsw {

namespace {
void CheckSize(int Width, int Height) {
  if (Width < 0 || Height < 0)
    throw EGswError("A bitmap cannot be " + std::to_string(Width) + " x " + std::to_string(Height) + " pixels.");
}
}  // namespace

TBitmap::TBitmap(int Width, int Height, TPaletteRef Palette, uint8_t Fill)
    : FWidth(Width), FHeight(Height), FPalette(std::move(Palette)) {
  CheckSize(Width, Height);
  FPixels.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), Fill);
}

void TBitmap::SetSize(int Width, int Height, uint8_t Fill) {
  CheckSize(Width, Height);
  if (Width == FWidth && Height == FHeight) return;
  // The rows move inside the storage already there: a bitmap that changes its size for
  // every glyph (the generation run's work bitmap) allocates nothing once it has grown.
  const size_t NewW = static_cast<size_t>(Width);
  const size_t OldW = static_cast<size_t>(FWidth);
  const size_t KeepH = static_cast<size_t>(std::min(Height, FHeight));
  const size_t NewSize = NewW * static_cast<size_t>(Height);
  if (NewW <= OldW) {
    // Narrower (or as wide): each row moves to a lower address, first row first.
    if (NewW > 0 && NewW < OldW)
      for (size_t Row = 1; Row < KeepH; ++Row) std::memmove(FPixels.data() + Row * NewW, FPixels.data() + Row * OldW, NewW);
    FPixels.resize(NewSize);
  } else {
    // Wider: each row moves to a higher address, last row first, its new columns filled.
    FPixels.resize(std::max(NewSize, FPixels.size()));
    for (size_t Row = KeepH; Row-- > 0;) {
      if (OldW > 0) std::memmove(FPixels.data() + Row * NewW, FPixels.data() + Row * OldW, OldW);
      std::memset(FPixels.data() + Row * NewW + OldW, Fill, NewW - OldW);
    }
    FPixels.resize(NewSize);
  }
  // The rows below the kept ones are new.
  std::fill(FPixels.begin() + static_cast<std::ptrdiff_t>(KeepH * NewW), FPixels.end(), Fill);
  FWidth = Width;
  FHeight = Height;
}

void TBitmap::Fill(uint8_t Value) { std::fill(FPixels.begin(), FPixels.end(), Value); }

void TBitmap::FillRect(int Left, int Top, int Right, int Bottom, uint8_t Value) {
  Left = std::max(Left, 0);
  Top = std::max(Top, 0);
  Right = std::min(Right, FWidth);
  Bottom = std::min(Bottom, FHeight);
  if (Left >= Right) return;
  for (int Row = Top; Row < Bottom; ++Row)
    std::memset(ScanLine(Row) + Left, Value, static_cast<size_t>(Right - Left));
}

void TBitmap::Draw(const TBitmap& Source, int X, int Y) {
  const int SrcX = std::max(0, -X);
  const int SrcY = std::max(0, -Y);
  const int DstX = std::max(0, X);
  const int DstY = std::max(0, Y);
  const int W = std::min(Source.FWidth - SrcX, FWidth - DstX);
  const int H = std::min(Source.FHeight - SrcY, FHeight - DstY);
  if (W <= 0 || H <= 0) return;
  for (int Row = 0; Row < H; ++Row)
    std::memcpy(ScanLine(DstY + Row) + DstX, Source.ScanLine(SrcY + Row) + SrcX, static_cast<size_t>(W));
}

}  // namespace gsw
