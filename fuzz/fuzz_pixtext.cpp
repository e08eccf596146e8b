// The Pixtext import from arbitrary text: it must end normally or with EGswError, and
// what it read must come back unchanged through the export.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mtkfont.h"
#include "textfile.h"

namespace {

void Load(gsw::TMtkFont& Font, std::vector<std::string>& Lines) {
  Font.LoadFromText(Lines, gsw::PixelChars[0], gsw::PixelChars[1], gsw::PixelChars[2], gsw::PixelChars[3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<std::string> Lines = gsw::SplitTextLines(std::string_view(reinterpret_cast<const char*>(Data), Size));
  gsw::TMtkFont Font;
  try {
    Load(Font, Lines);
  } catch (const gsw::EGswError&) {
    if (Font.Count() != 0) std::abort();  // a failed import leaves the font as it was
    return 0;
  }
  // Keep each run quick: the round trip of a huge glyph adds nothing.
  int64_t Pixels = 0;
  for (int I = 0; I < Font.Count(); ++I) Pixels += int64_t(Font.GetGlyph(I)->Width()) * Font.Height;
  if (Pixels > (int64_t(1) << 20)) return 0;

  std::vector<std::string> Text =
      Font.ExportText(gsw::PixelChars[0], gsw::PixelChars[1], gsw::PixelChars[2], gsw::PixelChars[3], 0);
  gsw::TMtkFont Back;
  Load(Back, Text);
  if (Back.Count() != Font.Count() || (Font.Count() > 0 && Back.Height != Font.Height)) std::abort();
  for (int I = 0; I < Font.Count(); ++I)
    if (!Back.GetGlyph(I)->SamePixels(*Font.GetGlyph(I))) std::abort();
  return 0;
}
