#pragma once
// Taking generation options back from a saved font: its options block, or else the
// options description in its file name.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generationoptions.h"
#include "gswerror.h"
#include "mtklayout.h"
#include "readlimit.h"
#include "sourcefont.h"
#include "textutil.h"

namespace gsw {

// Only a Mediatek font file carries an options block, so no larger file is searched.
inline constexpr TReadLimit OptionsFileLimit{MaxMtkFileSize, "a font file with an options block"};

enum class TOptionsSource { None, Block, FileName };

struct TImportedOptions {
  TOptionsSource Source = TOptionsSource::None;  // None: nothing to import
  // The source font found. Its face stands only when HasFace, its size only when HasSize;
  // its style always (no style found: none).
  TSourceFont Font{.FaceName = "", .Size = 0};
  bool HasFace = false;
  bool HasSize = false;
  int Outline = 0;
  int SpaceWidth = -1;
  int MinWidth = -1;     // -1: cut off
  bool SameWidth = false;
  int RightMargin = -1;  // -1: off
  int TopCut = -1;       // -1: off
  int BottomCut = -1;    // -1: off
  bool Width4 = false;
  // The type the name's description ends with ("[2Color FixW]" or "[4Color VarW]"); a
  // block holds none.
  std::optional<TFontType> FontType;
  // Only a block carries these two.
  bool HasBlockFlags = false;
  bool BackColor2 = false;
  bool DispInvalidUnicodeChars = false;
  // A block also stores the four spin values whether or not their boxes are checked;
  // they go into the spin boxes either way. Valid when HasBlockFlags.
  int BlockMinWidth = 0, BlockRightMargin = 0, BlockTopCut = 0, BlockBottomCut = 0;
};

// The bytes at offsets 10 to 19 of an options block: version, size, style, outline,
// flags, min width, space width, right margin, top cut, bottom cut.
using TOptionsRecord = std::array<uint8_t, 10>;

// A bracketed number in the file name too large for 32 bits. Partial holds the face,
// style and size taken before the failure (they stay in the generation font).
class EOptionsImportError : public EGswError {
 public:
  EOptionsImportError(const std::string& Message, TImportedOptions PartialOptions)
      : EGswError(Message), Partial(std::move(PartialOptions)) {}
  TImportedOptions Partial;
};

// Reads FileName's options block, or parses its name when it has none. InstalledFaces
// is the face list the name's face is looked up in. Throws EGswError when the file
// cannot be read, EOptionsImportError as above.
TImportedOptions ImportOptions(const std::string& FileName, const std::vector<std::string>& InstalledFaces);

// Finds the first "FONT_INFO" anywhere in Contents and takes the record and face after
// it; bytes beyond the end read as zero, and the face ends at its first zero byte.
// False (Rec and Face untouched) when there is no marker.
bool FindOptionsBlock(std::string_view Contents, TOptionsRecord& Rec, std::string& Face);
// The same over a whole file. Throws EGswError naming the file when it cannot be read.
bool ReadOptionsBlock(const std::string& FileName, TOptionsRecord& Rec, std::string& Face);

// The imported values of a block (Source Block).
TImportedOptions ImportOptionsFromBlock(const TOptionsRecord& Rec, const std::string& Face);

// Parses an options description in a file name (without folder, extension included).
// Source None when the name holds no "pix" or no "[" / "(" before it. The face is the
// shortest tail of words before the styles and size that InstalledFaces names.
// Throws EOptionsImportError for a bracketed number too large for 32 bits.
TImportedOptions ImportOptionsFromName(const std::string& Name, const std::vector<std::string>& InstalledFaces);

// Looks up one option in R, the options part of a name with one space on each side.
// With HasNumber: its number, or -1 when the option or its number is missing. Without:
// 0 when present, -1 when not. Throws EGswError for a number too large for 32 bits.
int FindOptionValue(const std::string& R, const std::string& Word, bool HasNumber);
// Index of the first entry equal to Text ignoring (ASCII) case; -1 when none.
int IndexOfText(const std::vector<std::string>& List, std::string_view Text);

// The font type a Mediatek font file's header records: uncompressed with 1 bit per pixel
// and a fixed width is the 2-colour type, compressed with 2 bits per pixel the 4-colour
// type. Nothing for other contents. Contents may be the whole file or its start.
std::optional<TFontType> MtkHeaderFontType(std::string_view Contents);
// The same from the first bytes of FileName; nothing when it is not a regular file or
// cannot be read.
std::optional<TFontType> ReadMtkHeaderFontType(const std::string& FileName);

// Where a file records its font type: its Mediatek header, else the options description
// in its name (Imported, from the same file). Source None when neither does.
enum class TTypeSource { None, Header, FileName };
struct TRecordedType {
  TTypeSource Source = TTypeSource::None;
  TFontType Type = TFontType::Color4;
};
TRecordedType RecordedFontType(std::optional<TFontType> HeaderType, const TImportedOptions& Imported);

}  // namespace gsw
