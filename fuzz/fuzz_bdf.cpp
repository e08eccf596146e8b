// The BDF reader from arbitrary text: it must end normally or with EGswError, leave the
// font as it was on failure, and what it read must come back unchanged through the writer.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "bdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  gsw::TMtkFont Font;
  try {
    gsw::LoadBdfFromText(Font, Text);
  } catch (const gsw::EGswError&) {
    if (Font.Count() != 0) std::abort();
    return 0;
  }
  // Keep each run quick: the round trip of a huge font adds nothing.
  int64_t Pixels = 0;
  for (int I = 0; I < Font.Count(); ++I) Pixels += int64_t(Font.GetGlyph(I)->Width()) * Font.Height;
  if (Pixels > (int64_t(1) << 20) || Font.Count() > 4096) return 0;
  if (Font.Count() == 0) return 0;

  std::ostringstream Out;
  gsw::SaveBdfToStream(Font, Out, "fuzz");
  gsw::TMtkFont Back;
  gsw::LoadBdfFromText(Back, Out.str());
  if (Back.Count() != Font.Count() || Back.Height != Font.Height || Back.BitsPerPixel != Font.BitsPerPixel ||
      Back.VariableWidth != Font.VariableWidth)
    std::abort();
  for (int I = 0; I < Font.Count(); ++I)
    if (!Back.GetGlyph(I)->SamePixels(*Font.GetGlyph(I)) || Back.GetPadValue(I) != Font.GetPadValue(I)) std::abort();
  return 0;
}
