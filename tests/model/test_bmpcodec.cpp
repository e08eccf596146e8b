#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bmpcodec.h"
#include "bmptestutil.h"
#include "fileforms.h"
#include "gswerror.h"
#include "savefile.h"

using namespace gsw;
using namespace gsw::test;

namespace {

const std::string FixtureDir = std::string(GSW_FIXTURES) + "/bmp/";

uint32_t ColourOf(const TBitmap& B, int X, int Y) {
  const TPaletteEntry& E = (*B.Palette())[B.Pixel(X, Y)];
  return static_cast<uint32_t>(E.Red) << 16 | static_cast<uint32_t>(E.Green) << 8 | E.Blue;
}

TBmpImage Decode(const std::vector<uint8_t>& Bytes) { return DecodeBmp(Bytes.data(), Bytes.size()); }

// The message of the EGswError that reading the bytes as the strip file "bad.bmp"
// throws for a BMP the decoder refuses; empty when none is thrown.
std::string DecodeError(const std::vector<uint8_t>& Bytes) {
  try {
    Decode(Bytes);
  } catch (const EGswError& Decoder) {
    EXPECT_EQ(Decoder.Action(), "Cannot read BMP file");
    EXPECT_TRUE(Decoder.FileName().empty());
    TMtkFont Font;
    try {
      StripForm().ReadBytes(Font, std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()),
                            "bad.bmp");
    } catch (const EGswError& E) {
      EXPECT_EQ(E.Reason(), Decoder.Reason());
      return E.what();
    }
    ADD_FAILURE() << "the strip form read what the decoder refused";
  }
  return {};
}

}  // namespace

// Files written by ImageMagick: each pixel's palette colour must match the PPM they
// were made from (see tests/fixtures/bmp/make-fixtures.sh).
TEST(BmpCodec, ReadsEightBitFilesOfAnotherProgram) {
  const std::string Ppm = ReadWholeFile(FixtureDir + "pattern.ppm", BmpFileLimit);
  const std::string Head = "P6\n9 6\n255\n";
  ASSERT_EQ(Ppm.substr(0, Head.size()), Head);
  const auto* Rgb = reinterpret_cast<const uint8_t*>(Ppm.data() + Head.size());
  for (const char* Name : {"im-bmp3.bmp", "im-bmp3-rle8.bmp", "im-bmp2.bmp", "im-bmp5-rle8.bmp"}) {
    SCOPED_TRACE(Name);
    const TBmpImage Image = LoadBmpFile(FixtureDir + Name);
    ASSERT_EQ(Image.BitsPerPixel, 8);
    ASSERT_EQ(Image.Bitmap.Width(), 9);
    ASSERT_EQ(Image.Bitmap.Height(), 6);
    for (int Y = 0; Y < 6; ++Y)
      for (int X = 0; X < 9; ++X) {
        const uint8_t* P = Rgb + (Y * 9 + X) * 3;
        ASSERT_EQ(ColourOf(Image.Bitmap, X, Y), uint32_t(P[0]) << 16 | uint32_t(P[1]) << 8 | P[2]) << X << "," << Y;
      }
  }
}

TEST(BmpCodec, OtherDepthsAreOnlyRecognised) {
  for (auto [Name, Depth] : {std::pair{"im-24bit.bmp", 24}, std::pair{"im-4bit.bmp", 4}}) {
    const TBmpImage Image = LoadBmpFile(FixtureDir + Name);
    EXPECT_EQ(Image.BitsPerPixel, Depth) << Name;
    EXPECT_TRUE(Image.Bitmap.Empty()) << Name;
  }
}

