#pragma once
// The in-memory Mediatek font and the codecs of the forms it is read from and written to.
// Files are read and written only through the form list of fileforms.h.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "gswconfig.h"
#include "gswerror.h"
#include "lists.h"
#include "mtklayout.h"
#include "readlimit.h"
#include "tbitmap.h"

namespace gsw {

inline constexpr TReadLimit MtkFileLimit{MaxMtkFileSize, "a Mediatek font file"};

inline constexpr uint8_t SeparatorIndex = 255;
// The text every save writes after the glyph data, with the version from CMakeLists.txt.
inline constexpr const char* CreatorTag = "[Glyphsmithwerk " GSW_VERSION "]";
// Pixtext characters for palette indexes 0 to 3.
inline constexpr std::array<char, 4> PixelChars = {' ', '.', '-', '*'};

using TByteArray = std::vector<uint8_t>;

// The header record that FillHeader fills: the 11 header bytes, then room for the width
// table.
struct TFonHeader : TMtkHeader {
  std::array<uint8_t, 65536> WidthTable{};

  // The first Count bytes of the header part as they stand in a file
  // (the 11 header bytes, the width table, zero filler).
  TByteArray Bytes(size_t Count) const;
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

  // The reader's message for Code: "Not a Mediatek FON file." (1), "Unknown compression
  // type." (2), "Unknown font type." (3), "Truncated Mediatek FON file." (4), "Mediatek
  // FON file too large to read." (5), "Not enough memory to read the Mediatek FON file."
  // (6), "Error #N." for others; then one space and Detail when it is not empty.
  static std::string ReaderMessage(int Code, const std::string& Detail);

  // --- Mediatek file reader ---
  // Files are read through the Mediatek form of fileforms.h; these read bytes.
  // Reads the stream's whole content (ReadWholeStream with MtkFileLimit) and decodes it
  // as LoadFromBuffer does. Throws EGswError, the font unchanged, when the stream holds
  // more than a Mediatek font file can or fails, or its content does not fit in memory.
  void LoadFromStream(std::istream& Stream);
  // Replaces the font's content with the font in Data. A file it cannot use throws
  // EGswError with the reader's message (ReaderMessage: codes 1 to 4, 5 for glyphs that
  // would take more pixels than the file can stand for (see MaxDecodedPixels), 6 when
  // memory runs out) and leaves the font without glyphs, the header's properties set as
  // far as the header was read. Never reads outside Data[0..Size).
  void LoadFromBuffer(const uint8_t* Data, size_t Size);

  // --- Mediatek file writer ---
  void FillHeader(bool Compressed, TFonHeader& Header) const;
  // Throws EGswError naming the limit when the font does not fit the format.
  void CheckWritable() const;
  // Writes the file (CheckWritable first: a refused font writes nothing), the creator
  // text, the options block and zero bytes up to a length that is a multiple of 4
  // counted from the stream's start. A font without glyphs writes nothing. Throws
  // EGswError when the stream fails.
  void SaveToStream(std::ostream& Stream, const std::string& CreatorText, const TByteArray& OptionsBlock) const;
  // The bytes SaveToStream writes at a stream's start, built without a stream.
  TByteArray SaveToBytes(const std::string& CreatorText, const TByteArray& OptionsBlock) const;

  // --- glyph strip BMP (strip.h reads and writes strips as bytes) ---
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
};

}  // namespace gsw
