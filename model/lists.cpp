/*
 * Both lists grow their vectors by a fixed step and count the used slots in FCount, so capacity
 * never shrinks.
 */
#include "lists.h"

#include <algorithm>

namespace gsw {

void TBitmapList::Grow() {
  // A step of 0 or less still grows by one slot.
  const size_t NewCapacity = FItems.size() + static_cast<size_t>(std::max(FDelta, 1));
  FItems.resize(NewCapacity);
  FPadValues.resize(NewCapacity, 0);
}

int TBitmapList::Add(std::unique_ptr<TBitmap> Bitmap, uint8_t PadValue) {
  if (FCount == Capacity()) Grow();
  // A null bitmap is stored as an empty one, so Item never dereferences null.
  FItems[static_cast<size_t>(FCount)] = Bitmap ? std::move(Bitmap) : std::make_unique<TBitmap>();
  FPadValues[static_cast<size_t>(FCount)] = PadValue;
  return FCount++;
}

int TBitmapList::Add(const TBitmap& Bitmap, uint8_t PadValue) {
  return Add(std::make_unique<TBitmap>(Bitmap), PadValue);
}

void TBitmapList::Clear() {
  for (auto& Item : FItems) Item.reset();
  std::fill(FPadValues.begin(), FPadValues.end(), 0);
  FCount = 0;
}

int TIntegerList::Add(int32_t Value) {
  if (FCount == Capacity()) FItems.resize(FItems.size() + static_cast<size_t>(std::max(FDelta, 1)));
  FItems[static_cast<size_t>(FCount)] = Value;
  return FCount++;
}

}  // namespace gsw