// Every header size, both row orders, short colour tables: indexes are kept as stored.
TEST(BmpCodec, HeaderSizesRowOrderAndShortTables) {
  const std::vector<std::vector<uint8_t>> Rows = {{0, 1, 2}, {2, 2, 0}};  // file order
  for (uint32_t HeaderSize : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
    for (bool TopDown : {false, true}) {
      if (HeaderSize == 12 && TopDown) continue;  // 16-bit unsigned height
      SCOPED_TRACE(std::to_string(HeaderSize) + (TopDown ? " top-down" : " bottom-up"));
      TBmpSpec S;
      S.HeaderSize = HeaderSize;
      S.Width = 3;
      S.Height = TopDown ? -2 : 2;
      S.Colours = {0xFF0000, 0x00FF00, 0x0000FF};
      S.PixelData = PaddedRows(Rows);
      const TBmpImage Image = Decode(MakeBmp(S));
      ASSERT_EQ(Image.BitsPerPixel, 8);
      ASSERT_EQ(Image.Bitmap.Width(), 3);
      ASSERT_EQ(Image.Bitmap.Height(), 2);
      const auto& Top = TopDown ? Rows[0] : Rows[1];
      const auto& Bottom = TopDown ? Rows[1] : Rows[0];
      for (int X = 0; X < 3; ++X) {
        EXPECT_EQ(Image.Bitmap.Pixel(X, 0), Top[X]);
        EXPECT_EQ(Image.Bitmap.Pixel(X, 1), Bottom[X]);
      }
      EXPECT_EQ(ColourOf(Image.Bitmap, 0, TopDown ? 0 : 1), 0xFF0000u);
      // Entries the file does not list are black; indexes past them stay as they are.
      EXPECT_EQ((*Image.Bitmap.Palette())[200], (TPaletteEntry{0, 0, 0, 0}));
    }
}

TEST(BmpCodec, IndexesBeyondTheTableAreKept) {
  TBmpSpec S;
  S.Width = 2;
  S.Colours = {0xFFFFFF};
  S.PixelData = PaddedRows({{200, 255}});
  const TBmpImage Image = Decode(MakeBmp(S));
  EXPECT_EQ(Image.Bitmap.Pixel(0, 0), 200);
  EXPECT_EQ(Image.Bitmap.Pixel(1, 0), 255);
}

TEST(BmpCodec, Rle8Codes) {
  TBmpSpec S;
  S.Compression = 1;
  S.Width = 6;
  S.Height = 3;
  S.Colours = {0, 0xFFFFFF};
  S.PixelData = {
      3, 7,                     // row 0 (bottom): run of 3 x 7
      0, 3, 1, 2, 3, 0,         // absolute run of 3, padded to 16 bits
      0, 0,                     // end of line
      0, 2, 2, 1,               // delta: 2 right, 1 up -> row 2, column 2
      4, 9,                     // run of 4, 2 of them past the right edge (dropped)
      0, 1,                     // end of bitmap; row 1 and the rest stay 0
  };
  const TBmpImage Image = Decode(MakeBmp(S));
  const TBitmap& B = Image.Bitmap;
  const uint8_t Expect[3][6] = {{0, 0, 9, 9, 9, 9}, {0, 0, 0, 0, 0, 0}, {7, 7, 7, 1, 2, 3}};
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 6; ++X) EXPECT_EQ(B.Pixel(X, Y), Expect[Y][X]) << X << "," << Y;
}

