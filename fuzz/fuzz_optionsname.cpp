// The file-name parser over arbitrary names with a fixed face list. An input starting
// with 0x01 instead describes options; their description, used as a file name, must
// import back to the same settings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "creationrules.h"
#include "optionsimport.h"
#include "optionsrecord.h"

namespace {

// The faces share words in different orders, and one name holds bytes above 0x7F.
const std::vector<std::string> Faces = {"DejaVu Sans", "Kestrel Sans", "Liberation Mono", "Mono Kestrel",
                                        "D\xC3\xA9j\xC3\xA0 Vu"};

void RoundTrip(const uint8_t* Data, size_t Size) {
  using namespace gsw;
  // Reading past the end gives 0, so every input fills all the settings: a 3-byte input leaves
  // bytes 3 to 10 all at 0.
  auto Byte = [&](size_t I) -> int { return I < Size ? Data[I] : 0; };
  TGenerationOptions Options;
  Options.Font.FaceName = Faces[static_cast<size_t>(Byte(0)) % Faces.size()];
  // The byte wraps into [Min, Max]: byte 0 gives Min, and byte Max - Min + 1 gives Min again.
  Options.Font.Size = FontSizeRange.Min + Byte(1) % (FontSizeRange.Max - FontSizeRange.Min + 1);
  Options.Font.Bold = Byte(2) & 1;
  Options.Font.Italic = Byte(2) & 2;
  Options.Font.Underline = Byte(2) & 4;
  Options.Font.StrikeOut = Byte(2) & 8;
  Options.ExtraNarrow = Byte(3) & 1;
  Options.BackColor2 = Byte(3) & 2;
  Options.SameWidthNumbers = Byte(3) & 4;
  Options.TopCutOn = Byte(3) & 8;
  Options.BottomCutOn = Byte(3) & 16;
  Options.RightMarginOn = Byte(3) & 32;
  Options.Width4 = Byte(3) & 64;
  Options.DispInvalidUnicodeChars = Byte(3) & 128;
  // Each value stays within 0 to its range's Max: with a Max of 3, byte 10 gives 2.
  Options.Outline = Byte(4) % (OutlineRange.Max + 1);
  Options.MinWidth = Byte(5) % (MinWidthRange.Max + 1);
  Options.SpaceWidth = Byte(6) % (SpaceWidthRange.Max + 1);
  Options.RightMargin = Byte(7) % (RightMarginRange.Max + 1);
  Options.TopCut = Byte(8) % (TopCutRange.Max + 1);
  Options.BottomCut = Byte(9) % (BottomCutRange.Max + 1);
  // Unlike the settings above, the height takes any byte from 0 to 255 unbounded.
  const int FontHeight = Byte(10);

  const std::string Name = BuildOptionsDescription(Options, FontHeight) + ".mtf";
  TGenerationOptions Again = Options;
  // Again starts as a copy, so a setting the name does not carry stays equal; a mismatch means one
  // the name does carry came back changed.
  ApplyImportedOptions(ImportOptionsFromName(Name, Faces), Again);
  if (!(Again == Options)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace gsw;
  // The marker byte is dropped, so the settings start with the byte after it.
  if (Size > 0 && Data[0] == 0x01) {
    RoundTrip(Data + 1, Size - 1);
    return 0;
  }
  const std::string Name(reinterpret_cast<const char*>(Data), Size);
  try {
    TGenerationOptions Options;
    const TImportedOptions Imported = ImportOptionsFromName(Name, Faces);
    ApplyImportedOptions(Imported, Options);
    // A face found in the name must be one of the faces passed in.
    if (Imported.HasFace && IndexOfText(Faces, Imported.Font.FaceName) < 0) __builtin_trap();
  } catch (const EOptionsImportError& E) {
    // Every import failure must record the file name as where the options came from.
    if (E.Partial.Source != TOptionsSource::FileName) __builtin_trap();
  }
  return 0;
}
