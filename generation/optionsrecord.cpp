/*
 * Turns the generation options into two forms: a readable description made of the face, styles,
 * size and bracketed parts, and a byte block that stores the same settings. The description lists
 * only the parts that are switched on. The block puts every value in one byte and a flag byte. It
 * checks all values first and throws before anything is appended.
 */
#include "optionsrecord.h"

#include <cstring>

#include "gswerror.h"

namespace gsw {

namespace {

// Each part is written as " [Word]". For example, AppendPart(Text, "Width4") adds " [Width4]".
void AppendPart(std::string& Text, const char* Word) {
  Text += " [";
  Text += Word;
  Text += "]";
}

// For example, AppendPart(Text, "Spc", 8) adds " [Spc 8]".
void AppendPart(std::string& Text, const char* Word, int Number) {
  Text += " [";
  Text += Word;
  Text += " ";
  Text += std::to_string(Number);
  Text += "]";
}

// Every value of the block is one unsigned byte; a value that does not fit is refused
// rather than cut to its low byte, which would import back as a different setting.
uint8_t ByteOf(const char* What, long long Value) {
  if (Value < 0 || Value > 255)
    throw EGswError("Cannot build the options block: the " + std::string(What) + " " + std::to_string(Value) +
                    " does not fit one byte (0 to 255).");
  return static_cast<uint8_t>(Value);
}

}  // namespace

std::string BuildOptionsDescription(const TGenerationOptions& Options, int FontHeight) {
  const bool Color4 = Options.FontType == TFontType::Color4;
  std::string Text = Options.Font.FaceName + " ";
  const uint8_t Styles = StyleBits(Options.Font);
  for (size_t I = 0; I < StyleNames.size(); ++I)
    if (Styles & (1u << I)) {
      Text += StyleNames[I];
      Text += " ";
    }
  Text += std::to_string(Options.Font.Size);
  Text += " [" + std::to_string(FontHeight) + " pix]";
  AppendPart(Text, "Spc", Options.SpaceWidth);

  if (Options.Outline > 0) AppendPart(Text, "Outline", Options.Outline);
  // The 2-colour type always cuts, so its name leaves the cut out.
  if (Options.ExtraNarrow && Color4) AppendPart(Text, "CutLR MinWidth", Options.MinWidth);
  if (Options.SameWidthNumbers) AppendPart(Text, "SameWidthNums");
  if (Options.RightMarginOn) AppendPart(Text, "RightMargin", Options.RightMargin);
  if (Options.TopCutOn) AppendPart(Text, "TopCut", Options.TopCut);
  if (Options.BottomCutOn) AppendPart(Text, "BottomCut", Options.BottomCut);
  if (Options.Width4) AppendPart(Text, "Width4");
  // The type part is always last, whichever optional parts came before it.
  AppendPart(Text, Color4 ? "4Color VarW" : "2Color FixW");
  return Text;
}

TByteArray BuildOptionsBlock(const TGenerationOptions& Options) {
  // Everything is checked before the block is built, so a failure leaves nothing half made.
  const uint8_t Size = ByteOf("font size", Options.Font.Size);
  const uint8_t Outline = ByteOf("outline width", Options.Outline);
  const uint8_t MinWidth = ByteOf("minimum width", Options.MinWidth);
  const uint8_t SpaceWidth = ByteOf("space width", Options.SpaceWidth);
  const uint8_t RightMargin = ByteOf("right margin", Options.RightMargin);
  const uint8_t TopCut = ByteOf("top cut", Options.TopCut);
  const uint8_t BottomCut = ByteOf("bottom cut", Options.BottomCut);
  const std::string& Face = Options.Font.FaceName;
  // The face length is stored as one byte, so a face name longer than 255 bytes is refused here.
  const uint8_t FaceLength = ByteOf("face name length", static_cast<long long>(Face.size()));
  const uint8_t Style = StyleBits(Options.Font);

  // Each switch sets one fixed bit, from ExtraNarrow at 0x01 up to DispInvalidUnicodeChars at
  // 0x80. BackColor2 and DispInvalidUnicodeChars appear only here, not in the description.
  uint8_t Flags = 0;
  if (Options.ExtraNarrow) Flags |= 0x01;
  if (Options.BackColor2) Flags |= 0x02;
  if (Options.SameWidthNumbers) Flags |= 0x04;
  if (Options.TopCutOn) Flags |= 0x08;
  if (Options.BottomCutOn) Flags |= 0x10;
  if (Options.RightMarginOn) Flags |= 0x20;
  if (Options.Width4) Flags |= 0x40;
  if (Options.DispInvalidUnicodeChars) Flags |= 0x80;

  const size_t MarkerLength = std::strlen(OptionsMarker);
  TByteArray Block;
  // 22 is '[' (1) plus the 9-byte marker, the 10-byte record, the length byte and ']' (1 each).
  Block.reserve(FaceLength + 22);
  Block.push_back('[');
  Block.insert(Block.end(), OptionsMarker, OptionsMarker + MarkerLength);
  // The record starts with a constant 1, then the nine values in this fixed order.
  const uint8_t Record[10] = {1, Size, Style, Outline, Flags, MinWidth, SpaceWidth, RightMargin, TopCut, BottomCut};
  Block.insert(Block.end(), Record, Record + 10);
  // The length comes before the face bytes, because the name has no terminator of its own.
  Block.push_back(FaceLength);
  Block.insert(Block.end(), Face.begin(), Face.end());
  Block.push_back(']');
  return Block;
}

}  // namespace gsw
