/*
 * Keeps the font's glyphs in a bitmap list created on first use with growth step 32. Hands out two
 * palettes built once and shared by reference. Also holds ApplyRecordedType, which chooses an
 * imported font's type from what its glyphs allow.
 */
#include "mtkfont.h"

#include "fonttype.h"

namespace gsw {

namespace {

constexpr TPaletteEntry Yellow{255, 255, 0, 0};
constexpr TPaletteEntry Magenta{255, 0, 255, 0};

TPalette MakePalette(std::initializer_list<TPaletteEntry> Named) {
  // Entries not named are yellow, and index 255, the separator, is magenta.
  TPalette Palette;
  Palette.fill(Yellow);
  size_t Index = 0;
  for (const auto& Entry : Named) Palette[Index++] = Entry;
  Palette[SeparatorIndex] = Magenta;
  return Palette;
}

const TPaletteRef& Palette2() {
  // Created once; each call returns the same palette object.
  static const TPaletteRef P = std::make_shared<const TPalette>(MakePalette({{128, 128, 128, 0}, {255, 255, 255, 0}}));
  return P;
}

const TPaletteRef& Palette4() {
  static const TPaletteRef P = std::make_shared<const TPalette>(
      MakePalette({{255, 0, 0, 0}, {128, 128, 128, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}}));
  return P;
}

uint32_t ColorOf(const TPalette& Palette, int Index) {
  // Index & 0xFF keeps any int within the 256 entries, so -1 reads entry 255. Grey 128,128,128
  // gives 128 + 128*256 + 128*65536 = 0x808080.
  const auto& E = Palette[static_cast<size_t>(Index & 0xFF)];
  return E.Red + E.Green * 256u + E.Blue * 65536u;
}

}  // namespace

void TMtkFont::AddGlyph(std::unique_ptr<TBitmap> Bitmap, uint8_t PadValue) {
  if (!Glyphs) Glyphs = std::make_unique<TBitmapList>(32);
  Glyphs->Add(std::move(Bitmap), PadValue);
}

void TMtkFont::AddGlyph(const TBitmap& Bitmap, uint8_t PadValue) {
  if (!Glyphs) Glyphs = std::make_unique<TBitmapList>(32);
  Glyphs->Add(Bitmap, PadValue);
}

void TMtkFont::Clear() {
  if (Glyphs)
    Glyphs->Clear();
  else
    Glyphs = std::make_unique<TBitmapList>(32);
  Compression = 0;
  Height = 0;
  BitsPerPixel = 0;
  VariableWidth = false;
}

const TBitmap* TMtkFont::GetGlyph(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return &Glyphs->Item(Index);
}

TBitmap* TMtkFont::GetGlyph(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  return &Glyphs->Item(Index);
}

uint8_t TMtkFont::GetPadValue(int Index) const {
  // Codes outside the font read as pad value 0.
  if (Index < 0 || Index >= Count()) return 0;
  return Glyphs->PadValue(Index);
}

TPaletteRef TMtkFont::CreatePalette2() { return Palette2(); }
TPaletteRef TMtkFont::CreatePalette4() { return Palette4(); }
uint32_t TMtkFont::Palette2Color(int Index) { return ColorOf(*Palette2(), Index); }
uint32_t TMtkFont::Palette4Color(int Index) { return ColorOf(*Palette4(), Index); }

void ApplyRecordedType(TMtkFont& Font, const TMtkFontType& Type) {
  const int BitsPerPixel = Type.BitsPerPixel;
  const bool VariableWidth = Type.VariableWidth;
  // Two bits with variable width is the default type the font already has; unknown bit depths also
  // leave the font as it is.
  if (BitsPerPixel == 2 && VariableWidth) return;
  if (BitsPerPixel != 1 && BitsPerPixel != 2) return;
  const bool TwoColour = BitsPerPixel == 1;
  Font.BitsPerPixel = static_cast<uint8_t>(BitsPerPixel);
  // A 2-colour font is set uncompressed and of one width; a 4-colour recorded type is compressed.
  Font.Compression = TwoColour ? 0 : 1;
  Font.VariableWidth = !TwoColour && VariableWidth;
  bool Fits = true;
  // CheckWritable tests the font as the recorded type; any refusal falls back to the default type
  // below.
  try {
    Font.CheckWritable();
  } catch (const EGswError&) {
    Fits = false;
  }
  // The writer stores any index but 0 as 1: a 2-colour font cannot keep 2 and 3.
  for (int I = 0; Fits && TwoColour && I < Font.Count(); ++I)
    for (uint8_t Pixel : Font.GetGlyph(I)->Pixels())
      if (Pixel > 1) {
        Fits = false;
        break;
      }
  if (!Fits) {
    Font.BitsPerPixel = 2;
    Font.Compression = 1;
    Font.VariableWidth = true;
    return;
  }
  if (!TwoColour) return;
  const TPaletteRef Palette = TMtkFont::CreatePalette2();
  for (int I = 0; I < Font.Count(); ++I) {
    Font.GetGlyph(I)->SetPalette(Palette);
    Font.Glyphs->SetPadValue(I, 0);
  }
}

}  // namespace gsw
