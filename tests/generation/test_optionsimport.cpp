/*
 * Tests reading generation options back from a saved font, and merging them into a
 * TGenerationOptions. The file's bytes are searched for an options block, whose record and face
 * name become imported options. Without a block, the file name is parsed as an options
 * description, and its words are matched against a face list. ApplyImportedOptions then merges the
 * result, keeping what the source does not carry and bringing values into range. BuildOptionsBlock
 * and BuildOptionsDescription write the inputs, so most tests round-trip through them. A fixture
 * finally regenerates a font from imported settings and compares its bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "fileforms.h"
#include "conversiontable.h"
#include "creationrules.h"
#include "fontgenerator.h"
#include "gswerror.h"
#include "optionsimport.h"
#include "optionsrecord.h"

using namespace gsw;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// A description with one bracketed part per option plus ".mtf", as BuildOptionsDescription writes
// it; several tests parse it against Faces.
const std::string WorkedName =
    "Kestrel Sans Bold 16 [19 pix] [Spc 8] [Outline 1] [CutLR MinWidth 2] [4Color VarW].mtf";
// Plays the installed face list; of its entries only "Kestrel Sans" matches words in WorkedName.
const std::vector<std::string> Faces = {"DejaVu Sans", "Kestrel Sans", "Liberation Mono"};

// Copies the block's bytes into a std::string so it can be joined with other file contents and
// searched by FindOptionsBlock.
std::string BlockText(const TGenerationOptions& Options) {
  const TByteArray Block = BuildOptionsBlock(Options);
  return std::string(Block.begin(), Block.end());
}

// Scratch directory named by process id and current test name, so parallel processes and tests do
// not collide; it is emptied before creation and removed on destruction.
class TTempDir {
 public:
  TTempDir() {
    Path = fs::temp_directory_path() / ("gsw-optionsimport-" + std::to_string(::getpid()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TTempDir() { fs::remove_all(Path); }
  // Writes the bytes as given and returns the full path; Name may hold a subfolder, which must
  // already exist.
  std::string Write(const std::string& Name, const std::string& Contents) const {
    const fs::path File = Path / Name;
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(File, std::ios::binary) << Contents;
    return File.string();
  }
  fs::path Path;
};

}  // namespace

// Junk bytes come before the marker and a second block follows the first; only the first
// "FONT_INFO" found is read, so its face and size of 20 are returned.
TEST(OptionsImport, BlockIsFoundAnywhereAndTheFirstOneWins) {
  TGenerationOptions First;
  First.Font.FaceName = "Kestrel Sans";
  First.Font.Size = 20;
  TGenerationOptions Second;
  Second.Font.FaceName = "Other";
  // The "s" literal keeps the embedded NUL bytes; a plain char literal would stop the string at
  // the first "\0".
  const std::string Contents = "FON\0\x01\x02 junk [Glyphsmithwerk 0.5.3]"s + BlockText(First) +
                               std::string(2, '\0') + BlockText(Second);
  TOptionsRecord Rec{};
  std::string Face;
  ASSERT_TRUE(FindOptionsBlock(Contents, Rec, Face));
  EXPECT_EQ(Face, "Kestrel Sans");
  EXPECT_EQ(Rec[0], 1);
  EXPECT_EQ(Rec[1], 20);

  // The "[" before the marker, the version and the "]" are not checked.
  ASSERT_TRUE(FindOptionsBlock("FONT_INFO\x07\x0B\0\0\0\0\0\0\0\0\x02xy"s, Rec, Face));
  // Record bytes follow the marker directly: 0x07 and 0x0B land in Rec[0] and Rec[1], the eight
  // zeros fill the rest of the ten, then length 2 reads "xy".
  EXPECT_EQ(Rec[0], 7);
  EXPECT_EQ(Rec[1], 11);
  EXPECT_EQ(Face, "xy");

  // Matching needs all nine marker characters, in upper case.
  EXPECT_FALSE(FindOptionsBlock("FONT_INF", Rec, Face));
  EXPECT_FALSE(FindOptionsBlock("font_info", Rec, Face));
  EXPECT_FALSE(FindOptionsBlock("", Rec, Face));
}

TEST(OptionsImport, BlockCutOffByTheEndReadsZeros) {
  TOptionsRecord Rec{};
  // Filled with 0xEE so the check below shows every record byte is overwritten, not left as it
  // was.
  Rec.fill(0xEE);
  std::string Face = "old";
  ASSERT_TRUE(FindOptionsBlock("....[FONT_INFO", Rec, Face));
  EXPECT_EQ(Rec, TOptionsRecord{});
  EXPECT_EQ(Face, "");
  // The all-zero record and empty face still import and apply without error.
  const TImportedOptions Imported = ImportOptionsFromBlock(Rec, Face);
  TGenerationOptions Options;
  ApplyImportedOptions(Imported, Options);
  EXPECT_EQ(Options.Font.FaceName, "");
  EXPECT_EQ(Options.Font.Size, 1);  // size 0 shows as 1

  // The face's length says 12 but only "Kes" is there.
  std::string Cut = BlockText([] {
    TGenerationOptions O;
    O.Font.FaceName = "Kestrel Sans";
    O.Font.Size = 16;
    return O;
  }());
  // 24 bytes keep "[FONT_INFO" (10), the 10-byte record, the length byte (12) and just "Kes" (3).
  Cut.resize(24);
  // A face shorter than its length byte is taken as far as the contents go.
  ASSERT_TRUE(FindOptionsBlock(Cut, Rec, Face));
  EXPECT_EQ(Rec[1], 16);
  EXPECT_EQ(Face, "Kes");
}

// Saved differs from defaults in many fields, including unchecked ones; after import and apply the
// whole struct must equal Saved.
TEST(OptionsImport, WorkedExampleThroughTheBlock) {
  TGenerationOptions Saved;
  Saved.Font.FaceName = "Kestrel Sans";
  Saved.Font.Bold = true;
  Saved.Outline = 1;
  Saved.ExtraNarrow = true;
  Saved.MinWidth = 2;
  Saved.RightMargin = 6;  // unchecked, changed
  Saved.TopCut = 3;       // unchecked, changed
  Saved.BackColor2 = true;
  Saved.DispInvalidUnicodeChars = true;
  TOptionsRecord Rec{};
  std::string Face;
  ASSERT_TRUE(FindOptionsBlock(BlockText(Saved), Rec, Face));
  const TImportedOptions Imported = ImportOptionsFromBlock(Rec, Face);
  EXPECT_EQ(Imported.Source, TOptionsSource::Block);
  EXPECT_EQ(Imported.MinWidth, 2);
  // With the right margin unchecked the imported margin is -1, but the stored 6 is kept in
  // BlockRightMargin, which lets the equality below hold with RightMarginOn off and RightMargin 6.
  EXPECT_EQ(Imported.RightMargin, -1);
  EXPECT_EQ(Imported.BlockRightMargin, 6);

  TGenerationOptions Options;  // defaults, different from Saved in many places
  // Saved keeps the default type, so applying the block must replace this Color2.
  Options.FontType = TFontType::Color2;
  ApplyImportedOptions(Imported, Options);
  EXPECT_EQ(Options, Saved);
}

TEST(OptionsImport, WorkedExampleThroughTheName) {
  const TImportedOptions Imported = ImportOptionsFromName(WorkedName, Faces);
  EXPECT_EQ(Imported.Source, TOptionsSource::FileName);
  EXPECT_TRUE(Imported.HasFace);
  EXPECT_EQ(Imported.Font.FaceName, "Kestrel Sans");
  EXPECT_TRUE(Imported.HasSize);
  EXPECT_EQ(Imported.Font.Size, 16);
  EXPECT_TRUE(Imported.Font.Bold);
  EXPECT_FALSE(Imported.Font.Italic || Imported.Font.Underline || Imported.Font.StrikeOut);
  EXPECT_EQ(Imported.SpaceWidth, 8);
  EXPECT_EQ(Imported.Outline, 1);
  EXPECT_EQ(Imported.MinWidth, 2);
  EXPECT_FALSE(Imported.SameWidth);
  // -1 marks an option the name has no part for.
  EXPECT_EQ(Imported.RightMargin, -1);
  EXPECT_EQ(Imported.TopCut, -1);
  EXPECT_EQ(Imported.BottomCut, -1);
  EXPECT_FALSE(Imported.Width4);
  // A name carries no block flags, which is why BackColor2 and DispInvalidUnicodeChars survive the
  // apply below.
  EXPECT_FALSE(Imported.HasBlockFlags);

  TGenerationOptions Options;
  Options.Font.FaceName = "Old Face";
  Options.Font.Italic = true;
  Options.BackColor2 = true;  // the name leaves these two alone
  Options.DispInvalidUnicodeChars = true;
  // Expected has the margin off and Italic off: an absent margin part unchecks it, and the style
  // words in the name replace the old style.
  Options.RightMarginOn = true;
  Options.FontType = TFontType::Color2;
  ApplyImportedOptions(Imported, Options);
  TGenerationOptions Expected;
  Expected.Font.FaceName = "Kestrel Sans";
  Expected.Font.Bold = true;
  Expected.Outline = 1;
  Expected.ExtraNarrow = true;
  Expected.MinWidth = 2;
  Expected.BackColor2 = true;
  Expected.DispInvalidUnicodeChars = true;
  // The name's "[4Color VarW]" also turns the Color2 set above back into the default type.
  EXPECT_EQ(Options, Expected);
}

// A face missing from the list only clears HasFace; size, style and cut are still read, and
// applying keeps the previous face name.
TEST(OptionsImport, NameWithTheFaceNotInstalledKeepsTheOldFace) {
  const TImportedOptions Imported = ImportOptionsFromName(WorkedName, {"DejaVu Sans"});
  EXPECT_EQ(Imported.Source, TOptionsSource::FileName);
  EXPECT_FALSE(Imported.HasFace);
  EXPECT_EQ(Imported.Font.Size, 16);
  EXPECT_TRUE(Imported.Font.Bold);
  EXPECT_EQ(Imported.MinWidth, 2);
  TGenerationOptions Options;
  Options.Font.FaceName = "Old Face";
  ApplyImportedOptions(Imported, Options);
  EXPECT_EQ(Options.Font.FaceName, "Old Face");
  EXPECT_TRUE(Options.Font.Bold);
  EXPECT_EQ(Options.Font.Size, 16);
  EXPECT_TRUE(Options.ExtraNarrow);
}

// Faces are tried on words before the size from the last word backwards, widening one word at a
// time, and the first hit wins; so "Mono" beats "Kestrel Sans Mono", matching ignores case but
// keeps the name's spelling, and only such tails are tried.
TEST(OptionsImport, ShortestTailOfWordsNamingAFaceWins) {
  const std::string Name = "Kestrel Sans Mono 12 [14 pix] [Spc 8] [4Color VarW].mtf";
  EXPECT_EQ(ImportOptionsFromName(Name, {"Kestrel Sans Mono", "Mono"}).Font.FaceName, "Mono");
  EXPECT_EQ(ImportOptionsFromName(Name, {"Kestrel Sans Mono"}).Font.FaceName, "Kestrel Sans Mono");
  EXPECT_EQ(ImportOptionsFromName(Name, {"kestrel sans MONO"}).Font.FaceName, "Kestrel Sans Mono");
  EXPECT_FALSE(ImportOptionsFromName(Name, {"Sans Mono Kestrel", "Kestrel Sans"}).HasFace);
}

TEST(OptionsImport, OddNames) {
  struct TCase {
    std::string Name;
    TOptionsSource Source;
    const char* Face;  // nullptr: none found
    int Size;          // -1: none found
    int SpaceWidth, Outline, MinWidth, RightMargin, TopCut, BottomCut;
    bool SameWidth, Width4, Bold;
  };
  const TOptionsSource N = TOptionsSource::None, F = TOptionsSource::FileName;
  // Fields follow TCase; 0 for Outline means none. The first five rows lack a bracket before a
  // lower-case "pix" and give no description at all. Leading zeros are read (0007 is 7) and
  // 2147483647 still fits, while 99999999999 is not taken as a size.
  const TCase Cases[] = {
      {"Kestrel Sans Bold 16.mtf", N, nullptr, -1, -1, 0, -1, -1, -1, -1, false, false, false},
      {"Kestrel Sans 16 19 pix.mtf", N, nullptr, -1, -1, 0, -1, -1, -1, -1, false, false, false},
      {"Kestrel Sans 16 [19 PIX] [Spc 8].mtf", N, nullptr, -1, -1, 0, -1, -1, -1, -1, false, false, false},
      {"pix", N, nullptr, -1, -1, 0, -1, -1, -1, -1, false, false, false},
      {"", N, nullptr, -1, -1, 0, -1, -1, -1, -1, false, false, false},
      // Round brackets open the height part too; no [Spc n] gives -1 (shown as 0).
      {"Kestrel Sans 16 (19 pix) [Spc 3].bin", F, "Kestrel Sans", 16, 3, 0, -1, -1, -1, -1, false, false, false},
      // The character after the height part joins the last word, so this size is not seen.
      {"Kestrel Sans 16 (19 pix).bin", F, nullptr, -1, -1, 0, -1, -1, -1, -1, false, false, false},
      // No style word clears the style; words are found without their brackets.
      {"Kestrel Sans 9 [10 pix] Spc 3 Outline 2 SameWidthNums Width4.mtf", F, "Kestrel Sans", 9, 3, 2, -1, -1, -1,
       -1, true, true, false},
      {"Kestrel Sans bold 9 [10 pix] [Outline] [RightMargin 0] [TopCut 4] [BottomCut 5].mtf", F, "Kestrel Sans", 9,
       -1, 0, -1, 0, 4, 5, false, false, true},
      // Brackets without numbers.
      {"Kestrel Sans 9 [ pix] [Spc] [CutLR MinWidth ] [TopCut x].mtf", F, "Kestrel Sans", 9, -1, 0, -1, -1, -1, -1,
       false, false, false},
      {"[pix]", F, nullptr, -1, -1, 0, -1, -1, -1, -1, false, false, false},
      {"Kestrel Sans 16 [19 pix", F, "Kestrel Sans", 16, -1, 0, -1, -1, -1, -1, false, false, false},
      // A size too large for 32 bits is not taken: it joins the words before it.
      {"Kestrel Sans 99999999999 [19 pix] [Spc 1].mtf", F, nullptr, -1, 1, 0, -1, -1, -1, -1, false, false, false},
      {"Kestrel Sans 12 99999999999 [19 pix] [Spc 1].mtf", F, nullptr, -1, 1, 0, -1, -1, -1, -1, false, false,
       false},
      {"Kestrel Sans 0007 [19 pix] [Spc 0012].mtf", F, "Kestrel Sans", 7, 12, 0, -1, -1, -1, -1, false, false, false},
      {"Kestrel Sans 2147483647 [19 pix] [Spc 2147483647].mtf", F, "Kestrel Sans", 2147483647, 2147483647, 0, -1, -1,
       -1, -1, false, false, false},
      // Non-ASCII faces are matched byte for byte.
      {"D\xC3\xA9j\xC3\xA0 Vu 12 [14 pix] [Spc 4].mtf", F, "D\xC3\xA9j\xC3\xA0 Vu", 12, 4, 0, -1, -1, -1, -1, false,
       false, false},
      {"\xFF\xFE 12 [14 pix] [Spc 4\xFF].mtf", F, nullptr, 12, 4, 0, -1, -1, -1, -1, false, false, false},
  };
  // The second face is UTF-8 bytes matched as they stand; in the "\xFF\xFE" row no face matches,
  // yet size 12 and space width 4 are read, the digits stopping at the byte after them.
  const std::vector<std::string> List = {"Kestrel Sans", "D\xC3\xA9j\xC3\xA0 Vu"};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TImportedOptions I = ImportOptionsFromName(C.Name, List);
    EXPECT_EQ(I.Source, C.Source);
    // When nothing was found, applying must change no field, checked against a default-constructed
    // copy.
    if (C.Source == TOptionsSource::None) {
      TGenerationOptions Options, Before;
      ApplyImportedOptions(I, Options);
      EXPECT_EQ(Options, Before);
      continue;
    }
    // nullptr and -1 in the table stand for the Has flags being false, so values are compared only
    // when found.
    EXPECT_EQ(I.HasFace, C.Face != nullptr);
    if (C.Face) {
      EXPECT_EQ(I.Font.FaceName, C.Face);
    }
    EXPECT_EQ(I.HasSize, C.Size != -1);
    if (C.Size != -1) {
      EXPECT_EQ(I.Font.Size, C.Size);
    }
    EXPECT_EQ(I.SpaceWidth, C.SpaceWidth);
    EXPECT_EQ(I.Outline, C.Outline);
    EXPECT_EQ(I.MinWidth, C.MinWidth);
    EXPECT_EQ(I.RightMargin, C.RightMargin);
    EXPECT_EQ(I.TopCut, C.TopCut);
    EXPECT_EQ(I.BottomCut, C.BottomCut);
    EXPECT_EQ(I.SameWidth, C.SameWidth);
    EXPECT_EQ(I.Width4, C.Width4);
    EXPECT_EQ(I.Font.Bold, C.Bold);
  }
}

TEST(OptionsImport, VeryLongNamesAreParsed) {
  std::string ManyWords;
  for (int I = 0; I < 50000; ++I) ManyWords += "w ";
  const std::string Tail = "12 [14 pix] [Spc 4] " + std::string(100000, 'a') + ".mtf";
  // 50000 words before the face still let it be found just before the size.
  TImportedOptions I = ImportOptionsFromName(ManyWords + "Kestrel Sans " + Tail, Faces);
  EXPECT_EQ(I.Font.FaceName, "Kestrel Sans");
  EXPECT_EQ(I.SpaceWidth, 4);
  // The scan runs over every word to the front without finding a face.
  I = ImportOptionsFromName("Kestrel Sans " + ManyWords + Tail, Faces);
  // Without a face the rest of the description is still read.
  EXPECT_FALSE(I.HasFace);
  EXPECT_EQ(I.Font.Size, 12);
}

// An option number too large for int throws EOptionsImportError, whose Partial keeps what was
// parsed before the failure: face, style and size.
TEST(OptionsImport, HugeBracketedNumberStopsWithPartialFaceStyleSize) {
  try {
    ImportOptionsFromName("Kestrel Sans Italic 14 [19 pix] [Spc 8] [Outline 99999999999] [4Color VarW].mtf", Faces);
    FAIL() << "no error";
  } catch (const EOptionsImportError& E) {
    EXPECT_STREQ(E.what(), "'99999999999' is not a valid integer value");
    EXPECT_EQ(E.Partial.Source, TOptionsSource::FileName);
    EXPECT_EQ(E.Partial.Font.FaceName, "Kestrel Sans");
    EXPECT_TRUE(E.Partial.Font.Italic);
    EXPECT_EQ(E.Partial.Font.Size, 14);
  }
  // 2147483648 is one past the largest int, so this value throws where 2147483647 was accepted.
  EXPECT_THROW(ImportOptionsFromName("A 1 [2 pix] [Spc 2147483648].mtf", Faces), EOptionsImportError);
}

// FindOptionValue returns the digits after Word, -1 when Word or its number is missing, and 0 when
// Word is found and takes no number; brackets are optional, matching is case-sensitive, and
// reading stops at the first non-digit.
TEST(OptionsImport, FindOptionValue) {
  struct TCase {
    const char* R;
    const char* Word;
    bool HasNumber;
    int Expected;
  };
  const TCase Cases[] = {
      {" [Spc 8] [Outline 1] ", "Spc", true, 8},
      {" [Spc 8] [Outline 1] ", "Outline", true, 1},
      {" [Spc 8] [Outline 1] ", "TopCut", true, -1},
      {" Spc 12 ", "Spc", true, 12},
      {" [Spc 12x] ", "Spc", true, 12},
      {" [Spc x] ", "Spc", true, -1},
      {" [Spc -3] ", "Spc", true, -1},
      {" [Spc ", "Spc", true, -1},
      {" [spc 8] ", "Spc", true, -1},  // case matters
      {" [Width4] ", "Width4", false, 0},
      {" Width4.mtf ", "Width4", false, 0},
      {" [Width] ", "Width4", false, -1},
      {" [CutLR MinWidth 2] [4Color VarW].mtf ", "CutLR MinWidth", true, 2},
  };
  for (const TCase& C : Cases) EXPECT_EQ(FindOptionValue(C.R, C.Word, C.HasNumber), C.Expected) << C.R;
  // 4294967296 is 2^32; instead of returning -1 the call throws.
  EXPECT_THROW(FindOptionValue(" [Spc 4294967296] ", "Spc", true), EGswError);
}

// IsAllDigits needs at least one character, all '0' to '9'; IndexOfText gives the first
// whole-string match ignoring case, or -1.
TEST(OptionsImport, TextHelpers) {
  EXPECT_TRUE(IsAllDigits("0123456789"));
  EXPECT_FALSE(IsAllDigits(""));
  EXPECT_FALSE(IsAllDigits("12 "));
  EXPECT_FALSE(IsAllDigits("-1"));
  EXPECT_EQ(IndexOfText({"Mono", "Kestrel Sans", "kestrel sans"}, "KESTREL SANS"), 1);
  EXPECT_EQ(IndexOfText({"Mono"}, "Mon"), -1);
  EXPECT_EQ(IndexOfText({}, ""), -1);
}

// Applying clamps each value into its spin range: size 300 and outline 255 become 100, space width
// -1 becomes 0, and min width 200 becomes 100 with the cut switched on.
TEST(OptionsImport, ApplyBringsValuesIntoTheSpinRanges) {
  TImportedOptions Imported;
  Imported.Source = TOptionsSource::Block;
  Imported.HasSize = true;
  Imported.Font.Size = 300;
  Imported.SpaceWidth = -1;
  Imported.Outline = 255;
  Imported.MinWidth = 200;
  Imported.RightMargin = 101;
  Imported.TopCut = 100;
  // 0 is a found value, unlike -1, so the bottom cut is switched on with 0.
  Imported.BottomCut = 0;
  TGenerationOptions Options;
  ApplyImportedOptions(Imported, Options);
  EXPECT_EQ(Options.Font.Size, 100);
  EXPECT_EQ(Options.SpaceWidth, 0);
  EXPECT_EQ(Options.Outline, 100);
  EXPECT_TRUE(Options.ExtraNarrow);
  EXPECT_EQ(Options.MinWidth, 100);
  EXPECT_EQ(Options.RightMargin, 100);
  EXPECT_EQ(Options.TopCut, 100);
  EXPECT_TRUE(Options.BottomCutOn);
  EXPECT_EQ(Options.BottomCut, 0);

  Imported.Font.Size = 0;
  ApplyImportedOptions(Imported, Options);
  // Size 0 is raised to the lowest size, 1.
  EXPECT_EQ(Options.Font.Size, 1);
}

TEST(OptionsImport, FileUsesItsBlockFirstThenItsName) {
  TTempDir Dir;
  TGenerationOptions Saved;
  Saved.Font.FaceName = "Liberation Mono";
  Saved.Font.Size = 30;
  Saved.Font.Italic = true;
  // A block wins over an options description in the name.
  const std::string WithBlock = Dir.Write(WorkedName, "FON....[Glyphsmithwerk 0.5.3]" + BlockText(Saved));
  TImportedOptions Imported = ImportOptions(WithBlock, Faces);
  EXPECT_EQ(Imported.Source, TOptionsSource::Block);
  EXPECT_EQ(Imported.Font.FaceName, "Liberation Mono");
  EXPECT_EQ(Imported.Font.Size, 30);
  TOptionsRecord Rec{};
  std::string Face;
  // ReadOptionsBlock finds the same block in the file on disk.
  EXPECT_TRUE(ReadOptionsBlock(WithBlock, Rec, Face));

  // Overwrites the same path, now without a block, so the name is parsed.
  const std::string WithoutBlock = Dir.Write(WorkedName, "FON....[Glyphsmithwerk 0.5.3]");
  Imported = ImportOptions(WithoutBlock, Faces);
  EXPECT_EQ(Imported.Source, TOptionsSource::FileName);
  EXPECT_EQ(Imported.Font.FaceName, "Kestrel Sans");

  // The folder's name takes no part.
  fs::create_directories(Dir.Path / "Kestrel Sans 9 [9 pix]");
  // Only "plain.mtf" is parsed, though its folder is named like a description.
  Imported = ImportOptions(Dir.Write("Kestrel Sans 9 [9 pix]/plain.mtf", "FON"), Faces);
  EXPECT_EQ(Imported.Source, TOptionsSource::None);

  // A missing file throws from both readers.
  EXPECT_THROW(ImportOptions((Dir.Path / "missing.mtf").string(), Faces), EGswError);
  EXPECT_THROW(ReadOptionsBlock((Dir.Path / "missing.mtf").string(), Rec, Face), EGswError);
}

TEST(OptionsImport, TwoColourNameComesBackAsFourColourWithoutTheCut) {
  TGenerationOptions Saved;
  Saved.Font.FaceName = "Kestrel Sans";
  Saved.FontType = TFontType::Color2;
  Saved.ExtraNarrow = true;
  Saved.MinWidth = 12;
  // 17 is the pixel height written into the "[N pix]" part.
  const TImportedOptions Imported = ImportOptionsFromName(BuildOptionsDescription(Saved, 17) + ".bin", Faces);
  TGenerationOptions Options = Saved;
  // Options start as Saved (Color2, cut on, min width 12); the description leaves the cut out, so
  // applying turns it off and keeps 12, and the type ends as Color4.
  ApplyImportedOptions(Imported, Options);
  EXPECT_EQ(Options.FontType, TFontType::Color4);
  EXPECT_FALSE(Options.ExtraNarrow);
  EXPECT_EQ(Options.MinWidth, 12);
}

// Where a file records its font type: the Mediatek header first, then the name.
TEST(OptionsImport, RecordedFontType) {
  // The explicit length 11 keeps the embedded NUL bytes in the header.
  const std::string Color2Header("FON\x00\x0a\x00\x01\x01\x00\x08\x10", 11);
  const std::string Color4Header("FON\x01\x13\x00\x02\x01\x00\x00\x10", 11);
  const struct {
    std::string Contents;
    std::optional<TFontType> Header;
  } Headers[] = {
      {Color2Header, TFontType::Color2},
      {Color4Header, TFontType::Color4},
      {Color2Header.substr(0, 10), std::nullopt},                                 // shorter than a header
      {std::string("FON\x00\x0a\x00\x01\x01\x00\x00\x10", 11), std::nullopt},  // width 0: not fixed
      {std::string("FON\x00\x0a\x00\x02\x01\x00\x08\x10", 11), std::nullopt},  // 2 bits uncompressed
      {std::string("FON\x02\x13\x00\x02\x01\x00\x00\x10", 11), std::nullopt},  // unknown compression
      {"FON....", std::nullopt},
      {"BM......." + Color2Header, std::nullopt},
  };
  // The header must open the contents: after a "BM" prefix a valid header is not found.
  for (const auto& Case : Headers) EXPECT_EQ(MtkHeaderFontType(Case.Contents), Case.Header) << Case.Contents;

  TGenerationOptions Saved;
  Saved.Font.FaceName = "Kestrel Sans";
  // Default options describe a Color4 font and Color2 options a Color2 one; a name with no colour
  // part records no type.
  const TImportedOptions Four = ImportOptionsFromName(BuildOptionsDescription(Saved, 17) + ".mtf", Faces);
  Saved.FontType = TFontType::Color2;
  const TImportedOptions Two = ImportOptionsFromName(BuildOptionsDescription(Saved, 17) + ".mtf", Faces);
  const TImportedOptions Neither = ImportOptionsFromName("Kestrel Sans 16 [17 pix] [Spc 8].mtf", Faces);
  EXPECT_EQ(Four.FontType, TFontType::Color4);
  EXPECT_EQ(Two.FontType, TFontType::Color2);
  EXPECT_EQ(Neither.FontType, std::nullopt);
  // The colour words are recognised without brackets too.
  EXPECT_EQ(ImportOptionsFromName("K 16 [17 pix] 2Color FixW.mtf", Faces).FontType, TFontType::Color2);

  // A block import records no font type.
  const TImportedOptions Block = ImportOptionsFromBlock(TOptionsRecord{1, 16}, "Kestrel Sans");
  const struct {
    std::optional<TFontType> Header;
    const TImportedOptions* Imported;
    TTypeSource Source;
    TFontType Type;
  } Records[] = {
      {TFontType::Color4, &Two, TTypeSource::Header, TFontType::Color4},
      {std::nullopt, &Two, TTypeSource::FileName, TFontType::Color2},
      {std::nullopt, &Neither, TTypeSource::None, TFontType::Color4},
      {std::nullopt, &Block, TTypeSource::None, TFontType::Color4},
      {TFontType::Color2, &Block, TTypeSource::Header, TFontType::Color2},
  };
  // The header's type wins; without one the name's type is used; with neither the source is None
  // and Type is not compared.
  for (const auto& Case : Records) {
    const TRecordedType Recorded = RecordedFontType(Case.Header, *Case.Imported);
    EXPECT_EQ(Recorded.Source, Case.Source);
    if (Case.Source != TTypeSource::None) {
      EXPECT_EQ(Recorded.Type, Case.Type);
    }
  }

  // From a file, only its header is read.
  TTempDir Dir;
  // A file that cannot be opened or read as a header, a directory or a device gives nullopt
  // instead of throwing, unlike ImportOptions.
  EXPECT_EQ(ReadMtkHeaderFontType(Dir.Write("two.bin", Color2Header + std::string(100, 'x'))), TFontType::Color2);
  EXPECT_EQ(ReadMtkHeaderFontType(Dir.Write("short.bin", "FON")), std::nullopt);
  EXPECT_EQ(ReadMtkHeaderFontType((Dir.Path / "missing.bin").string()), std::nullopt);
  EXPECT_EQ(ReadMtkHeaderFontType(Dir.Path.string()), std::nullopt);
  EXPECT_EQ(ReadMtkHeaderFontType("/dev/zero"), std::nullopt);
}

// Generating, saving and importing back: the imported settings regenerate the same font.
class OptionsRoundTrip : public ::testing::Test {
 protected:
  // The table section 1 runs up to 0x7E and is loaded as the preset both round trips generate
  // from; Saved sets each option a description can carry.
  void SetUp() override {
    LoadConversionTable(Table, Dir.Write("table.ini", "[1]\nDescription=ASCII\nMAX=0x7E\n"));
    LoadPreset(Table, 1);
    Saved.Font.FaceName = "DejaVu Sans";
    Saved.Font.Size = 14;
    Saved.Font.Bold = true;
    Saved.Outline = 1;
    Saved.ExtraNarrow = true;
    Saved.MinWidth = 3;
    Saved.SpaceWidth = 5;
    Saved.RightMarginOn = true;
    Saved.RightMargin = 2;
    Saved.TopCutOn = true;
    Saved.TopCut = 2;
    Saved.Width4 = true;
    Saved.SameWidthNumbers = true;
  }

  // Each call uses a fresh generator and saves with CreatorTag and an empty block, so equal
  // options give equal strings; FontHeight, when given, receives the height for the "[N pix]"
  // part.
  std::string Generate(const TGenerationOptions& Options, int* FontHeight = nullptr) {
    TFontGenerator Generator;
    TMtkFont Font;
    Generator.GenerateFont(Font, Options, Table);
    if (FontHeight) *FontHeight = Generator.FontHeight;
    std::ostringstream Out;
    Font.SaveToStream(Out, CreatorTag, TByteArray());
    return Out.str();
  }

  TTempDir Dir;
  TConversionTable Table;
  TGenerationOptions Saved;
};

TEST_F(OptionsRoundTrip, ThroughTheBlock) {
  Saved.BottomCut = 4;  // unchecked, changed
  Saved.BackColor2 = true;
  Saved.DispInvalidUnicodeChars = true;
  TFontGenerator Generator;
  TMtkFont Font;
  Generator.GenerateFont(Font, Saved, Table);
  // Saved under a plain name, so only the block can give the options back.
  const std::string File = (Dir.Path / "plain.mtf").string();
  // The block goes into the file beside the font data; the name says nothing.
  MediatekForm().WriteFile(Font, File, {CreatorTag, BuildOptionsBlock(Saved)});

  // Faces come from the real face list here, not the fixed list above.
  const TImportedOptions Imported = ImportOptions(File, InstalledFaces());
  ASSERT_EQ(Imported.Source, TOptionsSource::Block);
  TGenerationOptions Options;
  ApplyImportedOptions(Imported, Options);
  EXPECT_EQ(Options, Saved);
  EXPECT_EQ(Generate(Options), Generate(Saved));
}

TEST_F(OptionsRoundTrip, ThroughTheNameAlone) {
  int FontHeight = 0;
  const std::string Bytes = Generate(Saved, &FontHeight);
  // The name uses the generator's own height, so its "pix" part agrees with the saved font.
  const std::string Name = BuildOptionsDescription(Saved, FontHeight) + ".mtf";
  const std::string File = Dir.Write(Name, Bytes);
  // The outline must appear in the name, or the round trip would not cover it.
  EXPECT_NE(Name.find("[Outline 1]"), std::string::npos) << Name;

  const TImportedOptions Imported = ImportOptions(File, InstalledFaces());
  ASSERT_EQ(Imported.Source, TOptionsSource::FileName);
  TGenerationOptions Options;
  ApplyImportedOptions(Imported, Options);
  EXPECT_EQ(Options, Saved);
  // The regenerated bytes must equal the file's bytes exactly.
  EXPECT_EQ(Generate(Options), Bytes);
}
