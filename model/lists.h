#pragma once
// Growable lists with an explicit growth step, as the font and the window use them.

#include <cstdint>
#include <memory>
#include <vector>

#include "tbitmap.h"

namespace gsw {

// Glyph bitmaps with one pad value each. The list owns every bitmap in it.
class TBitmapList {
 public:
  explicit TBitmapList(int Delta) : FDelta(Delta) {}

  // Takes Bitmap over; returns its index.
  int Add(std::unique_ptr<TBitmap> Bitmap, uint8_t PadValue);
  // Stores a copy of Bitmap; the caller keeps its own.
  int Add(const TBitmap& Bitmap, uint8_t PadValue);
  // Frees every bitmap; capacity and growth step stay.
  void Clear();

  int Count() const { return FCount; }
  int Capacity() const { return static_cast<int>(FItems.size()); }
  int Delta() const { return FDelta; }

  // Index must lie in 0..Count-1.
  TBitmap& Item(int Index) { return *FItems[static_cast<size_t>(Index)]; }
  const TBitmap& Item(int Index) const { return *FItems[static_cast<size_t>(Index)]; }
  uint8_t PadValue(int Index) const { return FPadValues[static_cast<size_t>(Index)]; }
  void SetPadValue(int Index, uint8_t Value) { FPadValues[static_cast<size_t>(Index)] = Value; }

 private:
  void Grow();

  std::vector<std::unique_ptr<TBitmap>> FItems;
  std::vector<uint8_t> FPadValues;
  int FCount = 0;
  int FDelta;
};

class TIntegerList {
 public:
  explicit TIntegerList(int Delta) : FDelta(Delta) {}

  int Add(int32_t Value);
  void Clear() { FCount = 0; }

  int Count() const { return FCount; }
  int Capacity() const { return static_cast<int>(FItems.size()); }
  int Delta() const { return FDelta; }
  int32_t operator[](int Index) const { return FItems[static_cast<size_t>(Index)]; }

 private:
  std::vector<int32_t> FItems;
  int FCount = 0;
  int FDelta;
};

}  // namespace gsw
