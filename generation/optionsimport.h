#pragma once
// Taking generation options back from a saved font: its options block, or else the
// options description in its file name.

#include <string>
#include <vector>

#include "generationoptions.h"
#include "gswerror.h"

namespace gsw {

enum class TOptionsSource { None, Block, FileName };

struct TImportedOptions {
  TOptionsSource Source = TOptionsSource::None;  // None: nothing to import
  bool HasFace = false;
  std::string Face;
  bool HasSize = false;
  int Size = 0;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  int Outline = 0;
  int SpaceWidth = -1;
  int MinWidth = -1;     // -1: cut off
  bool SameWidth = false;
  int RightMargin = -1;  // -1: off
  int TopCut = -1;       // -1: off
  int BottomCut = -1;    // -1: off
  bool Width4 = false;
  // Only a block carries these two.
  bool HasBlockFlags = false;
  bool BackColor2 = false;
  bool DispInvalidUnicodeChars = false;
};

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

// Puts imported values into Options as the window puts them into its controls: spin
// values limited to their ranges, the font type back to 4 colours.
void ApplyImportedOptions(const TImportedOptions& Imported, TGenerationOptions& Options);

}  // namespace gsw
