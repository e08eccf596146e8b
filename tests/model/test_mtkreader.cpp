#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sys/stat.h>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileforms.h"
#include "fonttestutil.h"
#include "mtkfileinfo.h"
#include "mtkfont.h"
#include "processtestutil.h"

using namespace gsw;

namespace {

using TBytes = std::vector<uint8_t>;

// Loads Bytes and returns the message the reader rejected them with, none when it read
// them. A rejection is an EGswError whose reason is the whole message, naming no file.
std::vector<std::string> Load(TMtkFont& Font, const TBytes& Bytes) {
  std::vector<std::string> Messages;
  try {
    Font.LoadFromBuffer(Bytes.data(), Bytes.size());
  } catch (const EGswError& E) {
    EXPECT_EQ(E.Reason(), E.what());
    EXPECT_TRUE(E.FileName().empty());
    Messages.push_back(E.Reason());
  }
  return Messages;
}

TBytes Header(uint8_t ComprId, uint16_t LastHeaderByte, uint8_t Bpp, uint16_t Count, uint8_t Width, uint8_t Height) {
  return {'F', 'O', 'N', ComprId, static_cast<uint8_t>(LastHeaderByte), static_cast<uint8_t>(LastHeaderByte >> 8),
          Bpp, static_cast<uint8_t>(Count), static_cast<uint8_t>(Count >> 8), Width, Height};
}

void Append(TBytes& To, std::initializer_list<uint8_t> Bytes) { To.insert(To.end(), Bytes); }
void AppendDWord(TBytes& To, uint32_t V) {
  Append(To, {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16),
              static_cast<uint8_t>(V >> 24)});
}

// A compressed font of variable width with one glyph of width W whose data is Data.
TBytes OneCompressedGlyph(uint8_t W, uint8_t H, std::initializer_list<uint8_t> Data) {
  TBytes F = Header(1, 19, 2, 1, 0, H);
  Append(F, {W});
  AppendDWord(F, 0);
  AppendDWord(F, static_cast<uint32_t>(Data.size()));
  Append(F, Data);
  return F;
}

std::vector<uint8_t> Row(const TBitmap& B, int R) { return {B.ScanLine(R), B.ScanLine(R) + B.Width()}; }

}  // namespace

TEST(MtkReader, Messages) {
  struct TCase {
    int Code;
    std::string Detail;
    std::string Expected;
  };
  const TCase Cases[] = {
      {1, "", "Not a Mediatek FON file."},
      {2, "COMPR_ID=2", "Unknown compression type. COMPR_ID=2"},
      {3, "Uncompressed | Bit/Pixel=2 | CharWidth=8", "Unknown font type. Uncompressed | Bit/Pixel=2 | CharWidth=8"},
      {4, "", "Truncated Mediatek FON file."},
      {5, "", "Mediatek FON file too large to read."},
      {6, "", "Not enough memory to read the Mediatek FON file."},
      {7, "", "Error #7."},
      {-3, "x", "Error #-3. x"},
  };
  for (const auto& C : Cases) EXPECT_EQ(TMtkFont::ReaderMessage(C.Code, C.Detail), C.Expected);
}