TEST(BmpCodec, BrokenFilesAreReportedWithTheirName) {
  TBmpSpec Good;
  Good.Width = 3;
  Good.Height = 2;
  Good.Colours = {0, 0xFFFFFF};
  Good.PixelData = PaddedRows({{0, 1, 0}, {1, 0, 1}});
  const std::vector<uint8_t> GoodBytes = MakeBmp(Good);
  ASSERT_EQ(DecodeError(GoodBytes), "");

  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Problem;
  };
  auto With = [&](auto Change) {
    TBmpSpec S = Good;
    Change(S);
    return MakeBmp(S);
  };
  std::vector<uint8_t> Truncated(GoodBytes.begin(), GoodBytes.end() - 6);
  std::vector<uint8_t> FarOffset = GoodBytes;
  FarOffset[11] = 0x13;  // 0x1300 + the old low byte: far past the end
  std::vector<uint8_t> NotBmp = GoodBytes;
  NotBmp[1] = 'X';
  const std::vector<TCase> Cases = {
      {"empty", {}, "not a BMP"},
      {"signature", NotBmp, "not a BMP"},
      {"header cut", std::vector<uint8_t>(GoodBytes.begin(), GoodBytes.begin() + 30), "truncated"},
      {"pixels cut", Truncated, "truncated"},
      {"24-bit pixels cut", With([](TBmpSpec& S) { S.BitsPerPixel = 24; S.PixelData.resize(12); }), "truncated"},
      {"header size", With([](TBmpSpec& S) { S.HeaderSize = 41; }), "header size"},
      {"depth", With([](TBmpSpec& S) { S.BitsPerPixel = 7; }), "bit depth"},
      {"compression", With([](TBmpSpec& S) { S.Compression = 3; }), "compression"},
      {"zero width", With([](TBmpSpec& S) { S.Width = 0; }), "size"},
      {"negative width", With([](TBmpSpec& S) { S.Width = -5; }), "size"},
      {"zero height", With([](TBmpSpec& S) { S.Height = 0; }), "size"},
      {"height INT_MIN", With([](TBmpSpec& S) { S.Height = INT32_MIN; }), "size"},
      // Uncompressed pixels must all be in the file; RLE8 ones need not, so RLE8 has a limit.
      {"huge", With([](TBmpSpec& S) { S.Width = 0x7FFFFFFF; S.Height = 0x7FFFFFFF; }), "truncated"},
      {"huge rle",
       With([](TBmpSpec& S) { S.Compression = 1; S.Width = 1 << 15; S.Height = -(1 << 14); S.PixelData = {0, 1}; }),
       "too large"},
      {"offset past end", FarOffset, "past the end"},
      {"offset in header", With([](TBmpSpec& S) { S.OffBits = 20; }), "inside the headers"},
      {"rle row past the last",
       With([](TBmpSpec& S) { S.Compression = 1; S.PixelData = {0, 0, 0, 0, 1, 1, 0, 1}; }), "outside"},
      {"rle delta past the last",
       With([](TBmpSpec& S) { S.Compression = 1; S.PixelData = {0, 2, 0, 5, 0, 1}; }), "outside"},
      {"rle ends early", With([](TBmpSpec& S) { S.Compression = 1; S.PixelData = {3, 1}; }), "ends"},
      {"rle absolute cut", With([](TBmpSpec& S) { S.Compression = 1; S.PixelData = {0, 3, 1}; }), "ends"},
  };
  for (const TCase& C : Cases) {
    const std::string Message = DecodeError(C.Bytes);
    EXPECT_NE(Message.find("\"bad.bmp\""), std::string::npos) << C.What << ": " << Message;
    EXPECT_NE(Message.find(C.Problem), std::string::npos) << C.What << ": " << Message;
  }
}

// A cut-off file never passes for another image: every prefix of real files is refused
// with a problem that says the data ends early, or, when only the last row's padding or
// the end-of-bitmap code is missing, decodes to the whole file's image. No prefix up to
// the pixel data decodes. (The sanitizer build checks that no read leaves the prefix.)
TEST(BmpCodec, EveryTruncationIsRefusedOrGivesTheWholeImage) {
  const char* const EarlyEnd[] = {"not a BMP", "truncated", "ends", "past the end"};
  for (const char* Name : {"im-bmp3.bmp", "im-bmp3-rle8.bmp", "im-bmp2.bmp", "im-24bit.bmp"}) {
    SCOPED_TRACE(Name);
    const std::string Text = ReadWholeFile(FixtureDir + Name, BmpFileLimit);
    const std::vector<uint8_t> All(Text.begin(), Text.end());
    const TBmpImage Whole = Decode(All);
    const size_t PixelData = All[10] | All[11] << 8 | All[12] << 16 | size_t{All[13]} << 24;
    size_t Decoded = 0;
    for (size_t N = 0; N < All.size(); ++N) {
      const std::vector<uint8_t> Part(All.begin(), All.begin() + static_cast<std::ptrdiff_t>(N));
      try {
        const TBmpImage Image = Decode(Part);
        ++Decoded;
        EXPECT_GT(N, PixelData) << "cut to " << N;
        EXPECT_EQ(Image.BitsPerPixel, Whole.BitsPerPixel) << "cut to " << N;
        EXPECT_TRUE(Image.Bitmap.SamePixels(Whole.Bitmap)) << "cut to " << N;
      } catch (const EGswError& E) {
        const std::string Reason = E.Reason();
        EXPECT_TRUE(std::any_of(std::begin(EarlyEnd), std::end(EarlyEnd),
                                [&](const char* Word) { return Reason.find(Word) != std::string::npos; }))
            << "cut to " << N << ": " << E.what();
      }
    }
    // At most the last row's padding (3 bytes) or the end-of-bitmap code (2) may go.
    EXPECT_LE(Decoded, 3u);
  }
}

