#pragma once
// An 8-bit indexed bitmap: one byte per pixel holding a palette index.
// Width and height may each be 0 independently (a glyph of width 0 keeps its height).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace gsw {

struct TPaletteEntry {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Flags = 0;
  bool operator==(const TPaletteEntry&) const = default;
};

using TPalette = std::array<TPaletteEntry, 256>;
// Palettes are immutable and shared: 65535 glyphs need not carry 65535 copies.
using TPaletteRef = std::shared_ptr<const TPalette>;

class TBitmap {
 public:
  TBitmap() = default;
  // A new bitmap of the given size, every pixel set to Fill.
  TBitmap(int Width, int Height, TPaletteRef Palette = nullptr, uint8_t Fill = 0);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }

  // Resizes keeping the top-left pixels; new pixels get Fill.
  void SetSize(int Width, int Height, uint8_t Fill = 0);
  void SetWidth(int Width, uint8_t Fill = 0) { SetSize(Width, FHeight, Fill); }
  void SetHeight(int Height, uint8_t Fill = 0) { SetSize(FWidth, Height, Fill); }

  // Row access; Row must lie in 0..Height-1. Rows are Width bytes, not padded.
  uint8_t* ScanLine(int Row) { return FPixels.data() + static_cast<size_t>(Row) * static_cast<size_t>(FWidth); }
  const uint8_t* ScanLine(int Row) const {
    return FPixels.data() + static_cast<size_t>(Row) * static_cast<size_t>(FWidth);
  }
  uint8_t Pixel(int X, int Y) const { return ScanLine(Y)[X]; }
  void SetPixel(int X, int Y, uint8_t Value) { ScanLine(Y)[X] = Value; }

  void Fill(uint8_t Value);
  // Fills [Left, Right) x [Top, Bottom), clipped to the bitmap.
  void FillRect(int Left, int Top, int Right, int Bottom, uint8_t Value);
  // Copies Source's indexes with its top-left at (X, Y), clipped to this bitmap.
  void Draw(const TBitmap& Source, int X, int Y);

  const TPaletteRef& Palette() const { return FPalette; }
  void SetPalette(TPaletteRef Palette) { FPalette = std::move(Palette); }

  const std::vector<uint8_t>& Pixels() const { return FPixels; }
  std::vector<uint8_t>& Pixels() { return FPixels; }

  // Same size and pixels; palettes are not compared.
  bool SamePixels(const TBitmap& Other) const {
    return FWidth == Other.FWidth && FHeight == Other.FHeight && FPixels == Other.FPixels;
  }

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FPixels;
  TPaletteRef FPalette;
};

}  // namespace gsw