TEST(MtkReader, RejectedHeaders) {
  struct TCase {
    const char* Name;
    TBytes Bytes;
    std::string Message;
    uint8_t Compression, Height, Bpp;
  };
  TBytes BadMagic = Header(1, 19, 2, 1, 0, 2);
  BadMagic[2] = 'X';
  const TCase Cases[] = {
      {"wrong magic", BadMagic, "Not a Mediatek FON file.", 0, 0, 0},
      {"ten bytes", {'F', 'O', 'N', 0, 10, 0, 1, 1, 0, 8}, "Not a Mediatek FON file.", 0, 0, 0},
      {"empty", {}, "Not a Mediatek FON file.", 0, 0, 0},
      {"compr id 2", Header(2, 10, 1, 1, 8, 5), "Unknown compression type. COMPR_ID=2", 2, 5, 1},
      {"uncompressed width 0", Header(0, 10, 1, 1, 0, 5), "Unknown font type. Uncompressed | Bit/Pixel=1 | CharWidth=0",
       0, 5, 1},
      {"uncompressed 2 bpp", Header(0, 10, 2, 1, 8, 5), "Unknown font type. Uncompressed | Bit/Pixel=2 | CharWidth=8",
       0, 5, 2},
      {"compressed 1 bpp", Header(1, 10, 1, 1, 0, 5), "Unknown font type. Compressed | Bit/Pixel=1 | CharWidth=0", 1, 5,
       1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMtkFont Font;
    Font.AddGlyph(TBitmap(3, 3), 1);  // replaced by the read
    EXPECT_EQ(Load(Font, C.Bytes), std::vector<std::string>{C.Message});
    EXPECT_EQ(Font.Count(), 0);
    EXPECT_FALSE(Font.Glyphs);
    EXPECT_EQ(Font.Compression, C.Compression);
    EXPECT_EQ(Font.Height, C.Height);
    EXPECT_EQ(Font.BitsPerPixel, C.Bpp);
  }
}

TEST(MtkReader, NoGlyphsIsNoError) {
  TMtkFont Font;
  EXPECT_TRUE(Load(Font, Header(1, 15, 2, 0, 0, 9)).empty());
  EXPECT_EQ(Font.Count(), 0);
  EXPECT_EQ(Font.Compression, 1);
  EXPECT_EQ(Font.Height, 9);
  EXPECT_EQ(Font.BitsPerPixel, 2);
  EXPECT_TRUE(Font.VariableWidth);
}

TEST(MtkReader, Uncompressed8x2) {
  TBytes F = Header(0, 10, 1, 1, 8, 2);
  Append(F, {0x81, 0x7E});
  TMtkFont Font;
  EXPECT_TRUE(Load(Font, F).empty());
  ASSERT_EQ(Font.Count(), 1);
  const TBitmap& G = *Font.GetGlyph(0);
  EXPECT_EQ(Row(G, 0), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Row(G, 1), (std::vector<uint8_t>{0, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(Font.GetPadValue(0), 0);
  EXPECT_EQ(G.Palette(), TMtkFont::CreatePalette2());
  EXPECT_FALSE(Font.VariableWidth);
  EXPECT_EQ(Font.Glyphs->Delta(), 1);
}

TEST(MtkReader, UncompressedRowsAreNotPadded) {
  // Two glyphs 3 wide and 2 high: 12 bits 101 011 | 110 000, then the unused bits.
  TBytes F = Header(0, 10, 1, 2, 3, 2);
  Append(F, {0b10101111, 0b00000000});
  TMtkFont Font;
  EXPECT_TRUE(Load(Font, F).empty());
  ASSERT_EQ(Font.Count(), 2);
  EXPECT_EQ(Row(*Font.GetGlyph(0), 0), (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(Row(*Font.GetGlyph(0), 1), (std::vector<uint8_t>{0, 1, 1}));
  EXPECT_EQ(Row(*Font.GetGlyph(1), 0), (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(Row(*Font.GetGlyph(1), 1), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(MtkReader, CompressedExamples) {
  struct TCase {
    const char* Name;
    uint8_t W, H;
    std::initializer_list<uint8_t> Data;
    std::vector<uint8_t> Pixels;  // every pixel, row by row; empty: all equal to Fill
    uint8_t Fill;
    uint8_t Pad;
  };
  const TCase Cases[] = {
      {"run crosses a row end", 4, 2, {0x21}, {}, 1, 0},
      {"padding pixel gives the pad value", 3, 1, {0xF5}, {3, 3, 3}, 0, 1},
      {"8-bit code", 20, 1, {0x05, 0x10}, {}, 1, 0},
      {"12-bit code", 100, 1, {0x01, 0x92}, {}, 2, 0},
      {"two 16-bit codes", 100, 3, {0x03, 0xFD, 0x0B, 0x50}, {}, 1, 0},
      // 253 pixels of 3, 3 padding pixels of 2: rows of 256 pixels.
      {"width 253 reads with a wider row", 253, 1, {0x03, 0xF7, 0xE0}, {}, 3, 2},
      {"missing data reads as 0", 4, 2, {}, {}, 0, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMtkFont Font;
    EXPECT_TRUE(Load(Font, OneCompressedGlyph(C.W, C.H, C.Data)).empty());
    ASSERT_EQ(Font.Count(), 1);
    const TBitmap& G = *Font.GetGlyph(0);
    EXPECT_EQ(G.Width(), C.W);
    EXPECT_EQ(G.Height(), C.H);
    EXPECT_EQ(G.Palette(), TMtkFont::CreatePalette4());
    const std::vector<uint8_t> Expected =
        C.Pixels.empty() ? std::vector<uint8_t>(static_cast<size_t>(C.W) * C.H, C.Fill) : C.Pixels;
    EXPECT_EQ(G.Pixels(), Expected);
    EXPECT_EQ(Font.GetPadValue(0), C.Pad);
  }
}

TEST(MtkReader, CountZeroCodeRunsToTheEndOfTheRow) {
  // 1 pixel of 3 (0111), count 0 of colour 2 (000000 00000000 10), 8 pixels of 1 (00 1000 01).
  TMtkFont Font;
  EXPECT_TRUE(Load(Font, OneCompressedGlyph(8, 2, {0x70, 0x00, 0x22, 0x10})).empty());
  ASSERT_EQ(Font.Count(), 1);
  EXPECT_EQ(Row(*Font.GetGlyph(0), 0), (std::vector<uint8_t>{3, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(Row(*Font.GetGlyph(0), 1), (std::vector<uint8_t>(8, 1)));
}

TEST(MtkReader, FixedWidthCompressedFontHasItsOffsetTableAt12) {
  // Two glyphs 6 wide, 1 high: rows of 8 pixels. Glyph 0: 6 of 3 + 2 of 1; glyph 1: 8 of 2.
  TBytes F = Header(1, 12 + 12 - 1, 2, 2, 6, 1);
  Append(F, {0});  // filler
  AppendDWord(F, 0);
  AppendDWord(F, 2);
  AppendDWord(F, 3);
  Append(F, {0x1B, 0x90, 0x22});  // 00 0110 11, 1001 | 00 1000 10
  TMtkFont Font;
  EXPECT_TRUE(Load(Font, F).empty());
  ASSERT_EQ(Font.Count(), 2);
  EXPECT_FALSE(Font.VariableWidth);
  EXPECT_EQ(Font.GetGlyph(0)->Pixels(), std::vector<uint8_t>(6, 3));
  EXPECT_EQ(Font.GetPadValue(0), 1);
  EXPECT_EQ(Font.GetGlyph(1)->Pixels(), std::vector<uint8_t>(6, 2));
  EXPECT_EQ(Font.GetPadValue(1), 2);
}

TEST(MtkReader, WidthZeroGlyphReadsNoBits) {
  TBytes F = Header(1, 15 + 12, 2, 2, 0, 2);
  Append(F, {0, 4, 0, 0, 0});  // widths, filler
  AppendDWord(F, 0);
  AppendDWord(F, 0);
  AppendDWord(F, 1);
  Append(F, {0x21});
  TMtkFont Font;
  EXPECT_TRUE(Load(Font, F).empty());
  ASSERT_EQ(Font.Count(), 2);
  EXPECT_EQ(Font.GetGlyph(0)->Width(), 0);
  EXPECT_EQ(Font.GetGlyph(0)->Height(), 2);
  EXPECT_EQ(Font.GetGlyph(1)->Pixels(), std::vector<uint8_t>(8, 1));
}

TEST(MtkReader, TrailerIsIgnored) {
  TBytes F = OneCompressedGlyph(3, 1, {0xF5});
  TBytes WithTrailer = F;
  const std::string Tag = CreatorTag;
  WithTrailer.insert(WithTrailer.end(), Tag.begin(), Tag.end());
  Append(WithTrailer, {'[', 'F', 'O', 'N', 'T', '_', 'I', 'N', 'F', 'O', 1, 0, 0});
  TMtkFont A, B;
  Load(A, F);
  EXPECT_TRUE(Load(B, WithTrailer).empty());
  ASSERT_EQ(B.Count(), 1);
  EXPECT_TRUE(A.GetGlyph(0)->SamePixels(*B.GetGlyph(0)));
  EXPECT_EQ(A.GetPadValue(0), B.GetPadValue(0));
}

TEST(MtkReader, TruncatedFiles) {
  TBytes Full = OneCompressedGlyph(4, 2, {0x21});
  struct TCase {
    const char* Name;
    TBytes Bytes;
    const char* Part;
  };
  TBytes NoWidthTable = Header(1, 40, 2, 5, 0, 2);
  Append(NoWidthTable, {4, 4});
  TBytes ShortOffsets(Full.begin(), Full.begin() + 18);
  TBytes NoUncompressedGlyphs = Header(0, 10, 1, 65535, 255, 255);
  const TCase Cases[] = {
      {"width table", NoWidthTable, "width table"},
      {"offset table", ShortOffsets, "offset table"},
      {"whole glyphs missing", NoUncompressedGlyphs, "glyph data"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMtkFont Font;
    Font.AddGlyph(TBitmap(2, 2), 0);
    const auto Messages = Load(Font, C.Bytes);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].rfind("Truncated Mediatek FON file. ", 0), 0u) << Messages[0];
    EXPECT_NE(Messages[0].find(C.Part), std::string::npos) << Messages[0];
    EXPECT_EQ(Font.Count(), 0);
    EXPECT_FALSE(Font.Glyphs);
  }
  // A last glyph that lacks part of its data reads its missing bits as 0.
  TBytes F = Header(0, 10, 1, 2, 8, 2);
  Append(F, {0xFF, 0xFF, 0xFF});
  TMtkFont Font;
  EXPECT_TRUE(Load(Font, F).empty());
  ASSERT_EQ(Font.Count(), 2);
  EXPECT_EQ(Row(*Font.GetGlyph(1), 0), std::vector<uint8_t>(8, 1));
  EXPECT_EQ(Row(*Font.GetGlyph(1), 1), std::vector<uint8_t>(8, 0));
}

TEST(MtkReader, OffsetsPastTheEndReadAsZeroBits) {
  TBytes F = Header(1, 19, 2, 1, 0, 2);
  Append(F, {5});
  AppendDWord(F, 0xFFFFFFF0u);
  AppendDWord(F, 0xFFFFFFFFu);
  TMtkFont Font;
  EXPECT_TRUE(Load(Font, F).empty());
  ASSERT_EQ(Font.Count(), 1);
  EXPECT_EQ(Font.GetGlyph(0)->Pixels(), std::vector<uint8_t>(10, 0));
}

TEST(MtkReader, StreamAndFile) {
  const TBytes F = OneCompressedGlyph(4, 2, {0x21});
  std::istringstream In(std::string(F.begin(), F.end()));
  TMtkFont Font;
  Font.LoadFromStream(In);
  ASSERT_EQ(Font.Count(), 1);
  EXPECT_EQ(Font.GetGlyph(0)->Pixels(), std::vector<uint8_t>(8, 1));

  const auto Dir = std::filesystem::temp_directory_path() / ("gsw_reader_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  const std::string Path = (Dir / "font.mtf").string();
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(F.data()), static_cast<std::streamsize>(F.size()));
  TMtkFont FromFile;
  MediatekForm().ReadFile(FromFile, Path);
  ASSERT_EQ(FromFile.Count(), 1);
  EXPECT_EQ(FromFile.GetGlyph(0)->Pixels(), std::vector<uint8_t>(8, 1));

  // A file that cannot be opened: an error naming it, the font unchanged.
  const std::string Missing = (Dir / "missing.mtf").string();
  try {
    MediatekForm().ReadFile(FromFile, Missing);
    ADD_FAILURE() << "no error";
  } catch (const EGswError& E) {
    EXPECT_NE(std::string(E.what()).find(Missing), std::string::npos) << E.what();
  }
  EXPECT_EQ(FromFile.Count(), 1);
  EXPECT_THROW(MediatekForm().ReadFile(FromFile, Dir.string()), EGswError);
  EXPECT_EQ(FromFile.Count(), 1);
  std::filesystem::remove_all(Dir);
}

TEST(MtkFileInfo, FindsGlyphDataAndTrailer) {
  TBytes F = OneCompressedGlyph(4, 2, {0x21});
  const std::string Tag = CreatorTag;
  F.insert(F.end(), Tag.begin(), Tag.end());
  const size_t BlockAt = F.size();
  Append(F, {'[', 'F', 'O', 'N', 'T', '_', 'I', 'N', 'F', 'O', 1, ']', 0, 0});
  TMtkFileInfo Info = ReadMtkFileInfo(F.data(), F.size());
  EXPECT_TRUE(Info.HasHeader);
  EXPECT_EQ(Info.FileSize, F.size());
  EXPECT_EQ(Info.Header.CharCount, 1);
  EXPECT_EQ(Info.GlyphDataStart, 20u);
  EXPECT_EQ(Info.GlyphDataEnd, 21u);
  EXPECT_EQ(Info.CreatorText, Tag);
  EXPECT_TRUE(Info.HasOptionsBlock);
  EXPECT_EQ(Info.OptionsBlockOffset, BlockAt);

  TBytes Plain = Header(0, 10, 1, 1, 8, 1);
  Append(Plain, {0xAA});
  Info = ReadMtkFileInfo(Plain.data(), Plain.size());
  EXPECT_EQ(Info.GlyphDataEnd, 12u);
  EXPECT_TRUE(Info.CreatorText.empty());
  EXPECT_FALSE(Info.HasOptionsBlock);

  EXPECT_FALSE(ReadMtkFileInfo(Plain.data(), 5).HasHeader);
}

// Every prefix of a written file reads without a read outside it (the sanitizer build
// checks each read; each prefix sits in a buffer of exactly its size): either rejected
// with a message, or with all glyphs, the missing data read as 0.
TEST(MtkReader, EveryPrefixOfAFileIsHandled) {
  for (const int Bpp : {2, 1}) {
    TMtkFont Font;
    Font.BitsPerPixel = static_cast<uint8_t>(Bpp);
    Font.Compression = Bpp == 2 ? 1 : 0;
    Font.VariableWidth = Bpp == 2;
    Font.Height = 3;
    for (const int W : {5, 0, 9, 3}) {
      TBitmap G(Bpp == 2 ? W : 5, 3);
      for (size_t I = 0; I < G.Pixels().size(); ++I) G.Pixels()[I] = static_cast<uint8_t>((I * 7 + W) % (2 * Bpp));
      Font.AddGlyph(G, 2);
    }
    std::ostringstream Out;
    Font.SaveToStream(Out, CreatorTag, {});
    const std::string File = Out.str();
    for (size_t N = 0; N <= File.size(); ++N) {
      SCOPED_TRACE(std::to_string(Bpp) + " bpp, " + std::to_string(N) + " bytes");
      const std::unique_ptr<uint8_t[]> Part(new uint8_t[N == 0 ? 1 : N]);
      std::memcpy(Part.get(), File.data(), N);
      TMtkFont Back;
      std::string Message;
      try {
        Back.LoadFromBuffer(Part.get(), N);
      } catch (const EGswError& E) {
        Message = E.what();
      }
      EXPECT_EQ(Back.Count(), Message.empty() ? Font.Count() : 0) << Message;
    }
  }
}

namespace {

// A compressed font of Count glyphs of width Width (fixed when Fixed, else from a width
// table) and height Height, every offset 0, followed by DataBytes bytes of glyph data.
TBytes SharedDataFont(uint16_t Count, uint8_t Width, uint8_t Height, bool Fixed, size_t DataBytes) {
  const size_t Table = Fixed ? 12 : (Count + 14u) & ~3u;
  const size_t Last = Table + 4 * (Count + 1u) - 1;
  TBytes F = Header(1, static_cast<uint16_t>(std::min<size_t>(Last, 0xFFFF)), 2, Count, Fixed ? Width : 0, Height);
  if (!Fixed) F.insert(F.end(), Count, Width);
  F.resize(Table, 0);
  F.resize(Table + 4 * Count, 0);
  AppendDWord(F, static_cast<uint32_t>(DataBytes));
  F.resize(F.size() + DataBytes, 0x55);  // runs of one pixel of colour 1
  return F;
}

}  // namespace

// Offsets that all point at the same bytes, or past the end, could make a small file
// build gigabytes of glyphs: the read is refused before a glyph is made.
TEST(MtkReader, DecompressionBombsAreRefused) {
  struct TCase {
    const char* Name;
    TBytes Bytes;
    const char* Pixels;
  };
  const TCase Cases[] = {
      // 262 KB: 65535 glyphs of 255 x 255 (rows of 256), every offset 0.
      {"65535 glyphs of fixed width 255", SharedDataFont(65535, 255, 255, true, 0), "4278124800"},
      {"65535 glyphs of width 252 in a width table", SharedDataFont(65535, 252, 255, false, 16), "4211279100"},
      // 64 KB: the largest fixed-width header, glyphs of 1 GB.
      {"16380 glyphs of 255 x 255", SharedDataFont(16380, 255, 255, true, 0), "1069286400"},
      {"just over the floor", SharedDataFont(8193, 253, 128, true, 1000), "268468224"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMtkFont Font;
    const auto Start = std::chrono::steady_clock::now();
    const std::vector<std::string> Messages = Load(Font, C.Bytes);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(1));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].rfind("Mediatek FON file too large to read. Its glyphs would take " + std::string(C.Pixels) +
                                    " pixels;",
                                0),
              0u)
        << Messages[0];
    EXPECT_NE(Messages[0].find("at most 268435456"), std::string::npos) << Messages[0];
    EXPECT_EQ(Font.Count(), 0);
    EXPECT_FALSE(Font.Glyphs);
  }
}

// The bound still reads every font the writer writes: glyphs of one colour, padding
// included, are the writer's longest runs, 127.5 pixels per byte; here beyond the 2^28
// pixels of the floor.
TEST(MtkReader, TheWritersDensestFontsAreRead) {
  TMtkFont Font;
  Font.BitsPerPixel = 2;
  Font.Compression = 1;
  Font.VariableWidth = true;
  Font.Height = 255;
  const TBitmap Glyph(251, 255, TMtkFont::CreatePalette4(), 3);
  for (int I = 0; I < 4200; ++I) Font.AddGlyph(Glyph, 3);
  std::ostringstream Out;
  Font.SaveToStream(Out, CreatorTag, {});
  const std::string File = Out.str();
  ASSERT_GT(4200ull * 252 * 255, MaxDecodedPixels);
  TMtkFont Back;
  EXPECT_TRUE(Load(Back, TBytes(File.begin(), File.end())).empty());
  ASSERT_EQ(Back.Count(), 4200);
  EXPECT_TRUE(Back.GetGlyph(4199)->SamePixels(Glyph));
  EXPECT_EQ(Back.GetPadValue(4199), 3);
}

// Every read ends with all glyphs or with a message: a failed allocation too.
TEST(MtkReader, LackOfMemoryIsReported) {
  if (gsw::test::AddressSanitized) GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
  // 4000 glyphs of 252 x 255 from a few bytes: within the floor, 257 MB to build.
  const TBytes F = SharedDataFont(4000, 252, 255, false, 16);
  const std::string Result = gsw::test::RunWithLittleMemory(size_t{96} << 20, [&] {
    TMtkFont Font;
    const std::vector<std::string> Messages = Load(Font, F);
    return (Messages.empty() ? std::string("no message") : Messages[0]) + "; " + std::to_string(Font.Count()) +
           " glyphs";
  });
  EXPECT_EQ(Result, "Not enough memory to read the Mediatek FON file. Its 4000 glyphs of 255 rows do not fit in "
                    "memory.; 0 glyphs");
}

// What is no font file is refused at once with a message naming the file, the font
// unchanged: endless devices, pipes, files larger than any Mediatek font.
TEST(MtkReader, FilesThatCannotBeFontsAreRefusedAtOnce) {
  gsw::test::TTempDir Dir("gsw_reader");
  ASSERT_EQ(::mkfifo(Dir.File("pipe.mtf").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", Dir.File("zero.mtf"));
  std::ofstream(Dir.File("huge.mtf")) << "FON";
  std::filesystem::resize_file(Dir.File("huge.mtf"), MaxMtkFileSize + 1);  // sparse
  struct TCase {
    std::string Path, Expected;
  };
  const TCase Cases[] = {
      {"/dev/zero", "a character device, not a regular file"},
      {Dir.File("zero.mtf"), "a character device, not a regular file"},
      {Dir.File("pipe.mtf"), "a pipe, not a regular file"},
      {Dir.File("huge.mtf"), std::to_string(MaxMtkFileSize + 1) + " bytes, more than the " +
                                 std::to_string(MaxMtkFileSize) + " bytes that a Mediatek font file can hold"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Path);
    TMtkFont Font;
    Font.AddGlyph(TBitmap(3, 3), 1);
    const auto Start = std::chrono::steady_clock::now();
    try {
      MediatekForm().ReadFile(Font, C.Path);
      ADD_FAILURE() << "no error";
    } catch (const EGswError& E) {
      EXPECT_NE(std::string(E.what()).find("\"" + C.Path + "\""), std::string::npos) << E.what();
      EXPECT_NE(std::string(E.what()).find(C.Expected), std::string::npos) << E.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(2));
    EXPECT_EQ(Font.Count(), 1);
  }
}

namespace {

// A stream that says it holds Size bytes of zeros, without holding them.
class TVastStream : public std::streambuf {
 public:
  explicit TVastStream(std::streamoff Size) : FSize(Size) {}

 protected:
  pos_type seekoff(off_type Off, std::ios_base::seekdir Dir, std::ios_base::openmode) override {
    FPos = Dir == std::ios_base::beg ? Off : Dir == std::ios_base::end ? FSize + Off : FPos + Off;
    return FPos;
  }
  pos_type seekpos(pos_type Pos, std::ios_base::openmode Mode) override {
    return seekoff(off_type(Pos), std::ios_base::beg, Mode);
  }

 private:
  std::streamoff FSize;
  std::streamoff FPos = 0;
};

}  // namespace

TEST(MtkReader, StreamsLargerThanAnyFontAreRefused) {
  TVastStream Vast(static_cast<std::streamoff>(MaxMtkFileSize) + 1);
  std::istream In(&Vast);
  TMtkFont Font;
  Font.AddGlyph(TBitmap(3, 3), 1);
  try {
    Font.LoadFromStream(In);
    ADD_FAILURE() << "no error";
  } catch (const EGswError& E) {
    EXPECT_NE(std::string(E.what()).find("more than the " + std::to_string(MaxMtkFileSize) + " bytes"),
              std::string::npos)
        << E.what();
  }
  EXPECT_EQ(Font.Count(), 1);
}

// The largest file is derived from the format: the largest legal fonts fit it.
TEST(MtkReader, TheLargestFileHoldsTheLargestFonts) {
  // 65535 uncompressed glyphs of 255 x 255.
  EXPECT_GE(MaxMtkFileSize, 11 + (65535ull * 255 * 255 + 7) / 8 + 22 + 277 + 3);
  // 16380 compressed glyphs of fixed width whose every pixel is a 4-bit code, rows of 256.
  EXPECT_GE(MaxMtkFileSize, 65536 + 16380ull * 255 * 256 / 2 + 22 + 277 + 3);
  EXPECT_EQ(MtkMaxCompressedGlyphs(false), 16380);
  EXPECT_EQ(MtkMaxCompressedGlyphs(true), 13104);
}
