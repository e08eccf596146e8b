// The strip import from arbitrary bytes: decoding must refuse or succeed without reading
// outside the input, and an 8-bit image must survive our own encoder unchanged.

#include <cstdint>
#include <cstdlib>

#include "bmpcodec.h"
#include "strip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  gsw::TMtkFont Font;
  try {
    gsw::LoadStripFromMemory(Font, Data, Size);
  } catch (const gsw::EGswError&) {
    if (Font.Count() != 0) std::abort();  // a refused strip leaves no glyphs
    return 0;
  }
  const gsw::TBmpImage Image = gsw::DecodeBmp(Data, Size);
  if (Image.BitsPerPixel != 8) std::abort();  // only 8-bit strips import
  const std::vector<uint8_t> Again = gsw::EncodeBmp(Image.Bitmap);
  const gsw::TBmpImage Back = gsw::DecodeBmp(Again.data(), Again.size());
  if (!Back.Bitmap.SamePixels(Image.Bitmap) || *Back.Bitmap.Palette() != *Image.Bitmap.Palette()) std::abort();
  return 0;
}
