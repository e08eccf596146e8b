#pragma once
// Small fonts with known pixels for the file form tests.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "mtkfont.h"

namespace gsw::test {

// A 4-colour compressed font of variable width (Colours 4) or a 2-colour uncompressed
// font of fixed width (Colours 2); pixel (x, y) of glyph i is (x + 2y + i) mod Colours.
inline void MakeFont(TMtkFont& Font, int Colours, int Height, const std::vector<int>& Widths,
                     const std::vector<uint8_t>& Pads = {}) {
  Font.Clear();
  Font.Height = static_cast<uint8_t>(Height);
  Font.BitsPerPixel = Colours == 4 ? 2 : 1;
  Font.Compression = Colours == 4 ? 1 : 0;
  Font.VariableWidth = Colours == 4;
  const TPaletteRef Palette = Colours == 4 ? TMtkFont::CreatePalette4() : TMtkFont::CreatePalette2();
  for (size_t I = 0; I < Widths.size(); ++I) {
    TBitmap Glyph(Widths[I], Height, Palette);
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Widths[I]; ++X)
        Glyph.SetPixel(X, Y, static_cast<uint8_t>((X + 2 * Y + static_cast<int>(I)) % Colours));
    Font.AddGlyph(Glyph, I < Pads.size() ? Pads[I] : 1);
  }
}

inline std::vector<int> WidthsOf(const TMtkFont& Font) {
  std::vector<int> W;
  for (int I = 0; I < Font.Count(); ++I) W.push_back(Font.GetGlyph(I)->Width());
  return W;
}

inline std::vector<int> PadsOf(const TMtkFont& Font) {
  std::vector<int> P;
  for (int I = 0; I < Font.Count(); ++I) P.push_back(Font.GetPadValue(I));
  return P;
}

inline void ExpectSameGlyphs(const TMtkFont& A, const TMtkFont& B) {
  ASSERT_EQ(A.Count(), B.Count());
  for (int I = 0; I < A.Count(); ++I) EXPECT_TRUE(A.GetGlyph(I)->SamePixels(*B.GetGlyph(I))) << "glyph " << I;
}

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TTempDir {
 public:
  explicit TTempDir(const std::string& Name)
      : FPath(std::filesystem::temp_directory_path() /
              (Name + "_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TTempDir() {
    std::error_code Ec;
    std::filesystem::remove_all(FPath, Ec);
  }
  std::string File(const std::string& Name) const { return (FPath / Name).string(); }
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
};

}  // namespace gsw::test
