/*
 * Checks the Mediatek font writer byte for byte and by reading its output back. Small helpers
 * build 4-colour compressed or 2-colour uncompressed fonts, serialise them through SaveToStream
 * into a byte vector, and slice out the header, offset table or glyph data at the offsets the
 * layout fixes. The compressed files checked here hold a header padded to four bytes, an offset
 * table of count + 1 little-endian entries of four bytes, the run-length data, then the creator
 * tag and options zero-padded to a multiple of four. Further cases cover CheckWritable's refusals,
 * round trips through LoadFromBuffer, and WriteFile replacing files on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileforms.h"
#include "mtkfont.h"

using namespace gsw;

namespace {

using TBytes = std::vector<uint8_t>;

// Returns exactly what SaveToStream wrote, so a font that writes nothing gives an empty vector.
TBytes Save(const TMtkFont& Font, const std::string& Creator = "", const TByteArray& Options = {}) {
  std::ostringstream Out;
  Font.SaveToStream(Out, Creator, Options);
  const std::string S = Out.str();
  return {S.begin(), S.end()};
}

// A 4-colour font of variable width (as the generator and the imports make them).
void Font4(TMtkFont& Font, int Height) {
  // Only these four fields are set; every other field keeps the value it had.
  Font.Compression = 1;
  Font.BitsPerPixel = 2;
  Font.Height = static_cast<uint8_t>(Height);
  Font.VariableWidth = true;
}

// Sets only bits per pixel and height; Compression and VariableWidth keep whatever the font held.
void Font2(TMtkFont& Font, int Height) {
  Font.BitsPerPixel = 1;
  Font.Height = static_cast<uint8_t>(Height);
}

// Copies N bytes starting at From; From + N must not pass B.size(), since nothing here checks it.
TBytes Slice(const TBytes& B, size_t From, size_t N) {
  return {B.begin() + static_cast<std::ptrdiff_t>(From), B.begin() + static_cast<std::ptrdiff_t>(From + N)};
}

// Returns CheckWritable's message, or an empty string when the font is accepted; exceptions of
// other types propagate.
std::string ErrorOf(const TMtkFont& Font) {
  try {
    Font.CheckWritable();
  } catch (const EGswError& E) {
    return E.what();
  }
  return "";
}

// Scratch directory named after the process id, created on construction and removed with all its
// contents on destruction.
struct TTempDir {
  std::filesystem::path Path =
      std::filesystem::temp_directory_path() / ("gsw_writer_" + std::to_string(::getpid()));
  TTempDir() { std::filesystem::create_directories(Path); }
  ~TTempDir() { std::filesystem::remove_all(Path); }
  std::string File(const std::string& Name) const { return (Path / Name).string(); }
};

// Reads the whole file in binary; a file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(MtkWriter, CompressedOneGlyphByteExact) {
  TMtkFont Font;
  Font4(Font, 2);
  Font.AddGlyph(TBitmap(4, 2, nullptr, 1), 1);
  // After "FON" come compression 1, LastHeaderByte 19 as two little-endian bytes, glyph count 1,
  // fixed width 0, height 2 and the width entry 4. The header is padded to 12, the offsets 0 and 1
  // end at 20, and the one data byte follows; 19 = 12 + 4 * 2 - 1.
  const TBytes Expected = {'F', 'O', 'N', 0x01, 0x13, 0x00, 0x02, 0x01, 0x00, 0x00, 0x02, 0x04,
                           0, 0, 0, 0, 1, 0, 0, 0, 0x21, 0, 0, 0};
  EXPECT_EQ(Save(Font), Expected);
}

TEST(MtkWriter, RunLengthCodes) {
  struct TCase {
    const char* Name;
    int W, H;
    uint8_t Pad;
    TBytes Data;
  };
  // Every pixel is 1; padding pixels carry Pad.
  const TCase Cases[] = {
      {"3 and 1 padding", 3, 1, 2, {0xD6}},
      {"4", 4, 1, 0, {0x11}},
      {"15 and 1 padding", 15, 1, 2, {0x3D, 0x60}},
      {"16", 16, 1, 0, {0x04, 0x10}},
      {"20", 20, 1, 0, {0x05, 0x10}},
      {"63 and 1 padding", 63, 1, 2, {0x0F, 0xD6}},
      {"64", 64, 1, 0, {0x01, 0x01}},
      {"255 and 85 across rows", 3, 85, 1, {0x03, 0xFD, 0x01, 0x55}},
      {"256", 4, 64, 0, {0x03, 0xFD, 0x50}},
      {"300", 100, 3, 0, {0x03, 0xFD, 0x0B, 0x50}},
  };
  // With one glyph, the header and offset table end at 20, so the data starts there and the second
  // offset entry, at 16, equals the data length. A width short of a multiple of 4 adds Pad pixels
  // to each row; for example, width 3 gives three pixels of 1 and one of Pad 2.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMtkFont Font;
    Font4(Font, C.H);
    Font.AddGlyph(TBitmap(C.W, C.H, nullptr, 1), C.Pad);
    const TBytes File = Save(Font);
    EXPECT_EQ(Slice(File, 20, C.Data.size()), C.Data);
    // Only the low byte of the entry is compared, which is enough because every data length here
    // is below 256.
    EXPECT_EQ(File[16], C.Data.size());  // the offset table's last entry
  }
  // Three pixels of 3 and one padding pixel of 1.
  TMtkFont Three;
  // Pad 1 differs from the pixels' 3, so the padding pixel cannot join their run.
  Font4(Three, 1);
  Three.AddGlyph(TBitmap(3, 1, nullptr, 3), 1);
  EXPECT_EQ(Slice(Save(Three), 20, 1), TBytes{0xF5});
  // Colours are the low two bits; runs compare whole bytes.
  TMtkFont Font;
  Font4(Font, 1);
  TBitmap G(3, 1);
  G.SetPixel(0, 0, 3);
  G.SetPixel(1, 0, 7);
  G.SetPixel(2, 0, 7);
  Font.AddGlyph(G, 3);
  EXPECT_EQ(Slice(Save(Font), 20, 2), (TBytes{0x7B, 0x70}));
}

TEST(MtkWriter, WidthZeroGlyphsTakeNoData) {
  TMtkFont Font;
  Font4(Font, 5);
  Font.AddGlyph(TBitmap(0, 5), 1);
  Font.AddGlyph(TBitmap(0, 5), 1);
  const TBytes File = Save(Font);
  // Offset table at 16: three entries, all 0.
  EXPECT_EQ(Slice(File, 16, 12), TBytes(12, 0));
  // With an empty creator and no options, nothing follows the table: 16 bytes of header plus 12 of
  // offsets, with 16 = (2 + 14) & ~3.
  EXPECT_EQ(File.size(), 28u);
}

TEST(MtkWriter, UncompressedByteExact) {
  TMtkFont Font;
  Font2(Font, 1);
  TBitmap G(8, 1);
  G.SetPixel(0, 0, 1);
  G.SetPixel(7, 0, 5);  // any value but 0 is a set bit
  Font.AddGlyph(G, 0);
  // The uncompressed header is 11 bytes (LastHeaderByte 10) and holds the fixed width 8 instead of
  // a width table; the row 10000001 packs into 0x81 at byte 11.
  EXPECT_EQ(Save(Font), (TBytes{'F', 'O', 'N', 0, 10, 0, 1, 1, 0, 8, 1, 0x81}));

  TMtkFont Narrow;
  Font2(Narrow, 1);
  Narrow.AddGlyph(TBitmap(4, 1, nullptr, 1), 0);
  // A 4-pixel row fills the high half of its byte, and the low four bits stay zero.
  EXPECT_EQ(Save(Narrow), (TBytes{'F', 'O', 'N', 0, 10, 0, 1, 1, 0, 4, 1, 0xF0}));

  // Rows of 5 pixels follow each other without padding: 11111 00000 10000 01111.
  TMtkFont Five;
  Font2(Five, 2);
  TBitmap A(5, 2);
  A.FillRect(0, 0, 5, 1, 1);
  TBitmap B(5, 2);
  B.SetPixel(0, 0, 1);
  B.FillRect(1, 1, 5, 2, 1);
  Five.AddGlyph(A, 0);
  Five.AddGlyph(B, 0);
  // Worked case: 11111 00000 10000 01111 regroups as 11111000 00100000 1111 plus four zero bits,
  // which is 0xF8 0x20 0xF0.
  EXPECT_EQ(Slice(Save(Five), 11, 3), (TBytes{0xF8, 0x20, 0xF0}));
}

// Every pattern of eight pixels packs into its byte, first pixel in the high bit, whatever
// the set pixels hold; a height of 255 rows of 8 leaves the stream byte-aligned.
TEST(MtkWriter, UncompressedEveryBytePattern) {
  TMtkFont Font;
  Font2(Font, 255);
  for (int Half = 0; Half < 2; ++Half) {
    TBitmap G(8, 255);
    for (int R = 0; R < 255; ++R) {
      // Row R of glyph 0 holds the pattern R and row R of glyph 1 holds 255 - R, so each of the
      // 256 byte values appears.
      const int Pattern = Half == 0 ? R : 255 - R;
      for (int C = 0; C < 8; ++C)
        if (Pattern & (0x80 >> C)) G.SetPixel(C, R, static_cast<uint8_t>(1 + (R + C) % 255));
    }
    Font.AddGlyph(G, 0);
  }
  const TBytes File = Save(Font);
  // Each glyph is 255 rows of one byte, so the second glyph starts at 11 + 255.
  ASSERT_GE(File.size(), 11u + 510u);
  for (int R = 0; R < 255; ++R) {
    EXPECT_EQ(File[11 + static_cast<size_t>(R)], R) << "row " << R;
    EXPECT_EQ(File[11 + 255 + static_cast<size_t>(R)], 255 - R) << "row " << R;
  }
}

TEST(MtkWriter, TrailerAndPadding) {
  TMtkFont Font;
  Font4(Font, 2);
  Font.AddGlyph(TBitmap(4, 2, nullptr, 1), 1);
  const std::string Tag = CreatorTag;
  // The 21 font bytes are the 20 of header and offsets plus the single data byte.
  TBytes File = Save(Font, Tag);
  // 21 bytes of font, 22 of tag, 1 zero byte.
  ASSERT_EQ(File.size(), 44u);
  EXPECT_EQ(std::string(File.begin() + 21, File.begin() + 43), Tag);
  EXPECT_EQ(File[43], 0);

  // Options follow the tag directly: 21 + 22 + 10 = 53 bytes, so the last option byte sits at 52
  // and three zeros pad the file to 56.
  File = Save(Font, Tag, {'[', 'F', 'O', 'N', 'T', '_', 'I', 'N', 'F', 'O'});
  ASSERT_EQ(File.size(), 56u);
  EXPECT_EQ(File[52], 'O');
  EXPECT_EQ(Slice(File, 53, 3), TBytes(3, 0));
}

TEST(MtkWriter, FixedWidthCompressedFont) {
  TMtkFont Font;
  Font4(Font, 3);
  Font.VariableWidth = false;
  // Each glyph is filled with I % 4, and width 6 is no multiple of 4, so every row carries padding
  // of value 2 that must read back.
  for (int I = 0; I < 5; ++I) Font.AddGlyph(TBitmap(6, 3, nullptr, static_cast<uint8_t>(I % 4)), 2);
  TFonHeader H;
  Font.FillHeader(true, H);
  EXPECT_EQ(H.CharWidth, 6);
  // A fixed width writes no width table, so the header is 12 bytes and the six offset entries give
  // 12 + 24 - 1 = 35.
  EXPECT_EQ(H.LastHeaderByte, 12 + 4 * 6 - 1);
  const TBytes File = Save(Font);
  EXPECT_EQ(File[9], 6);
  // Byte 11 is 0 here, where a variable-width font keeps glyph 0's width.
  EXPECT_EQ(File[11], 0);
  TMtkFont Back;
  Back.LoadFromBuffer(File.data(), File.size());
  ASSERT_EQ(Back.Count(), 5);
  EXPECT_FALSE(Back.VariableWidth);
  for (int I = 0; I < 5; ++I) {
    EXPECT_TRUE(Back.GetGlyph(I)->SamePixels(*Font.GetGlyph(I)));
    EXPECT_EQ(Back.GetPadValue(I), 2);
  }
}

TEST(MtkWriter, FillHeaderAndBytes) {
  TMtkFont Font;
  Font4(Font, 7);
  Font.AddGlyph(TBitmap(5, 7), 1);
  Font.AddGlyph(TBitmap(9, 7), 1);
  TFonHeader H;
  H.WidthTable[100] = 42;  // cleared by FillHeader
  Font.FillHeader(true, H);
  EXPECT_EQ(H.ComprId, 1);
  // Eleven header bytes plus two widths round up to 16, and three offset entries follow, so 16 +
  // 12 - 1 = 27.
  EXPECT_EQ(H.LastHeaderByte, ((2 + 14) & 0xFFFC) + 4 * 3 - 1);
  EXPECT_EQ(H.CharCount, 2);
  EXPECT_EQ(H.CharWidth, 0);
  EXPECT_EQ(H.WidthTable[1], 9);
  EXPECT_EQ(H.WidthTable[100], 0);
  EXPECT_EQ(H.Bytes(16), (TBytes{'F', 'O', 'N', 1, 27, 0, 2, 2, 0, 0, 7, 5, 9, 0, 0, 0}));
  // With false, the header takes the uncompressed form: LastHeaderByte 10, byte 6 is 1, and glyph
  // 0's width 5 becomes the fixed width, even though this font is compressed and of variable
  // width.
  Font.FillHeader(false, H);
  EXPECT_EQ(H.Bytes(11), (TBytes{'F', 'O', 'N', 0, 10, 0, 1, 2, 0, 5, 7}));

  TMtkFont Empty;
  // A font without glyphs gives count 0 and width 0.
  Empty.FillHeader(false, H);
  EXPECT_EQ(H.CharCount, 0);
  EXPECT_EQ(H.CharWidth, 0);
}

TEST(MtkWriter, RoundTrip) {
  const int Widths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 252};
  const int Heights[] = {1, 2, 13, 24, 255};
  uint32_t Seed = 12345;
  // Linear congruential generator. Each call returns bits 16 to 30 of the new seed, so the pixels
  // are the same on every run.
  auto Next = [&] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 16) & 0x7FFF; };
  for (const int Bpp : {1, 2}) {
    for (const int H : Heights) {
      SCOPED_TRACE("bpp " + std::to_string(Bpp) + " height " + std::to_string(H));
      // 4-colour: one font with every width and pad value; 2-colour: one font per width.
      std::vector<std::unique_ptr<TMtkFont>> Fonts;
      if (Bpp == 2) {
        Fonts.push_back(std::make_unique<TMtkFont>());
        Font4(*Fonts.back(), H);
        for (const int W : Widths)
          for (uint8_t Pad = 0; Pad < 4; ++Pad) {
            // Runs of short and long mean length, so that every code length occurs.
            const uint32_t Spread = 2 + 50 * Pad;
            TBitmap G(W, H);
            uint8_t Value = Pad;
            for (auto& P : G.Pixels()) {
              if (Next() % Spread == 0) Value = static_cast<uint8_t>(Next() % 4);
              P = Value;
            }
            Fonts.back()->AddGlyph(G, Pad);
          }
      } else {
        for (const int W : Widths) {
          // Width 0 is skipped because a fixed-width font must be at least one pixel wide, as the
          // refusals show.
          if (W == 0) continue;
          Fonts.push_back(std::make_unique<TMtkFont>());
          Font2(*Fonts.back(), H);
          for (int I = 0; I < 3; ++I) {
            TBitmap G(W, H);
            for (auto& P : G.Pixels()) P = static_cast<uint8_t>(Next() & 1);
            // Pad 1 is passed, yet the check below expects 0 back for 2-colour fonts.
            Fonts.back()->AddGlyph(G, 1);
          }
        }
      }
      for (const auto& Owned : Fonts) {
        const TMtkFont& Font = *Owned;
        const TBytes File = Save(Font, CreatorTag);
        EXPECT_EQ(File.size() % 4, 0u);
        // SaveToBytes must give the same bytes as SaveToStream, options included.
        EXPECT_EQ(Font.SaveToBytes(CreatorTag, {1, 2, 3}), Save(Font, CreatorTag, {1, 2, 3}));
        TMtkFont Back;
        std::string Message;
        // The load error is caught and compared so that a failure shows its message instead of
        // ending the loop.
        try {
          Back.LoadFromBuffer(File.data(), File.size());
        } catch (const EGswError& E) {
          Message = E.what();
        }
        EXPECT_EQ(Message, "");
        ASSERT_EQ(Back.Count(), Font.Count());
        EXPECT_EQ(Back.Height, H);
        EXPECT_EQ(Back.BitsPerPixel, Bpp);
        EXPECT_EQ(Back.Compression, Bpp == 2 ? 1 : 0);
        EXPECT_EQ(Back.VariableWidth, Bpp == 2);
        for (int I = 0; I < Font.Count(); ++I) {
          const TBitmap& G = *Font.GetGlyph(I);
          ASSERT_TRUE(Back.GetGlyph(I)->SamePixels(G)) << "glyph " << I << " width " << G.Width();
          // Padding exists only in the 4-colour font and only when the width is not a multiple of
          // 4; in every other case the pad read back is expected to be 0.
          const uint8_t Pad = Bpp == 2 && G.Width() % 4 != 0 ? Font.GetPadValue(I) : 0;
          EXPECT_EQ(Back.GetPadValue(I), Pad) << "glyph " << I;
        }
      }
    }
  }
}

// Fonts large enough to be encoded in two halves at once read back glyph for glyph, with
// glyph sizes whose bits do not end on a byte, a glyph count that is not even, and (Skewed)
// the last quarter of the glyphs holding most of the pixels.
TEST(MtkWriter, LargeFontsRoundTrip) {
  struct TCase {
    int Bpp, Width, Height, Count;
    bool Skewed = false;
  } Cases[] = {{1, 5, 7, 8001},  {1, 3, 3, 40000},  {1, 16, 16, 1030},      {2, 0, 9, 10},
               {2, 7, 13, 4001}, {2, 12, 19, 5370}, {2, 0, 19, 5370, true}};
  uint32_t Seed = 99;
  auto Next = [&] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 16) & 0x7FFF; };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE("bpp " + std::to_string(Case.Bpp) + ", " + std::to_string(Case.Count) + " glyphs of " +
                 std::to_string(Case.Width) + "x" + std::to_string(Case.Height));
    TMtkFont Font;
    if (Case.Bpp == 2)
      Font4(Font, Case.Height);
    else
      Font2(Font, Case.Height);
    for (int G = 0; G < Case.Count; ++G) {
      // In the 4-colour font the widths vary, so that the halves differ in length.
      int W = Case.Bpp == 2 ? (Case.Width + G) % 16 : Case.Width;
      // With Count 5370, the first 4027 glyphs are 0 to 2 pixels wide and the other 1343 are 200
      // to 206 wide.
      if (Case.Skewed) W = G < Case.Count * 3 / 4 ? G % 3 : 200 + G % 7;
      TBitmap Glyph(W, Case.Height);
      for (auto& P : Glyph.Pixels()) P = static_cast<uint8_t>(Next() % (Case.Bpp == 2 ? 4 : 2));
      // Pads cycle from 0 to 3 in the 4-colour fonts; 2-colour fonts get 0.
      Font.AddGlyph(Glyph, static_cast<uint8_t>(Case.Bpp == 2 ? G % 4 : 0));
    }
    const TBytes File = Save(Font, CreatorTag);
    // With no options, SaveToBytes must equal the stream output.
    EXPECT_EQ(Font.SaveToBytes(CreatorTag, {}), File);
    TMtkFont Back;
    Back.LoadFromBuffer(File.data(), File.size());
    ASSERT_EQ(Back.Count(), Font.Count());
    for (int G = 0; G < Font.Count(); ++G)
      ASSERT_TRUE(Back.GetGlyph(G)->SamePixels(*Font.GetGlyph(G))) << "glyph " << G;
  }
}

TEST(MtkWriter, Refusals) {
  struct TCase {
    const char* Name;
    std::function<void(TMtkFont&)> Make;
    const char* Limit;
  };
  // The glyph limits follow from the two-byte LastHeaderByte; for example, 16380 fixed-width
  // glyphs give 12 + 4 * 16381 - 1 = 65535, and one more passes it.
  const TCase Cases[] = {
      {"bits per pixel 3", [](TMtkFont& F) { F.BitsPerPixel = 3; F.AddGlyph(TBitmap(4, 2), 1); }, "1 or 2 bits per pixel"},
      {"65536 glyphs",
       [](TMtkFont& F) { F.BitsPerPixel = 1; F.Height = 1; for (int I = 0; I < 65536; ++I) F.AddGlyph(TBitmap(1, 1), 0); },
       "at most 65535 glyphs"},
      {"13105 compressed glyphs",
       [](TMtkFont& F) { F.Height = 1; for (int I = 0; I < 13105; ++I) F.AddGlyph(TBitmap(1, 1), 0); },
       "at most 13104 glyphs"},
      {"16381 fixed-width compressed glyphs",
       [](TMtkFont& F) { F.VariableWidth = false; F.Height = 1; for (int I = 0; I < 16381; ++I) F.AddGlyph(TBitmap(1, 1), 0); },
       "at most 16380 glyphs"},
      {"uncompressed glyph 256 wide", [](TMtkFont& F) { F.BitsPerPixel = 1; F.AddGlyph(TBitmap(256, 2), 0); },
       "at most 255 pixels wide"},
      {"compressed glyph 253 wide", [](TMtkFont& F) { F.AddGlyph(TBitmap(4, 2), 1); F.AddGlyph(TBitmap(253, 2), 1); },
       "at most 252 pixels wide"},
      {"narrower glyph in a fixed-width font",
       [](TMtkFont& F) { F.BitsPerPixel = 1; F.AddGlyph(TBitmap(8, 2), 0); F.AddGlyph(TBitmap(7, 2), 0); },
       "as wide as glyph 0"},
      {"wider glyph in a fixed-width compressed font",
       [](TMtkFont& F) { F.VariableWidth = false; F.AddGlyph(TBitmap(8, 2), 0); F.AddGlyph(TBitmap(9, 2), 0); },
       "as wide as glyph 0"},
      {"fixed width 0", [](TMtkFont& F) { F.BitsPerPixel = 1; F.AddGlyph(TBitmap(0, 2), 0); }, "at least 1 pixel wide"},
      {"glyph of another height", [](TMtkFont& F) { F.AddGlyph(TBitmap(4, 2), 1); F.AddGlyph(TBitmap(4, 3), 1); },
       "as high as the font (2 pixels)"},
  };
  // Each case starts from a 4-colour compressed font of height 2 and changes what its name says.
  // The message must name the limit, and SaveToStream must throw before writing any byte.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMtkFont Font;
    Font4(Font, 2);
    C.Make(Font);
    const std::string Error = ErrorOf(Font);
    EXPECT_NE(Error.find(C.Limit), std::string::npos) << Error;
    std::ostringstream Out;
    EXPECT_THROW(Font.SaveToStream(Out, CreatorTag, {}), EGswError);
    EXPECT_TRUE(Out.str().empty());
  }
  // The largest fonts that fit are accepted.
  TMtkFont Max;
  Font4(Max, 1);
  // 13104 glyphs at the widest compressed width, 252, are the most that fit.
  for (int I = 0; I < 13104; ++I) Max.AddGlyph(TBitmap(252, 1), 1);
  EXPECT_EQ(ErrorOf(Max), "");
  TFonHeader H;
  Max.FillHeader(true, H);
  // ((13104 + 14) & ~3) + 4 * 13105 - 1 = 13116 + 52420 - 1 = 65535; with 13105 glyphs the sum
  // reaches 65539.
  EXPECT_EQ(H.LastHeaderByte, 65535);
}

TEST(MtkWriter, EmptyFontAndAtomicSave) {
  TTempDir Dir;
  TMtkFont Empty;
  Font4(Empty, 2);
  // An empty font writes nothing and SaveToStream does not throw, while WriteFile below refuses
  // it.
  EXPECT_TRUE(Save(Empty, CreatorTag).empty());

  const std::string Existing = Dir.File("old.mtf");
  // This file is the one the failed saves must leave untouched.
  std::ofstream(Existing, std::ios::binary) << "old content";
  // An empty font is not saved: no empty file replaces a font.
  EXPECT_THROW(MediatekForm().WriteFile(Empty, Existing, {CreatorTag, {}}), EGswError);
  EXPECT_EQ(ReadFile(Existing), "old content");
  // A refused save to a new name must not leave a file behind.
  EXPECT_THROW(MediatekForm().WriteFile(Empty, Dir.File("new.mtf"), {CreatorTag, {}}), EGswError);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("new.mtf")));

  TMtkFont Refused;
  Font4(Refused, 2);
  Refused.AddGlyph(TBitmap(253, 2), 1);
  // A glyph 253 wide fails CheckWritable, and the old content stays.
  EXPECT_THROW(MediatekForm().WriteFile(Refused, Existing, {CreatorTag, {}}), EGswError);
  EXPECT_EQ(ReadFile(Existing), "old content");

  TMtkFont Good;
  Font4(Good, 2);
  Good.AddGlyph(TBitmap(4, 2, nullptr, 1), 1);
  MediatekForm().WriteFile(Good, Existing, {CreatorTag, {}});
  const std::string Written = ReadFile(Existing);
  EXPECT_EQ(Written.size(), 44u);
  EXPECT_EQ(Written.substr(21, 22), CreatorTag);
  EXPECT_EQ(TBytes(Written.begin(), Written.end()), Save(Good, CreatorTag));
  // Only old.mtf remains, so no temporary file is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path), std::filesystem::directory_iterator()), 1);

  // A missing parent folder surfaces as EGswError.
  EXPECT_THROW(MediatekForm().WriteFile(Good, Dir.File("no/such/folder/x.mtf"), {CreatorTag, {}}), EGswError);

  // A name near the system's limit of 255 bytes still leaves room for the temporary file.
  const std::string Long = Dir.File(std::string(251, 'n') + ".mtf");
  // 251 characters plus ".mtf" make a name of exactly 255 bytes.
  MediatekForm().WriteFile(Good, Long, {CreatorTag, {}});
  EXPECT_EQ(ReadFile(Long), Written);

  // Saving through a link writes the file it points to and keeps the link.
  const std::string Link = Dir.File("link.mtf");
  std::filesystem::create_symlink(Existing, Link);
  // Existing already holds the saved font, so it is reset to show that saving through the link
  // rewrites it.
  std::ofstream(Existing, std::ios::binary | std::ios::trunc) << "old content";
  MediatekForm().WriteFile(Good, Link, {CreatorTag, {}});
  EXPECT_TRUE(std::filesystem::is_symlink(Link));
  EXPECT_EQ(ReadFile(Existing), Written);
}
