#pragma once
// The in-memory Mediatek font and every file form it is read from or written to.

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "gswerror.h"
#include "lists.h"
#include "mtklayout.h"
#include "readlimit.h"
#include "tbitmap.h"

namespace gsw {

inline constexpr TReadLimit MtkFileLimit{MaxMtkFileSize, "a Mediatek font file"};

inline constexpr uint8_t SeparatorIndex = 255;
inline constexpr const char* CreatorTag = "[Glyphsmithwerk 0.5.3]";
// Pixtext characters for palette indexes 0 to 3.
inline constexpr std::array<char, 4> PixelChars = {' ', '.', '-', '*'};

using TByteArray = std::vector<uint8_t>;
// Receives the reader's format messages ("Not a Mediatek FON file." ...).
using TErrorHandler = std::function<void(const std::string& Message)>;

// The 11 header bytes in file order, then room for the width table.
struct TFonHeader {
  std::array<uint8_t, 3> Magic{};
  uint8_t ComprId = 0;
  uint16_t LastHeaderByte = 0;
  uint8_t BitsPerPixel = 0;
  uint16_t CharCount = 0;
  uint8_t CharWidth = 0;
  uint8_t CharHeight = 0;
  std::array<uint8_t, 65536> WidthTable{};

  // The first Count bytes of the header part as they stand in a file
  // (the 11 header bytes, the width table, zero filler).
  TByteArray Bytes(size_t Count) const;
};

// The file name ExportSeparateBmps gives glyph Index: five digits or more, ".bmp".
std::string SeparateBmpName(int Index);

// What ExportSeparateBmps wrote and which glyphs it skipped.
struct TSeparateExportReport {
  int Written = 0;
  std::vector<int> SkippedEmpty;  // glyphs of width 0: no file
};

class TMtkFont {
 public:
  TMtkFont() = default;
  TMtkFont(const TMtkFont&) = delete;
  TMtkFont& operator=(const TMtkFont&) = delete;

  // The glyphs with their pad values; absent in a new font and after a rejected read.
  std::unique_ptr<TBitmapList> Glyphs;
  uint8_t Compression = 0;
  uint8_t Height = 0;
  uint8_t BitsPerPixel = 0;
  bool VariableWidth = false;

  // Where the reader's format messages go; the core shows nothing itself.
  TErrorHandler OnShowError;

  // --- model ---
  void AddGlyph(std::unique_ptr<TBitmap> Bitmap, uint8_t PadValue);  // takes it over
  void AddGlyph(const TBitmap& Bitmap, uint8_t PadValue);             // stores a copy
  void Clear();
  int Count() const { return Glyphs ? Glyphs->Count() : 0; }
  // nullptr outside 0..Count-1; the glyph stays owned by the font.
  const TBitmap* GetGlyph(int Index) const;
  TBitmap* GetGlyph(int Index);
  uint8_t GetPadValue(int Index) const;

  static TPaletteRef CreatePalette2();
  static TPaletteRef CreatePalette4();
  // red + green * 256 + blue * 65536
  static uint32_t Palette2Color(int Index);
  static uint32_t Palette4Color(int Index);

  // Builds the reader's message for Code and hands it to OnShowError.
  void ShowError(int Code, const std::string& Detail) const;

  // --- Mediatek file reader ---
  // Throws EGswError naming the file when it cannot be read whole (ReadWholeFile with
  // MtkFileLimit); the font is then unchanged.
  void LoadFromFile(const std::string& FileName);
  // Throws EGswError, the font unchanged, when the stream holds more than a Mediatek font
  // file can, or its content does not fit in memory.
  void LoadFromStream(std::istream& Stream);
  // Format problems go to OnShowError and leave the font without glyphs: codes 1 to 4,
  // 5 for glyphs that would take more pixels than the file can stand for (see
  // MaxDecodedPixels), 6 when memory runs out.
  void LoadFromBuffer(const uint8_t* Data, size_t Size);

  // --- Mediatek file writer ---
  void FillHeader(bool Compressed, TFonHeader& Header) const;
  // Throws EGswError naming the limit when the font does not fit the format.
  void CheckWritable() const;
  // Replaces FileName atomically; a refused or failed save leaves it untouched.
  void SaveToFile(const std::string& FileName, const std::string& CreatorText,
                  const TByteArray& OptionsBlock) const;
  void SaveToStream(std::ostream& Stream, const std::string& CreatorText, const TByteArray& OptionsBlock) const;

  // --- glyph strip BMP ---
  // Refuses (EGswError) a font of more glyphs than a font can hold, which no import
  // could read back.
  void SaveToBmp(const std::string& FileName) const;
  // Reads with BmpFileLimit; EGswError naming the file as LoadStripFromMemory says.
  void LoadFromBmp(const std::string& FileName);
  // A strip whose colour table is the 2-colour palette gives a 2-colour font when its
  // glyphs fit that type (one width, indexes 0 and 1 only); otherwise, and for every
  // other strip, a 4-colour compressed font of variable width. Throws EGswError, the font
  // left empty, for a strip higher than 255 pixels or of more than 65535 glyphs, and
  // when memory runs out.
  void LoadFromBitmap(const TBitmap& Bitmap);

  // --- Pixtext ---
  std::vector<std::string> ExportText(char C0, char C1, char C2, char C3, int64_t Size) const;
  // The font type comes from the "#F" line when the glyphs fit it; otherwise the font is
  // 4-colour, compressed, of variable width. Throws EGswError, the font left as it was,
  // for a height above 255, rows missing at the end, more than 65535 glyphs, more pixels
  // than the text can stand for (2^28, or 8 per byte of text when that is more) or when
  // memory runs out.
  void LoadFromText(std::vector<std::string>& Lines, char C0, char C1, char C2, char C3);

  // --- one BMP per glyph ---
  TSeparateExportReport ExportSeparateBmps(const std::string& Folder) const;
};

}  // namespace gsw
