// The render verb: PNG pictures of a font, read back with libpng.

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>

#include "clirun.h"
#include "fileforms.h"
#include "fontpicture.h"
#include "mtkfont.h"

using namespace gsw;
using gsw::testing::TCliResult;
using gsw::testing::TCliSandbox;

namespace {

// The PNG's pixels as 0xRRGGBB; an empty picture when it cannot be read.
TRgbPicture ReadPng(const std::string& File) {
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&Image, File.c_str())) return {};
  Image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> Bytes(PNG_IMAGE_SIZE(Image));
  if (!png_image_finish_read(&Image, nullptr, Bytes.data(), 0, nullptr)) return {};
  TRgbPicture P(static_cast<int>(Image.width), static_cast<int>(Image.height), 0);
  for (size_t I = 0; I < P.Pixels.size(); ++I)
    P.Pixels[I] = (uint32_t{Bytes[3 * I]} << 16) | (uint32_t{Bytes[3 * I + 1]} << 8) | Bytes[3 * I + 2];
  return P;
}

// Picture scaled by Scale, pixel by pixel.
void ExpectScaled(const TRgbPicture& Png, const TRgbPicture& Picture, int Scale) {
  ASSERT_EQ(Png.Width, Picture.Width * Scale);
  ASSERT_EQ(Png.Height, Picture.Height * Scale);
  for (int Y = 0; Y < Png.Height; ++Y)
    for (int X = 0; X < Png.Width; ++X)
      if (Png.Pixel(X, Y) != Picture.Pixel(X / Scale, Y / Scale)) {
        ADD_FAILURE() << "pixel " << X << "," << Y;
        return;
      }
}

// A 4-colour font of 256 glyphs, 5 high: glyph i is 1 + i % 4 wide, filled with i % 4.
void MakeFont(TMtkFont& Font) {
  Font.Compression = 1;
  Font.BitsPerPixel = 2;
  Font.VariableWidth = true;
  Font.Height = 5;
  for (int I = 0; I < 256; ++I)
    Font.AddGlyph(TBitmap(1 + I % 4, 5, TMtkFont::CreatePalette4(), static_cast<uint8_t>(I % 4)), 1);
}

}  // namespace

TEST(CliRender, SheetOfEveryGlyph) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeFont(Font);
  MediatekForm().WriteFile(Font, Box.Path("f.mtf"), {CreatorTag, {}});
  for (const int Scale : {1, 3}) {
    const TCliResult R = Box.Run({"render", "f.mtf", "sheet.png", "--scale", std::to_string(Scale)});
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    ExpectScaled(ReadPng(Box.Path("sheet.png")), TGlyphSheet(Font).Picture(), Scale);
  }
}

// The text goes through the preset: with Windows-1251 "Ж" is code 0xC6; "€" has code
// 0x88 there, and "中" none, so it is an empty frame.
TEST(CliRender, TextThroughThePreset) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeFont(Font);
  MediatekForm().WriteFile(Font, Box.Path("f.mtf"), {CreatorTag, {}});
  const std::string Table = std::string(GSW_SOURCE_DIR) + "/resources/glyphsmithwerk.ini";
  const TCliResult R =
      Box.Run({"render", "f.mtf", "text.png", "--text", "A\xD0\x96\xE4\xB8\xAD\xE2\x82\xAC", "--table", Table,
               "--preset", "3", "--scale", "2"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  // A (2 wide), Ж = 0xC6 (3 wide), the frame (3 wide), € = 0x88 (1 wide).
  TSampleLayout Layout;
  Layout.Items = {{0x41, 0, 0, 2, 5}, {0xC6, 2, 0, 3, 5}, {-1, 5, 0, 3, 5}, {0x88, 8, 0, 1, 5}};
  Layout.Width = 9;
  Layout.Height = 5;
  TRgbPicture Expected(9, 5, 0xFFFFFF);
  DrawSampleText(Expected, Font, Layout, *TMtkFont::CreatePalette4());
  ExpectScaled(ReadPng(Box.Path("text.png")), Expected, 2);
  EXPECT_EQ(Expected.Pixel(5, 0), FrameColour());
}

TEST(CliRender, FailuresWriteNothing) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeFont(Font);
  Font.GetGlyph('W')->SetWidth(250);
  MediatekForm().WriteFile(Font, Box.Path("f.mtf"), {CreatorTag, {}});
  std::ofstream(Box.Path("bad.mtf")) << "not a font";
  struct TCase {
    std::vector<std::string> Args;
    int Exit;
    std::string Err;
  };
  const TCase Cases[] = {
      {{"render", "f.mtf", "out.bmp"}, 2, "OUT must end in .png"},
      {{"render", "f.mtf", "out.png", "--scale", "0"}, 2, "--scale"},
      {{"render", "bad.mtf", "out.png"}, 1, "bad.mtf: Not a Mediatek FON file."},
      {{"render", "f.mtf", "out.png", "--text", std::string(300, 'W'), "--scale", "16"}, 1,
       "out.png: the picture would be 1200000 x 80 pixels"},
      {{"render", "f.mtf", "out.png", "--text", "x", "--preset", "999"}, 1, "has no preset 999"},
  };
  for (const TCase& C : Cases) {
    const TCliResult R = Box.Run(C.Args);
    EXPECT_EQ(R.ExitCode, C.Exit) << C.Args[2];
    EXPECT_NE(R.Err.find(C.Err), std::string::npos) << R.Err;
    EXPECT_FALSE(Box.Exists("out.png"));
  }
}
