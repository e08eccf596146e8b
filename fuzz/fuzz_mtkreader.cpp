// Feeds arbitrary bytes to the Mediatek reader. Every font it accepts and the writer
// takes must come back unchanged from a write and a second read.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fileforms.h"
#include "mtkfileinfo.h"
#include "mtkfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace gsw;
  // Every header goes to the reader, those that announce gigabytes too: the reader
  // bounds what it builds itself.
  (void)ReadMtkFileInfo(Data, Size);

  // Through the form, as every program reads a font file.
  TMtkFont Font;
  std::istringstream In(std::string(reinterpret_cast<const char*>(Data), Size));
  try {
    MediatekForm().Read(Font, In, "fuzz.mtf");
  } catch (const EGswError&) {
    if (Font.Count() != 0) __builtin_trap();  // a rejected file leaves no glyphs
    return 0;
  }
  if (Font.Count() == 0) return 0;

  try {
    Font.CheckWritable();
  } catch (const EGswError&) {
    return 0;  // widths 253 to 255 read but are not written
  }
  // Keep each run quick: the round trip of a huge font adds nothing.
  uint64_t Pixels = 0;
  for (int I = 0; I < Font.Count(); ++I) Pixels += uint64_t(Font.GetGlyph(I)->Width()) * Font.Height;
  if (Pixels > (uint64_t{1} << 24)) return 0;
  std::ostringstream Out;
  Font.SaveToStream(Out, CreatorTag, {});
  const std::string Bytes = Out.str();
  TMtkFont Back;
  try {
    Back.LoadFromBuffer(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
  } catch (const EGswError&) {
    __builtin_trap();
  }
  if (Back.Count() != Font.Count() || Back.Height != Font.Height || Back.BitsPerPixel != Font.BitsPerPixel ||
      Back.VariableWidth != Font.VariableWidth)
    __builtin_trap();
  for (int I = 0; I < Font.Count(); ++I) {
    if (!Back.GetGlyph(I)->SamePixels(*Font.GetGlyph(I))) __builtin_trap();
    const bool HasPadding = Font.BitsPerPixel == 2 && Font.GetGlyph(I)->Width() % 4 != 0;
    if (HasPadding && Back.GetPadValue(I) != Font.GetPadValue(I)) __builtin_trap();
  }
  return 0;
}
