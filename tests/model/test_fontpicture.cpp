// The sample text without a window: characters to codes through a preset, the layout of
// glyphs and of empty frames, and the pixels.

#include <gtest/gtest.h>

#include "conversiontable.h"
#include "fontpicture.h"

using namespace gsw;

namespace {

// Glyph i is (2 + i % 3) wide, Height high, every pixel index (i % 4).
void MakeFont(TMtkFont& Font, int Count, int Height = 4) {
  Font.Clear();
  Font.BitsPerPixel = 2;
  Font.Compression = 1;
  Font.VariableWidth = true;
  Font.Height = static_cast<uint8_t>(Height);
  for (int I = 0; I < Count; ++I)
    Font.AddGlyph(TBitmap(2 + I % 3, Height, TMtkFont::CreatePalette4(), static_cast<uint8_t>(I % 4)), 1);
}

// The preset of the shipped table whose description holds Name.
std::vector<uint16_t> ShippedPreset(const std::string& Name) {
  TConversionTable Table;
  LoadConversionTable(Table, std::string(GSW_SOURCE_DIR) + "/resources/glyphsmithwerk.ini");
  for (size_t I = 0; I < Table.PresetDescriptions.size(); ++I)
    if (Table.PresetDescriptions[I].find(Name) != std::string::npos) {
      LoadPreset(Table, Table.PresetSections[static_cast<int>(I)]);
      return Table.CharToUnicode;
    }
  ADD_FAILURE() << "no preset " << Name;
  return {};
}

}  // namespace

