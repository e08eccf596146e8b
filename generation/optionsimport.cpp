/*
 * Recovers generation options from a saved font file. ImportOptions searches the file's contents
 * for the options marker and decodes the fixed record and face name after it. When there is no
 * marker, it parses the file name instead: the words before the bracketed pixel height give face,
 * styles and size, and the bracketed tail gives options read by FindOptionValue. The font type is
 * read separately from a Mediatek header's first bytes, and RecordedFontType prefers that over the
 * type named in the file name.
 */
#include "optionsimport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "creationrules.h"
#include "mtkfileinfo.h"
#include "optionsrecord.h"
#include "savefile.h"
#include "textutil.h"

namespace gsw {

int IndexOfText(const std::vector<std::string>& List, std::string_view Text) {
  for (size_t I = 0; I < List.size(); ++I)
    if (SameTextNoCase(List[I], Text)) return static_cast<int>(I);
  return -1;
}

bool FindOptionsBlock(std::string_view Contents, TOptionsRecord& Rec, std::string& Face) {
  const size_t Marker = Contents.find(OptionsMarker);
  if (Marker == std::string_view::npos) return false;
  const size_t Start = Marker + std::strlen(OptionsMarker);
  // A block cut off by the end of the file reads as if zero bytes followed.
  auto ByteAt = [&](size_t Offset) -> uint8_t {
    return Start + Offset < Contents.size() ? static_cast<uint8_t>(Contents[Start + Offset]) : 0;
  };
  for (size_t I = 0; I < Rec.size(); ++I) Rec[I] = ByteAt(I);
  // Byte 10 follows the 10-byte record and holds the face length; the face bytes start at offset
  // 11, so a length of 5 reads offsets 11 to 15.
  const size_t Length = ByteAt(10);
  Face.clear();
  for (size_t I = 0; I < Length; ++I) {
    const uint8_t Byte = ByteAt(11 + I);
    // A face name ends at a zero byte, as it would when handed to the rasteriser.
    if (Byte == 0) break;
    Face.push_back(static_cast<char>(Byte));
  }
  return true;
}

bool ReadOptionsBlock(const std::string& FileName, TOptionsRecord& Rec, std::string& Face) {
  return FindOptionsBlock(ReadWholeFile(FileName, OptionsFileLimit), Rec, Face);
}

TImportedOptions ImportOptionsFromBlock(const TOptionsRecord& Rec, const std::string& Face) {
  TImportedOptions Result;
  Result.Source = TOptionsSource::Block;
  Result.HasFace = true;
  Result.Font.FaceName = Face;
  Result.HasSize = true;
  // Rec[0], the version, is not read; the other nine bytes map one to one onto the imported
  // values.
  Result.Font.Size = Rec[1];
  SetStyleBits(Result.Font, Rec[2]);
  Result.Outline = Rec[3];
  const uint8_t Flags = Rec[4];
  Result.BlockMinWidth = Rec[5];
  Result.SpaceWidth = Rec[6];
  Result.BlockRightMargin = Rec[7];
  Result.BlockTopCut = Rec[8];
  Result.BlockBottomCut = Rec[9];
  // Each flag bit that enables an option picks up its stored spin value, otherwise -1 marks it
  // off; for example, Flags 0x09 turns on min width (bit 0) and top cut (bit 3).
  Result.MinWidth = (Flags & 0x01) ? Result.BlockMinWidth : -1;
  Result.HasBlockFlags = true;
  Result.BackColor2 = Flags & 0x02;
  Result.SameWidth = Flags & 0x04;
  Result.TopCut = (Flags & 0x08) ? Result.BlockTopCut : -1;
  Result.BottomCut = (Flags & 0x10) ? Result.BlockBottomCut : -1;
  Result.RightMargin = (Flags & 0x20) ? Result.BlockRightMargin : -1;
  Result.Width4 = Flags & 0x40;
  Result.DispInvalidUnicodeChars = Flags & 0x80;
  return Result;
}

int FindOptionValue(const std::string& R, const std::string& Word, bool HasNumber) {
  size_t Match;
  if (HasNumber) {
    Match = R.find("[" + Word + " ");
    if (Match == std::string::npos) Match = R.find(" " + Word + " ");
  } else {
    Match = R.find("[" + Word + "]");
    if (Match == std::string::npos) Match = R.find(" " + Word);
  }
  if (Match == std::string::npos) return -1;
  if (!HasNumber) return 0;

  // The number starts right after the space that follows Word.
  const size_t First = Match + Word.size() + 2;
  if (First >= R.size()) return -1;
  size_t Last = First;
  while (Last + 1 < R.size() && R[Last] >= '0' && R[Last] <= '9') ++Last;
  std::string Text(Trim(std::string_view(R).substr(First, Last - First + 1)));
  if (!Text.empty() && !(Text.back() >= '0' && Text.back() <= '9')) Text.pop_back();
  // Text that is not all digits, as in "[Spc x]", counts as a missing number.
  if (!IsAllDigits(Text)) return -1;
  const std::optional<int32_t> Value = ParseDecimal(Text);
  if (!Value) throw EGswError("'" + Text + "' is not a valid integer value");
  return *Value;
}

TImportedOptions ImportOptionsFromName(const std::string& Name, const std::vector<std::string>& InstalledFaces) {
  TImportedOptions Result;
  std::string S = Name;
  const size_t Pix = S.find("pix");
  if (Pix == std::string::npos) return Result;
  // The nearest "[" or "(" left of the "x" opens the pixel-height part.
  size_t Open = std::string::npos;
  // Pix + 3 is the character after "pix", so the search starts there and walks left.
  for (size_t I = Pix + 3; I-- > 0;)
    if (S[I] == '[' || S[I] == '(') {
      Open = I;
      break;
    }
  if (Open == std::string::npos) return Result;

  // Remove the pixel-height part up to the character after "pix" (its "]").
  S.erase(Open, std::min(S.size(), Pix + 4) - Open);
  // H keeps one space in front, so that the scan below also ends its first word.
  const std::string H = " " + std::string(Trim(std::string_view(S).substr(0, std::min(S.size(), Open + 1))));
  const std::string R = " " + std::string(Trim(std::string_view(S).substr(Open))) + " ";

  // Scan H backwards. The word W is always H[Index + 1, End): a space either ends it
  // (W becomes empty, End moves) or joins it, so faces of several words are found whole.
  bool SizeFound = false;
  uint8_t Styles = 0;
  size_t End = H.size();
  for (size_t Index = H.size(); Index-- > 0;) {
    if (H[Index] != ' ') continue;
    const std::string_view W = std::string_view(H).substr(Index + 1, End - Index - 1);
    if (W.empty()) {
      End = Index;
      continue;
    }
    // Only an all-digit word can be the size; the first one met from the right wins, and later
    // numbers are treated as ordinary words.
    const std::optional<int32_t> Number = IsAllDigits(W) ? ParseDecimal(W) : std::nullopt;
    if (!SizeFound && Number) {
      Result.HasSize = true;
      Result.Font.Size = *Number;
      SizeFound = true;
      End = Index;
      continue;
    }
    bool IsStyle = false;
    for (size_t StyleIndex = 0; StyleIndex < StyleNames.size(); ++StyleIndex)
      if (SameTextNoCase(W, StyleNames[StyleIndex])) {
        // The style's bit is its index in StyleNames.
        Styles = static_cast<uint8_t>(Styles | (1u << StyleIndex));
        IsStyle = true;
        break;
      }
    if (IsStyle) {
      End = Index;
      continue;
    }
    // A word that is neither size nor style leaves End in place, so W grows leftward: " Times New
    // Roman" tries "Roman", then "New Roman", then "Times New Roman".
    if (IndexOfText(InstalledFaces, W) >= 0) {
      Result.HasFace = true;
      Result.Font.FaceName = std::string(W);
      break;
    }
  }
  SetStyleBits(Result.Font, Styles);
  Result.Source = TOptionsSource::FileName;

  // Face, style and size are taken before the options; a failure below keeps them.
  try {
    Result.SpaceWidth = FindOptionValue(R, "Spc", true);
    Result.Outline = FindOptionValue(R, "Outline", true);
    // A missing outline means none, not -1.
    if (Result.Outline == -1) Result.Outline = 0;
    Result.MinWidth = FindOptionValue(R, "CutLR MinWidth", true);
    // Flag options are true exactly when present.
    Result.SameWidth = FindOptionValue(R, "SameWidthNums", false) == 0;
    Result.RightMargin = FindOptionValue(R, "RightMargin", true);
    Result.TopCut = FindOptionValue(R, "TopCut", true);
    Result.BottomCut = FindOptionValue(R, "BottomCut", true);
    Result.Width4 = FindOptionValue(R, "Width4", false) == 0;
    // The 2-colour description is checked first; with neither present, FontType stays empty.
    if (FindOptionValue(R, "2Color FixW", false) == 0)
      Result.FontType = TFontType::Color2;
    else if (FindOptionValue(R, "4Color VarW", false) == 0)
      Result.FontType = TFontType::Color4;
  } catch (const EGswError& E) {
    // Only face, style and size survive into Partial; every other option keeps its default.
    TImportedOptions Partial;
    Partial.Source = TOptionsSource::FileName;
    Partial.Font = Result.Font;
    Partial.HasFace = Result.HasFace;
    Partial.HasSize = Result.HasSize;
    throw EOptionsImportError(E.what(), Partial);
  }
  return Result;
}

TImportedOptions ImportOptions(const std::string& FileName, const std::vector<std::string>& InstalledFaces) {
  TOptionsRecord Rec{};
  std::string Face;
  // A block wins over the name, and the name parse sees only the file name part, without folders.
  if (ReadOptionsBlock(FileName, Rec, Face)) return ImportOptionsFromBlock(Rec, Face);
  return ImportOptionsFromName(std::filesystem::path(FileName).filename().string(), InstalledFaces);
}

std::optional<TFontType> MtkHeaderFontType(std::string_view Contents) {
  const auto Header = TMtkHeader::Parse(reinterpret_cast<const uint8_t*>(Contents.data()), Contents.size());
  const std::optional<TMtkFontType> Type = Header ? Header->FontType() : std::nullopt;
  if (!Type) return std::nullopt;
  // One bit per pixel is the 2-colour type; any other recorded type is the 4-colour type.
  return Type->BitsPerPixel == 1 ? TFontType::Color2 : TFontType::Color4;
}

std::optional<TFontType> ReadMtkHeaderFontType(const std::string& FileName) {
  // Only the header is needed; a device or a pipe is not a font file and could block.
  std::error_code Ec;
  // The error_code overload reports a failure as not a regular file instead of throwing.
  if (!std::filesystem::is_regular_file(FileName, Ec)) return std::nullopt;
  std::ifstream In(FileName, std::ios::binary);
  char Header[TMtkHeader::Size];
  In.read(Header, sizeof Header);
  // gcount is the number of bytes actually read, so a file shorter than a header hands Parse only
  // what it has.
  return MtkHeaderFontType(std::string_view(Header, static_cast<size_t>(std::max<std::streamsize>(In.gcount(), 0))));
}

TRecordedType RecordedFontType(std::optional<TFontType> HeaderType, const TImportedOptions& Imported) {
  if (HeaderType) return {TTypeSource::Header, *HeaderType};
  // Only a name description records a type; a block import never sets FontType.
  if (Imported.Source == TOptionsSource::FileName && Imported.FontType)
    return {TTypeSource::FileName, *Imported.FontType};
  return {};
}

}  // namespace gsw
