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
  if (Width == FWidth) {
    // Same stride: rows stay where they are.
    FPixels.resize(static_cast<size_t>(Width) * static_cast<size_t>(Height), Fill);
    FHeight = Height;
    return;
  }
  std::vector<uint8_t> NewPixels(static_cast<size_t>(Width) * static_cast<size_t>(Height), Fill);
  const int KeepW = std::min(Width, FWidth);
  const int KeepH = std::min(Height, FHeight);
  for (int Row = 0; Row < KeepH; ++Row)
    if (KeepW > 0)
      std::memcpy(NewPixels.data() + static_cast<size_t>(Row) * static_cast<size_t>(Width), ScanLine(Row),
                  static_cast<size_t>(KeepW));
  FPixels = std::move(NewPixels);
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