TEST(BmpCodec, MissingFileNamesIt) {
  try {
    LoadBmpFile("/nonexistent/dir/x.bmp");
    FAIL();
  } catch (const EGswError& E) {
    EXPECT_NE(std::string(E.what()).find("/nonexistent/dir/x.bmp"), std::string::npos);
  }
}

TEST(BmpCodec, WritesUncompressedEightBitWithFullTable) {
  auto Palette = std::make_shared<TPalette>();
  for (int I = 0; I < 256; ++I)
    (*Palette)[static_cast<size_t>(I)] = {static_cast<uint8_t>(I), static_cast<uint8_t>(255 - I), 7, 0};
  TBitmap B(5, 3, Palette);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 5; ++X) B.SetPixel(X, Y, static_cast<uint8_t>(Y * 100 + X));
  const std::vector<uint8_t> Bytes = EncodeBmp(B);
  auto U32 = [&](size_t At) { return Bytes[At] | Bytes[At + 1] << 8 | Bytes[At + 2] << 16 | uint32_t(Bytes[At + 3]) << 24; };
  ASSERT_EQ(Bytes.size(), 14u + 40 + 1024 + 8 * 3);
  EXPECT_EQ(Bytes[0], 'B');
  EXPECT_EQ(Bytes[1], 'M');
  EXPECT_EQ(U32(2), Bytes.size());
  EXPECT_EQ(U32(10), 1078u);
  EXPECT_EQ(U32(14), 40u);
  EXPECT_EQ(U32(18), 5u);
  EXPECT_EQ(U32(22), 3u);  // bottom-up
  EXPECT_EQ(Bytes[28], 8);
  EXPECT_EQ(U32(30), 0u);  // uncompressed
  EXPECT_EQ(U32(46), 256u);
  EXPECT_EQ(Bytes[54 + 4 * 10 + 0], 7);        // blue
  EXPECT_EQ(Bytes[54 + 4 * 10 + 1], 245);      // green
  EXPECT_EQ(Bytes[54 + 4 * 10 + 2], 10);       // red
  EXPECT_EQ(Bytes[1078], 200);                 // the bottom row comes first
  EXPECT_EQ(Bytes[1078 + 5], 0);               // row padding

  const TBmpImage Back = Decode(Bytes);
  EXPECT_TRUE(Back.Bitmap.SamePixels(B));
  EXPECT_EQ(*Back.Bitmap.Palette(), *Palette);
}

TEST(BmpCodec, WritingRefusesAnImageWithoutPixels) {
  EXPECT_THROW(EncodeBmp(TBitmap(0, 4)), EGswError);
  const auto Dir = std::filesystem::temp_directory_path() / "gsw_bmpcodec_test";
  std::filesystem::create_directories(Dir);
  const std::string File = (Dir / "empty.bmp").string();
  std::filesystem::remove(File);
  EXPECT_THROW(SaveBmpFile(TBitmap(3, 0), File), EGswError);
  EXPECT_FALSE(std::filesystem::exists(File));
  std::filesystem::remove_all(Dir);
}
