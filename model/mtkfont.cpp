#include "mtkfont.h"

namespace gsw {

namespace {

constexpr TPaletteEntry Yellow{255, 255, 0, 0};
constexpr TPaletteEntry Magenta{255, 0, 255, 0};

TPalette MakePalette(std::initializer_list<TPaletteEntry> Named) {
  TPalette Palette;
  Palette.fill(Yellow);
  size_t Index = 0;
  for (const auto& Entry : Named) Palette[Index++] = Entry;
  Palette[SeparatorIndex] = Magenta;
  return Palette;
}

const TPaletteRef& Palette2() {
  static const TPaletteRef P = std::make_shared<const TPalette>(MakePalette({{128, 128, 128, 0}, {255, 255, 255, 0}}));
  return P;
}

const TPaletteRef& Palette4() {
  static const TPaletteRef P = std::make_shared<const TPalette>(
      MakePalette({{255, 0, 0, 0}, {128, 128, 128, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}}));
  return P;
}

uint32_t ColorOf(const TPalette& Palette, int Index) {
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
  if (Index < 0 || Index >= Count()) return 0;
  return Glyphs->PadValue(Index);
}

TPaletteRef TMtkFont::CreatePalette2() { return Palette2(); }
TPaletteRef TMtkFont::CreatePalette4() { return Palette4(); }
uint32_t TMtkFont::Palette2Color(int Index) { return ColorOf(*Palette2(), Index); }
uint32_t TMtkFont::Palette4Color(int Index) { return ColorOf(*Palette4(), Index); }

}  // namespace gsw