TEST(FontPicture, DecodesUtf8) {
  struct TCase {
    std::string Text;
    std::u32string Chars;
  };
  const TCase Cases[] = {
      {"Ab", U"Ab"},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", U"Привет"},
      {"\xE2\x82\xAC", U"€"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xFF" "b", U"a\uFFFDb"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},          // overlong "/"
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xE2\x82", U"\uFFFD\uFFFD"},          // cut short
  };
  for (const TCase& C : Cases) EXPECT_EQ(DecodeUtf8(C.Text), C.Chars) << C.Text;
}

// "Привет" draws with the Cyrillic preset, "€" with Windows-1252 from code 0x80; Latin-1
// would find neither.
TEST(FontPicture, CharactersGoThroughThePreset) {
  TMtkFont Font;
  MakeFont(Font, 256);
  const TCodeMap Cyrillic(Font, ShippedPreset("Windows-1251"));
  std::vector<int> Codes;
  for (const char32_t C : std::u32string(U"Привет")) Codes.push_back(Cyrillic.CodeOf(C));
  EXPECT_EQ(Codes, (std::vector<int>{0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}));
  EXPECT_EQ(Cyrillic.CodeOf(U'A'), 0x41);
  EXPECT_EQ(Cyrillic.CodeOf(U'é'), -1);

  const TCodeMap Western(Font, ShippedPreset("Windows-1252"));
  EXPECT_EQ(Western.CodeOf(U'€'), 0x80);
  EXPECT_EQ(Western.CodeOf(U'é'), 0xE9);
  EXPECT_EQ(Western.CodeOf(U'П'), -1);
  EXPECT_EQ(Western.CodeOf(U'\U0001F600'), -1);
  EXPECT_EQ(Western.CodeOf(0), -1);

  // A code beyond the font's glyphs draws nothing.
  TMtkFont Short;
  MakeFont(Short, 0x80);
  EXPECT_EQ(TCodeMap(Short, ShippedPreset("Windows-1252")).CodeOf(U'€'), -1);
}

// Of several codes with one character, the first whose glyph is not empty, else the first.
TEST(FontPicture, TheFirstCodeThatShowsTheCharacter) {
  TMtkFont Font;
  MakeFont(Font, 6);
  Font.GetGlyph(1)->SetWidth(0);
  Font.GetGlyph(2)->SetWidth(0);
  std::vector<uint16_t> Table(65536, 0);
  Table[1] = Table[3] = Table[5] = 'x';  // 1 is empty: 3 shows it
  Table[2] = 'y';                        // only an empty glyph: still the font's code
  Table[4] = 'z';
  const TCodeMap Map(Font, Table);
  EXPECT_EQ(Map.CodeOf(U'x'), 3);
  EXPECT_EQ(Map.CodeOf(U'y'), 2);
  EXPECT_EQ(Map.CodeOf(U'z'), 4);
  EXPECT_EQ(Map.CodeOf(U'w'), -1);
}

// Glyphs side by side, frames for characters without code, wrapping where a glyph would
// reach the right edge, nothing from a line below the picture.
TEST(FontPicture, LayoutWrapsAndFramesMissingCharacters) {
  TMtkFont Font;
  MakeFont(Font, 4, 6);  // widths 2, 3, 4, 2
  std::vector<uint16_t> Table(65536, 0);
  Table[0] = 'a';
  Table[1] = 'b';
  Table[2] = 'c';
  const TCodeMap Map(Font, Table);
  EXPECT_EQ(MissingFrameWidth(6), 3);
  EXPECT_EQ(MissingFrameWidth(1), 3);
  EXPECT_EQ(MissingFrameWidth(16), 8);

  struct TCase {
    std::u32string Text;
    int MaxWidth, MaxHeight;
    std::vector<std::array<int, 3>> Items;  // code, x, y
    int Width, Height;
  };
  const TCase Cases[] = {
      {U"abc", 100, 100, {{0, 0, 0}, {1, 2, 0}, {2, 5, 0}}, 9, 6},
      {U"a?b", 100, 100, {{0, 0, 0}, {-1, 2, 0}, {1, 5, 0}}, 8, 6},
      {U"abc", 9, 100, {{0, 0, 0}, {1, 2, 0}, {2, 0, 6}}, 5, 12},  // c would end at the edge
      {U"abc", 9, 6, {{0, 0, 0}, {1, 2, 0}}, 5, 6},
      {U"", 9, 6, {}, 0, 0},
  };
  for (const TCase& C : Cases) {
    const TSampleLayout L = LayOutSampleText(Font, Map, C.Text, C.MaxWidth, C.MaxHeight);
    std::vector<std::array<int, 3>> Items;
    for (const TSampleItem& I : L.Items) Items.push_back({I.Code, I.X, I.Y});
    EXPECT_EQ(Items, C.Items) << C.MaxWidth;
    EXPECT_EQ(L.Width, C.Width);
    EXPECT_EQ(L.Height, C.Height);
  }
}

TEST(FontPicture, DrawsGlyphsAndVisibleEmptyFrames) {
  TMtkFont Font;
  MakeFont(Font, 2, 4);  // glyph 0: 2 wide, index 0 (red); glyph 1: 3 wide, index 1 (grey)
  std::vector<uint16_t> Table(65536, 0);
  Table[1] = 'b';
  const TCodeMap Map(Font, Table);
  const TSampleLayout L = LayOutSampleText(Font, Map, U"b\u20ACb", 100, 100);
  TRgbPicture Picture(L.Width + 1, 5, 0xFFFFFF);
  DrawSampleText(Picture, Font, L, *TMtkFont::CreatePalette4());
  const uint32_t Grey = 0x808080;
  const uint32_t Magenta = 0xFF00FF;
  EXPECT_EQ(FrameColour(), Magenta);
  std::vector<std::string> Rows;
  for (int Y = 0; Y < Picture.Height; ++Y) {
    std::string Row;
    for (int X = 0; X < Picture.Width; ++X) {
      const uint32_t P = Picture.Pixel(X, Y);
      Row += P == Grey ? 'g' : P == Magenta ? 'm' : P == 0xFFFFFF ? '.' : '?';
    }
    Rows.push_back(Row);
  }
  EXPECT_EQ(Rows, (std::vector<std::string>{"gggmmmggg.", "gggm.mggg.", "gggm.mggg.", "gggmmmggg.", ".........."}));
}

// The sheet: frames in a grid of 16 columns, each glyph in its frame, its code below.
TEST(FontPicture, SheetLaysOutEveryGlyphWithItsCode) {
  TMtkFont Font;
  MakeFont(Font, 18, 3);  // widths 2, 3, 4, 2, ...
  Font.GetGlyph(1)->SetWidth(0);
  const TGlyphSheet Sheet(Font);
  EXPECT_EQ(Sheet.Columns(), 16);
  const int Cell = TGlyphSheet::LabelWidth + TGlyphSheet::Gap;  // labels are wider than the glyphs
  const int CellHeight = 3 + 2 + TGlyphSheet::LabelGap + TGlyphSheet::DigitHeight + TGlyphSheet::Gap;
  EXPECT_EQ(Sheet.Width(), 2 * TGlyphSheet::Margin + 16 * Cell - TGlyphSheet::Gap);
  EXPECT_EQ(Sheet.Height(), 2 * TGlyphSheet::Margin + 2 * CellHeight - TGlyphSheet::Gap);
  EXPECT_EQ(Sheet.FrameLeft(17), TGlyphSheet::Margin + Cell);
  EXPECT_EQ(Sheet.FrameTop(17), TGlyphSheet::Margin + CellHeight);

  const TRgbPicture P = Sheet.Picture();
  const uint32_t Frame = FrameColour();
  const uint32_t Grey = SheetBackground();
  const uint32_t Black = SheetLabelColour();
  // Glyph 2 (4 wide, index 2: black) at its frame.
  const int L = Sheet.FrameLeft(2);
  const int T = Sheet.FrameTop(2);
  EXPECT_EQ(P.Pixel(L, T), Frame);
  EXPECT_EQ(P.Pixel(L + 5, T + 4), Frame);
  EXPECT_EQ(P.Pixel(L + 6, T + 2), Grey);
  EXPECT_EQ(P.Pixel(L + 1, T + 1), 0x000000u);
  EXPECT_EQ(P.Pixel(L + 4, T + 3), 0x000000u);
  // Glyph 1 of width 0: the frame's two columns touch.
  EXPECT_EQ(P.Pixel(Sheet.FrameLeft(1), Sheet.FrameTop(1) + 2), Frame);
  EXPECT_EQ(P.Pixel(Sheet.FrameLeft(1) + 1, Sheet.FrameTop(1) + 2), Frame);
  EXPECT_EQ(P.Pixel(Sheet.FrameLeft(1) + 2, Sheet.FrameTop(1) + 2), Grey);
  // Code 0x0011 below glyph 17: the last two digits are "1" (.#. / ##. / .#. / .#. / ###).
  std::vector<std::string> Label;
  const int LabelTop = Sheet.FrameTop(17) + 3 + 2 + TGlyphSheet::LabelGap;
  for (int Y = 0; Y < TGlyphSheet::DigitHeight; ++Y) {
    std::string Row;
    for (int X = 0; X < TGlyphSheet::LabelWidth; ++X) {
      const uint32_t C = P.Pixel(Sheet.FrameLeft(17) + X, LabelTop + Y);
      Row += C == Black ? '#' : C == Grey ? '.' : '?';
    }
    Label.push_back(Row);
  }
  EXPECT_EQ(Label, (std::vector<std::string>{"###.###..#...#.", "#.#.#.#.##..##.", "#.#.#.#..#...#.",
                                             "#.#.#.#..#...#.", "###.###.###.###"}));

  TMtkFont Large;
  MakeFont(Large, 4097, 1);
  EXPECT_EQ(TGlyphSheet(Large).Columns(), 64);
}
