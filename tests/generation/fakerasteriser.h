#pragma once
// A rasteriser of hand-made glyphs: each character is a few rows of '#' drawn with the
// cell's top-left at the given point.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rasteriser.h"

namespace gsw::test {

struct TFakeGlyph {
  int Advance = 0;
  std::vector<std::string> Rows;  // '#' is a shape pixel; row 0 is the cell's top
  int Left = 0;                   // column offset of Rows from the cell's left
};

class TFakeRasteriser : public IRasteriser {
 public:
  int CellHeight = 10;
  std::map<uint16_t, TFakeGlyph> Glyphs;
  std::vector<TUnicodeRange> Ranges;
  int Selects = 0;
  int Draws = 0;
  // Whether it gives the generation run workers: copies of itself.
  bool GivesWorkers = false;

  void SelectFont(const TRasterFont&) override { ++Selects; }
  TTextExtent TextExtent(uint16_t Char) override {
    auto It = Glyphs.find(Char);
    return {It == Glyphs.end() ? 0 : It->second.Advance, CellHeight};
  }
  void DrawChar(TBitmap& Bitmap, int X, int Y, uint16_t Char, uint8_t TextIndex) override {
    ++Draws;
    auto It = Glyphs.find(Char);
    if (It == Glyphs.end()) return;
    const TFakeGlyph& G = It->second;
    for (size_t R = 0; R < G.Rows.size(); ++R)
      for (size_t C = 0; C < G.Rows[R].size(); ++C) {
        const int PX = X + G.Left + static_cast<int>(C);
        const int PY = Y + static_cast<int>(R);
        if (G.Rows[R][C] == '#' && PX >= 0 && PY >= 0 && PX < Bitmap.Width() && PY < Bitmap.Height())
          Bitmap.SetPixel(PX, PY, TextIndex);
      }
  }
  std::vector<TUnicodeRange> UnicodeRanges() override { return Ranges; }
  std::unique_ptr<IRasteriser> NewWorker() override {
    if (!GivesWorkers) return nullptr;
    return std::make_unique<TFakeRasteriser>(*this);
  }
  std::vector<std::string> InstalledFaces() override { return {"Fake"}; }
  std::string ResolveFace(const std::string&) override { return "Fake"; }
};

// A glyph of Advance columns whose shape fills columns First..Last of every row.
inline TFakeGlyph Bar(int Advance, int First, int Last, int Rows = 10) {
  TFakeGlyph G;
  G.Advance = Advance;
  std::string Row(static_cast<size_t>(Advance), '.');
  for (int C = First; C <= Last; ++C) Row[static_cast<size_t>(C)] = '#';
  G.Rows.assign(static_cast<size_t>(Rows), Row);
  return G;
}

// The bitmap as text, one character per pixel index ('0'..'9'), rows joined by '|'.
inline std::string Picture(const TBitmap& B) {
  std::string S;
  for (int Y = 0; Y < B.Height(); ++Y) {
    if (Y) S += '|';
    for (int X = 0; X < B.Width(); ++X) S += static_cast<char>('0' + B.Pixel(X, Y));
  }
  return S;
}

}  // namespace gsw::test
