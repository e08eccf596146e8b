/*
 * Tests the form that writes each glyph of a font as its own BMP file in a folder, through
 * GlyphFilesForm().WriteFile, which returns a TWriteReport. Files are named by glyph index in five
 * digits, and glyphs of width 0 get no file. The tests check pixels and palette against the font,
 * the making of a missing folder and the overwriting of only the form's own names. They also check
 * the refusal of an empty font and the naming of a folder that cannot be made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bmpcodec.h"
#include "fileforms.h"
#include "fonttestutil.h"
#include "savefile.h"

using namespace gsw;
using namespace gsw::test;
namespace fs = std::filesystem;

namespace {

// Sorted, because directory order is not fixed.
std::vector<std::string> FilesIn(const fs::path& Dir) {
  std::vector<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(Dir)) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

}  // namespace

TEST(SeparateBmps, OneFilePerGlyphWithItsIndexesAndPalette) {
  for (int Colours : {4, 2}) {
    SCOPED_TRACE(Colours);
    TTempDir Dir("gsw_sepbmp");
    TMtkFont Font;
    // The widths are 3, 0 and 4. Glyph 1 is 0 wide, so it gets no file and is reported in
    // SkippedEmpty; the others keep their indexes, 00000 and 00002.
    MakeFont(Font, Colours, 5, {3, 0, 4});
    const std::string Folder = (Dir.Path() / "out" / "glyphs").string();  // created when missing
    const TWriteReport Report = GlyphFilesForm().WriteFile(Font, Folder);
    EXPECT_EQ(Report.FilesWritten, 2);
    EXPECT_EQ(Report.SkippedEmpty, (std::vector<int>{1}));
    EXPECT_EQ(FilesIn(Folder), (std::vector<std::string>{"00000.bmp", "00002.bmp"}));
    for (int I : {0, 2}) {
      char Name[16];
      // "%.5d" pads with zeros to five digits, so 2 becomes "00002".
      std::snprintf(Name, sizeof Name, "%.5d.bmp", I);
      const TBmpImage Image = LoadBmpFile((fs::path(Folder) / Name).string());
      EXPECT_TRUE(Image.Bitmap.SamePixels(*Font.GetGlyph(I)));
      EXPECT_EQ(*Image.Bitmap.Palette(), *Font.GetGlyph(I)->Palette());
    }
  }
}

TEST(SeparateBmps, OverwritesItsOwnNamesAndLeavesOtherFiles) {
  TTempDir Dir("gsw_sepbmp");
  TMtkFont Font;
  MakeFont(Font, 4, 3, std::vector<int>(66, 1));
  {
    // 00042 is among the 66 names 00000 to 00065 and gets overwritten. 00070 lies past them and
    // must stay, so 66 written plus 1 makes 67.
    std::ofstream(Dir.File("00042.bmp")) << "old";
    std::ofstream(Dir.File("00070.bmp")) << "from a larger export";
  }
  GlyphFilesForm().WriteFile(Font, Dir.Path().string() + "/");
  const std::string First = ReadWholeFile(Dir.File("00065.bmp"), BmpFileLimit);
  EXPECT_NE(ReadWholeFile(Dir.File("00042.bmp"), BmpFileLimit), "old");
  GlyphFilesForm().WriteFile(Font, Dir.Path().string());  // no trailing separator: the same files
  EXPECT_EQ(ReadWholeFile(Dir.File("00065.bmp"), BmpFileLimit), First);
  EXPECT_EQ(ReadWholeFile(Dir.File("00070.bmp"), BmpFileLimit), "from a larger export");
  EXPECT_EQ(FilesIn(Dir.Path()).size(), 67u);
}

TEST(SeparateBmps, EmptyFontWritesNothing) {
  TTempDir Dir("gsw_sepbmp");
  TMtkFont Font;
  try {
    GlyphFilesForm().WriteFile(Font, Dir.Path().string());
    ADD_FAILURE() << "no error";
  } catch (const EGswError& E) {
    EXPECT_EQ(E.FileName(), Dir.Path().string());
    EXPECT_NE(E.Reason().find("no glyphs"), std::string::npos) << E.what();
  }
  // The refusal comes before any file is made.
  EXPECT_TRUE(FilesIn(Dir.Path()).empty());
}

TEST(SeparateBmps, FolderThatCannotBeMadeIsNamed) {
  TTempDir Dir("gsw_sepbmp");
  std::ofstream(Dir.File("file")) << "x";
  TMtkFont Font;
  MakeFont(Font, 4, 3, {2});
  // A folder cannot be made under a regular file.
  const std::string Folder = Dir.File("file") + "/sub";
  try {
    GlyphFilesForm().WriteFile(Font, Folder);
    FAIL();
  } catch (const EGswError& E) {
    EXPECT_NE(std::string(E.what()).find(Folder), std::string::npos) << E.what();
  }
}
