// BDF both ways: the writer gives the font's own depth (1 or 2 bits per pixel), the
// reader takes any 1-bit BDF and our 2-bit ones.

#include "bdf.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <vector>

#include "fonttype.h"
#include "textutil.h"

namespace gsw {

namespace {

// The first part of every error this file throws, when reading and when saving.
constexpr const char* ReadAction = "Cannot read BDF file";
constexpr const char* SaveAction = "Cannot save BDF file";

// A 4-colour index and its 2-bit BDF value are the same but for 0 and 1: BDF value 0 is
// "no ink", which is the background (index 1), so viewers of grey-level BDF show the text
// on an empty cell; the second background (index 0) becomes the lightest grey.
constexpr std::array<uint8_t, 4> SwapBackgrounds = {1, 0, 2, 3};

// An import builds glyphs of at most MaxDecodedPixels in all, or of 8 for every byte of
// the text when that is more: "DWIDTH 255" costs a few bytes but asks for a whole row of
// pixels per line of the cell, while the writer spends a hex digit on at most 4 pixels.
constexpr int64_t MaxBdfPixelsPerByte = 8;

// --------------------------------------------------------------------------- reading

[[noreturn]] void Fail(int64_t Line, const std::string& Reason) {
  // Every read error names the line it was found on.
  throw EGswError(ReadAction, std::string(), "line " + std::to_string(Line) + ": " + Reason);
}

std::vector<std::string_view> Tokens(std::string_view Line) {
  std::vector<std::string_view> Result;
  size_t Pos = 0;
  // Blanks are spaces and tabs only; runs of them separate tokens, and a blank line gives no
  // tokens.
  while (Pos < Line.size()) {
    while (Pos < Line.size() && (Line[Pos] == ' ' || Line[Pos] == '\t')) ++Pos;
    const size_t Start = Pos;
    while (Pos < Line.size() && Line[Pos] != ' ' && Line[Pos] != '\t') ++Pos;
    if (Pos > Start) Result.push_back(Line.substr(Start, Pos - Start));
  }
  return Result;
}

// The text after the keyword, blanks around it removed.
std::string_view Rest(std::string_view Line, std::string_view Keyword) {
  // Keyword is the line's first token, so the first match is the keyword itself.
  const size_t At = Line.find(Keyword);
  return Trim(Line.substr(At + Keyword.size()));
}

// Text from the file for a message: printable ASCII, at most 40 characters.
std::string Quoted(std::string_view Text) {
  std::string Result = "\"";
  // Control and non-ASCII bytes show as '?', and a token longer than 40 characters is cut off with
  // "...".
  for (const char C : Text.substr(0, 40)) Result += (C >= ' ' && C <= '~') ? C : '?';
  return Result + (Text.size() > 40 ? "...\"" : "\"");
}

int32_t Number(std::string_view Token, int64_t Line, std::string_view What) {
  const std::optional<int32_t> Value = ParseDecimal(Token);
  if (!Value) Fail(Line, std::string(What) + " " + Quoted(Token) + " is not a whole number");
  return *Value;
}

// Exactly Count numbers after the keyword (Optional more are allowed and returned too).
std::vector<int32_t> Numbers(const std::vector<std::string_view>& T, size_t Count, size_t Optional, int64_t Line) {
  // T[0] is the keyword: SIZE with Count 3 and Optional 1 takes 4 or 5 tokens.
  if (T.size() < Count + 1 || T.size() > Count + Optional + 1)
    Fail(Line, std::string(T[0]) + " needs " + std::to_string(Count) +
                   (Optional ? " to " + std::to_string(Count + Optional) + " numbers" : Count == 1 ? " number" : " numbers"));
  std::vector<int32_t> Values;
  for (size_t I = 1; I < T.size(); ++I) Values.push_back(Number(T[I], Line, T[0]));
  return Values;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// A property's value: a string in double quotes ("" stands for one quote) or a number.
std::string PropertyValue(std::string_view Value) {
  // Doubled quotes inside stand for one: the value "a""b", quotes included, gives a"b. A value
  // without surrounding quotes is returned unchanged.
  if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"') {
    std::string Text;
    for (size_t I = 1; I + 1 < Value.size(); ++I) {
      Text += Value[I];
      if (Value[I] == '"' && I + 2 < Value.size() && Value[I + 1] == '"') ++I;
    }
    return Text;
  }
  return std::string(Value);
}

// The pad values of MTK_PAD_VALUES, one per glyph; Fail when the list is malformed.
std::vector<uint8_t> ParsePadValues(std::string_view Text, int64_t Line) {
  std::vector<uint8_t> Pads;
  // Runs are VALUE or VALUE*COUNT: "3*4 0" gives 3, 3, 3, 3, 0. The count check keeps the whole
  // list at most MaxGlyphCount long.
  for (std::string_view Run : Tokens(Text)) {
    const size_t Star = Run.find('*');
    const std::optional<int32_t> Value = ParseDecimal(Run.substr(0, Star));
    const std::optional<int32_t> Count =
        Star == std::string_view::npos ? std::optional<int32_t>(1) : ParseDecimal(Run.substr(Star + 1));
    if (!Value || *Value < 0 || *Value > 255 || !Count || *Count < 1 ||
        *Count > MaxGlyphCount - static_cast<int32_t>(Pads.size()))
      Fail(Line, std::string(BdfPadValuesProperty) + ": " + Quoted(Run) +
                     " is no pad value (0 to 255), with an optional \"*COUNT\", for at most 65535 glyphs");
    Pads.insert(Pads.end(), static_cast<size_t>(*Count), static_cast<uint8_t>(*Value));
  }
  return Pads;
}

// What the header said; an empty optional is a keyword the file left out, which StartGlyphs and
// Build tell apart from a given value.
struct TBdfHeader {
  int Depth = 1;
  std::optional<int32_t> Ascent, Descent;
  std::optional<std::array<int32_t, 4>> BoundingBox;
  std::optional<int32_t> GlobalWidth;  // DWIDTH before the glyphs (BDF 2.2)
  std::optional<bool> VariableWidth;
  std::optional<std::vector<uint8_t>> Pads;
  // The line of the pad values property, for the count check in Build.
  int64_t PadsLine = 0;
};

// The glyph being read.
struct TBdfGlyph {
  int64_t StartLine = 0;
  std::string Name;
  // -1 marks a glyph that is read and checked but not kept.
  std::optional<int32_t> Code;
  std::optional<int32_t> Width;
  std::optional<std::array<int32_t, 4>> Box;
  // Counts every row read, rows outside the cell too, for the check against the BBX height.
  int32_t RowsRead = 0;
  bool InBitmap = false;
};

// Reads line by line through a state machine: Start, then Header with excursions to Properties,
// then Glyphs and Glyph in turn, then Done. Pixels go into Bitmaps by code as rows are read; Build
// turns them into the font only after ENDFONT.
class TBdfReader {
 public:
  explicit TBdfReader(std::string_view Text) : FText(Text) {
    // A 1000-byte file may build 8000 pixels, or MaxDecodedPixels when that is more.
    MaxPixels = std::max(static_cast<int64_t>(MaxDecodedPixels), MaxBdfPixelsPerByte * static_cast<int64_t>(Text.size()));
  }

  void Read(TMtkFont& Result) {
    ForEachLine(FText, [&](std::string_view Line, size_t) {
      ++LineNo;
      Take(Line);
      // Lines after ENDFONT change nothing: Take returns at once in the Done state.
      return State != TState::Done;
    });
    // Still Start means every line was blank or a comment; any other state short of Done means the
    // text stops early.
    if (State == TState::Start) Fail(LineNo, "the file holds no STARTFONT line; it is no BDF file");
    if (State != TState::Done) Fail(LineNo, "the file ends before ENDFONT" + Inside());
    Build(Result);
  }

 private:
  enum class TState { Start, Header, Properties, Glyphs, Glyph, Done };

  std::string Inside() const {
    if (State == TState::Glyph) return " (in the glyph that starts on line " + std::to_string(Glyph.StartLine) + ")";
    if (State == TState::Properties) return " (in the properties)";
    return {};
  }

  void Take(std::string_view Line) {
    const std::vector<std::string_view> T = Tokens(Line);
    // Blank lines and comments are skipped in every state, inside a bitmap too.
    if (T.empty() || T[0] == "COMMENT") return;
    switch (State) {
      case TState::Start:
        // The version after STARTFONT is not checked.
        if (T[0] != "STARTFONT") Fail(LineNo, "a BDF file starts with STARTFONT, not " + Quoted(T[0]));
        State = TState::Header;
        return;
      case TState::Header:
        return TakeHeader(T);
      case TState::Properties:
        return TakeProperty(Line, T);
      case TState::Glyphs:
        return TakeBetweenGlyphs(T);
      case TState::Glyph:
        return TakeGlyphLine(T);
      case TState::Done:
        return;
    }
  }

  void TakeHeader(const std::vector<std::string_view>& T) {
    const std::string_view K = T[0];
    if (K == "SIZE") {
      const auto V = Numbers(T, 3, 1, LineNo);
      // The optional fourth number of SIZE is the bits per pixel, 1 when absent.
      H.Depth = V.size() == 4 ? V[3] : 1;
      if (H.Depth != 1 && H.Depth != 2)
        Fail(LineNo, "a BDF of " + std::to_string(H.Depth) +
                         " bits per pixel cannot be read; 1 and 2 bits per pixel can (2 colours and 4 colours)");
    } else if (K == "FONTBOUNDINGBOX") {
      const auto V = Numbers(T, 4, 0, LineNo);
      H.BoundingBox = std::array<int32_t, 4>{V[0], V[1], V[2], V[3]};
    } else if (K == "DWIDTH") {
      // Only the x advance is kept; the y part must be present but is ignored.
      H.GlobalWidth = Numbers(T, 2, 0, LineNo)[0];
    } else if (K == "STARTPROPERTIES") {
      PropertiesLeft = Numbers(T, 1, 0, LineNo)[0];
      if (PropertiesLeft < 0) Fail(LineNo, "STARTPROPERTIES needs a count of 0 or more");
      // Kept for the messages of TakeProperty.
      PropertiesAnnounced = PropertiesLeft;
      State = TState::Properties;
    } else if (K == "CHARS") {
      CharsAnnounced = Numbers(T, 1, 0, LineNo)[0];
      if (CharsAnnounced < 0) Fail(LineNo, "CHARS needs a count of 0 or more");
      // From here on glyphs are expected: a header keyword after CHARS fails as neither STARTCHAR
      // nor ENDFONT.
      State = TState::Glyphs;
    } else if (K == "STARTCHAR" || K == "ENDFONT") {
      Fail(LineNo, std::string(K) + " before CHARS");
    }
    // FONT, CONTENTVERSION, METRICSSET, SWIDTH and the vertical metrics say nothing a
    // Mediatek font can keep.
  }

  void TakeProperty(std::string_view Line, const std::vector<std::string_view>& T) {
    const std::string_view K = T[0];
    if (K == "ENDPROPERTIES") {
      if (PropertiesLeft != 0)
        Fail(LineNo, "STARTPROPERTIES announced " + std::to_string(PropertiesAnnounced) + " properties, " +
                         std::to_string(PropertiesAnnounced - PropertiesLeft) + " stand before ENDPROPERTIES");
      State = TState::Header;
      return;
    }
    if (PropertiesLeft == 0)
      Fail(LineNo, "more properties than the " + std::to_string(PropertiesAnnounced) +
                       " STARTPROPERTIES announced, or ENDPROPERTIES missing");
    --PropertiesLeft;
    // The value comes from the whole line, so a quoted string keeps its inner blanks.
    const std::string Value = PropertyValue(Rest(Line, K));
    if (K == "FONT_ASCENT") {
      // A quoted number works too, as PropertyValue removes the quotes first.
      H.Ascent = Number(Value, LineNo, K);
    } else if (K == "FONT_DESCENT") {
      H.Descent = Number(Value, LineNo, K);
    } else if (K == BdfVariableWidthProperty) {
      // Any non-zero number means variable width.
      H.VariableWidth = Number(Value, LineNo, K) != 0;
    } else if (K == BdfPadValuesProperty) {
      H.Pads = ParsePadValues(Value, LineNo);
      H.PadsLine = LineNo;
    }
  }

  void TakeBetweenGlyphs(const std::vector<std::string_view>& T) {
    if (T[0] == "ENDFONT") {
      if (GlyphsRead != CharsAnnounced)
        Fail(LineNo, "CHARS announced " + std::to_string(CharsAnnounced) + " glyphs, the file holds " +
                         std::to_string(GlyphsRead));
      State = TState::Done;
      return;
    }
    if (T[0] != "STARTCHAR") Fail(LineNo, "STARTCHAR or ENDFONT expected, not " + Quoted(T[0]));
    if (GlyphsRead == CharsAnnounced)
      Fail(LineNo, "more glyphs than the " + std::to_string(CharsAnnounced) + " CHARS announced");
    // The cell is fixed at the first STARTCHAR, so header properties may come in any order; with
    // CHARS 0 it is never fixed and Build uses height 0.
    if (!Cell) StartGlyphs();
    // Resets every field, so nothing of the previous glyph carries over.
    Glyph = TBdfGlyph();
    Glyph.StartLine = LineNo;
    Glyph.Name = T.size() > 1 ? std::string(T[1]) : std::string();
    State = TState::Glyph;
  }

  // The cell is known once the glyphs begin.
  void StartGlyphs() {
    int64_t Ascent = 0;
    int64_t Descent = 0;
    // The properties win only when both are given; otherwise the bounding box gives the cell:
    // FONTBOUNDINGBOX 8 16 0 -4 gives ascent 12, descent 4, height 16.
    if (H.Ascent && H.Descent) {
      Ascent = *H.Ascent;
      Descent = *H.Descent;
    } else if (H.BoundingBox) {
      Ascent = int64_t{(*H.BoundingBox)[1]} + (*H.BoundingBox)[3];
      Descent = -int64_t{(*H.BoundingBox)[3]};
    } else {
      Fail(LineNo, "the font has neither FONT_ASCENT and FONT_DESCENT nor FONTBOUNDINGBOX, so its cell is unknown");
    }
    const int64_t Height = Ascent + Descent;
    if (Height < 0 || Height > MaxGlyphHeight)
      Fail(LineNo, "the cell is " + std::to_string(Height) + " pixels high (ascent " + std::to_string(Ascent) +
                       " + descent " + std::to_string(Descent) + "); a font can be 0 to 255 pixels high");
    Cell = TCell{Ascent, static_cast<int>(Height)};
  }

  void TakeGlyphLine(const std::vector<std::string_view>& T) {
    const std::string_view K = T[0];
    // Inside BITMAP every line but ENDCHAR is a row, so a misplaced keyword fails as a bad hex
    // row.
    if (Glyph.InBitmap && K != "ENDCHAR") return TakeRow(T);
    if (K == "ENCODING") {
      const auto V = Numbers(T, 1, 1, LineNo);
      // -1 is allowed; the optional second number of ENCODING is ignored.
      if (V[0] < -1 || V[0] >= MaxGlyphCount)
        Fail(LineNo, "code " + std::to_string(V[0]) + " is outside 0 to " + std::to_string(MaxGlyphCount - 1) +
                         ", the codes a font of at most 65535 glyphs has (-1 marks a glyph without code)");
      Glyph.Code = V[0];
    } else if (K == "DWIDTH") {
      const int32_t Width = Numbers(T, 2, 0, LineNo)[0];
      CheckWidth(Width);
      Glyph.Width = Width;
    } else if (K == "BBX") {
      const auto V = Numbers(T, 4, 0, LineNo);
      // Offsets may be negative; TakeRow clips whatever falls outside the cell.
      if (V[0] < 0 || V[1] < 0) Fail(LineNo, "BBX needs a width and height of 0 or more");
      Glyph.Box = std::array<int32_t, 4>{V[0], V[1], V[2], V[3]};
    } else if (K == "BITMAP") {
      StartBitmap();
    } else if (K == "ENDCHAR") {
      EndGlyph();
    } else if (K == "STARTCHAR" || K == "ENDFONT") {
      Fail(LineNo, std::string(K) + " inside the glyph that starts on line " + std::to_string(Glyph.StartLine) +
                       " (ENDCHAR missing)");
    }
    // SWIDTH, ATTRIBUTES and the vertical metrics change nothing here.
  }

  void CheckWidth(int32_t Width) const {
    if (Width < 0 || Width > MaxGlyphWidth)
      Fail(LineNo, "the glyph is " + std::to_string(Width) + " pixels wide (DWIDTH); a glyph can be 0 to 255");
  }

  void StartBitmap() {
    if (!Glyph.Code) Fail(LineNo, "BITMAP before ENCODING");
    if (!Glyph.Box) Fail(LineNo, "BITMAP before BBX");
    // A glyph without its own DWIDTH takes the one given before the glyphs.
    if (!Glyph.Width) {
      if (!H.GlobalWidth) Fail(LineNo, "the glyph has no DWIDTH, and the font none for all glyphs");
      CheckWidth(*H.GlobalWidth);
      Glyph.Width = H.GlobalWidth;
    }
    Glyph.InBitmap = true;
    // A glyph without a code is checked row by row but neither stored nor counted against the
    // pixel budget.
    if (*Glyph.Code < 0) return;
    const size_t Code = static_cast<size_t>(*Glyph.Code);
    // A second glyph for the same code fails, naming the line where the first started.
    if (Code < Bitmaps.size() && Bitmaps[Code])
      Fail(LineNo, "code " + std::to_string(Code) + " has a glyph already (line " +
                       std::to_string(FirstLine[Code]) + ")");
    // The budget counts the full cell, width by height, before anything is allocated, so a file
    // asking for huge glyphs fails first.
    Pixels += int64_t{*Glyph.Width} * Cell->Height;
    if (Pixels > MaxPixels)
      Fail(LineNo, "the glyphs would take more than " + std::to_string(MaxPixels) +
                       " pixels in all, the most a BDF file of " + std::to_string(FText.size()) + " bytes may build (" +
                       std::to_string(MaxDecodedPixels) + ", or " + std::to_string(MaxBdfPixelsPerByte) +
                       " per byte when that is more)");
    // Codes skipped between glyphs leave null entries, which Build turns into empty glyphs.
    if (Code >= Bitmaps.size()) {
      Bitmaps.resize(Code + 1);
      FirstLine.resize(Code + 1);
    }
    // The glyph covers the whole cell and its BBX rows are placed into it; Build sets the palette
    // of all glyphs.
    Bitmaps[Code] = std::make_unique<TBitmap>(*Glyph.Width, Cell->Height, nullptr, 0);
    FirstLine[Code] = Glyph.StartLine;
  }

  // One row of the BBX: hex digits, the pixels from the left, the most significant bits
  // first, the row filled up to whole bytes.
  void TakeRow(const std::vector<std::string_view>& T) {
    const auto& Box = *Glyph.Box;
    if (Glyph.RowsRead >= Box[1])
      Fail(LineNo, "more bitmap rows than the " + std::to_string(Box[1]) + " of BBX, or ENDCHAR missing");
    const std::string_view Hex = T[0];
    if (T.size() > 1) Fail(LineNo, "a bitmap row is one run of hex digits");
    // Hex digits for a padded row: BBX width 10 at 2 bits per pixel is 20 bits, 3 bytes, 6 digits.
    // More digits are allowed and not read.
    const int64_t Needed = (int64_t{Box[0]} * H.Depth + 7) / 8 * 2;
    if (static_cast<int64_t>(Hex.size()) < Needed)
      Fail(LineNo, "the bitmap row has " + std::to_string(Hex.size()) + " hex digits; BBX width " +
                       std::to_string(Box[0]) + " needs " + std::to_string(Needed));
    // Every digit is checked, including those beyond the BBX width.
    for (const char C : Hex)
      if (HexDigit(C) < 0) Fail(LineNo, Quoted(Hex) + " is not a row of hex digits");

    // The row counts even for a glyph without a code, so the check in EndGlyph holds for it too.
    const int Row = Glyph.RowsRead++;
    if (*Glyph.Code < 0) return;
    TBitmap& Target = *Bitmaps[static_cast<size_t>(*Glyph.Code)];
    // The BBX's top row stands Box[3] + Box[1] above the baseline.
    const int64_t Y = Cell->Ascent - (int64_t{Box[3]} + Box[1]) + Row;
    // Example: ascent 12 and a BBX 10 high at offset -2 put row 0 at Y 4. Rows above or below the
    // cell are dropped.
    if (Y < 0 || Y >= Target.Height()) return;
    uint8_t* Out = Target.ScanLine(static_cast<int>(Y));
    // Pixels per hex digit: 4 at 1 bit, 2 at 2 bits.
    const int PerDigit = 4 / H.Depth;
    const int Mask = (1 << H.Depth) - 1;
    // First and Last keep Box[2] + C inside the glyph: an x offset of -1 skips column 0 of the
    // row.
    const int64_t First = std::max<int64_t>(0, -int64_t{Box[2]});
    const int64_t Last = std::min<int64_t>(Box[0], int64_t{Target.Width()} - Box[2]);
    for (int64_t C = First; C < Last; ++C) {
      const int Digit = HexDigit(Hex[static_cast<size_t>(C / PerDigit)]);
      // Most significant bits first: at 2 bits the first pixel of a digit takes shift 2 and the
      // second shift 0; at 1 bit the shifts run 3, 2, 1, 0. The raw value is stored and remapped
      // in Build.
      const int Shift = 4 - H.Depth * (1 + static_cast<int>(C % PerDigit));
      Out[static_cast<size_t>(Box[2] + C)] = static_cast<uint8_t>((Digit >> Shift) & Mask);
    }
  }

  void EndGlyph() {
    if (!Glyph.InBitmap) Fail(LineNo, "ENDCHAR before BITMAP");
    if (Glyph.RowsRead != (*Glyph.Box)[1])
      Fail(LineNo, "the glyph has " + std::to_string(Glyph.RowsRead) + " bitmap rows; its BBX says " +
                       std::to_string((*Glyph.Box)[1]));
    ++GlyphsRead;
    State = TState::Glyphs;
  }

  // Every BDF first becomes a variable-width font of 2 bits per pixel with Compression 1 and the
  // 4-colour palette, then is changed according to its depth.
  void Build(TMtkFont& Result) {
    const int Height = Cell ? Cell->Height : 0;
    Result.Clear();
    Result.Compression = 1;
    Result.BitsPerPixel = 2;
    Result.VariableWidth = true;
    Result.Height = static_cast<uint8_t>(Height);
    const TPaletteRef Palette = TMtkFont::CreatePalette4();
    for (auto& Bitmap : Bitmaps) {
      // Codes that no glyph had become glyphs 0 pixels wide, as high as the cell.
      if (!Bitmap) Bitmap = std::make_unique<TBitmap>(0, Height, nullptr, 0);
      Bitmap->SetPalette(Palette);
      Result.AddGlyph(std::move(Bitmap), 1);
    }
    if (H.Depth == 1) {
      ApplyRecordedType(Result, TMtkFontType{1, false});
      if (Result.BitsPerPixel == 2) {
        // Ink and background as a 4-colour font draws them: text 3 on background 1.
        for (int I = 0; I < Result.Count(); ++I)
          for (uint8_t& P : Result.GetGlyph(I)->Pixels()) P = P ? 3 : 1;
      }
      return;
    }
    // SwapBackgrounds is its own inverse, so this undoes the writer's swap: BDF value 0 becomes
    // background 1.
    for (int I = 0; I < Result.Count(); ++I)
      for (uint8_t& P : Result.GetGlyph(I)->Pixels()) P = SwapBackgrounds[P];
    if (H.Pads) {
      // One pad value per glyph, the empty glyphs for unused codes included.
      if (H.Pads->size() != static_cast<size_t>(Result.Count()))
        Fail(H.PadsLine, std::string(BdfPadValuesProperty) + " lists " + std::to_string(H.Pads->size()) +
                             " pad values for a font of " + std::to_string(Result.Count()) + " glyphs");
      for (int I = 0; I < Result.Count(); ++I) Result.Glyphs->SetPadValue(I, (*H.Pads)[static_cast<size_t>(I)]);
    }
    // Only an explicit 0 changes the type; an absent property leaves the font variable-width.
    if (H.VariableWidth == false) ApplyRecordedType(Result, TMtkFontType{2, false});
  }

  struct TCell {
    int64_t Ascent;
    int Height;
  };

  std::string_view FText;
  int64_t LineNo = 0;
  TState State = TState::Start;
  TBdfHeader H;
  int32_t PropertiesLeft = 0;
  int32_t PropertiesAnnounced = 0;
  int32_t CharsAnnounced = 0;
  int32_t GlyphsRead = 0;
  // Empty until the first STARTCHAR.
  std::optional<TCell> Cell;
  TBdfGlyph Glyph;
  std::vector<std::unique_ptr<TBitmap>> Bitmaps;  // by code
  std::vector<int64_t> FirstLine;                 // where each code's glyph starts
  int64_t Pixels = 0;
  int64_t MaxPixels = 0;
};

// --------------------------------------------------------------------------- writing

// What a COMMENT or a property string may hold: printable ASCII, quotes doubled.
std::string PrintableAscii(std::string_view Text) {
  // Every byte outside space to tilde, each byte of a multi-byte character included, becomes '?'.
  std::string Result;
  for (const char C : Text) Result += (C >= ' ' && C <= '~') ? C : '?';
  return Result;
}

// In a 4-colour glyph only index 3 counts as ink; outline and backgrounds do not.
bool IsText(const TMtkFont& Font, uint8_t Pixel) { return Font.BitsPerPixel == 1 ? Pixel != 0 : Pixel == 3; }

// Run-length text that ParsePadValues reads back: pads 5, 5, 5, 0 give "5*3 0".
std::string PadRuns(const TMtkFont& Font) {
  std::string Text;
  for (int I = 0; I < Font.Count();) {
    const uint8_t Pad = Font.GetPadValue(I);
    int N = 1;
    while (I + N < Font.Count() && Font.GetPadValue(I + N) == Pad) ++N;
    Text += (Text.empty() ? "" : " ") + std::to_string(Pad) + (N > 1 ? "*" + std::to_string(N) : "");
    I += N;
  }
  return Text;
}

}  // namespace

void LoadBdfFromText(TMtkFont& Font, std::string_view Text) {
  // Built aside and taken over only when the whole file was read.
  TMtkFont Result;
  try {
    // A failure leaves Font untouched; running out of memory becomes a read error like the others.
    TBdfReader(Text).Read(Result);
  } catch (const std::bad_alloc&) {
    throw EGswError(ReadAction, std::string(), "there is not enough memory for its glyphs");
  }
  // Only the glyphs and these four fields are taken over; the rest of Font keeps its values.
  Font.Glyphs = std::move(Result.Glyphs);
  Font.Compression = Result.Compression;
  Font.Height = Result.Height;
  Font.BitsPerPixel = Result.BitsPerPixel;
  Font.VariableWidth = Result.VariableWidth;
}

int BdfDescent(const TMtkFont& Font) {
  const int Height = Font.Height;
  std::array<int, 256> Bottoms{};
  bool Any = false;
  // Counts the lowest row with ink of each digit and capital letter, taking the character's code
  // as the glyph index.
  auto Look = [&](int Code) {
    const TBitmap* Glyph = Font.GetGlyph(Code);
    if (!Glyph) return;
    for (int Row = Glyph->Height() - 1; Row >= 0; --Row) {
      const uint8_t* P = Glyph->ScanLine(Row);
      if (std::any_of(P, P + Glyph->Width(), [&](uint8_t V) { return IsText(Font, V); })) {
        ++Bottoms[static_cast<size_t>(Row)];
        Any = true;
        return;
      }
    }
  };
  for (int Code = '0'; Code <= '9'; ++Code) Look(Code);
  for (int Code = 'A'; Code <= 'Z'; ++Code) Look(Code);
  // No ink in any of them: a fifth of the height, 3 for a height of 16.
  if (!Any) return Height / 5;
  // The most common bottom row; on a tie the lower one.
  size_t Baseline = 0;
  // On a tie the lower row wins, as >= keeps moving down.
  for (size_t Row = 0; Row < Bottoms.size(); ++Row)
    if (Bottoms[Row] >= Bottoms[Baseline]) Baseline = Row;
  // Rows below the baseline: height 16 with baseline row 12 gives descent 3.
  return Height - 1 - static_cast<int>(Baseline);
}

void SaveBdfToStream(const TMtkFont& Font, std::ostream& Stream, const std::string& CreatorText) {
  const int Count = Font.Count();
  // An empty font writes nothing, not even the header.
  if (Count == 0) return;
  const int Depth = Font.BitsPerPixel;
  if (Depth != 1 && Depth != 2)
    throw EGswError(SaveAction, std::string(),
                    "the font has " + std::to_string(Depth) + " bits per pixel; BDF holds 2-colour and 4-colour fonts");
  if (Count > MaxGlyphCount)
    throw EGswError(SaveAction, std::string(),
                    "the font has " + std::to_string(Count) + " glyphs, more than 65535, the most a font can have");
  const int Height = Font.Height;
  const int Descent = BdfDescent(Font);
  const int Ascent = Height - Descent;

  int MaxWidth = 0;
  int64_t WidthSum = 0;
  bool OneWidth = true;
  for (int I = 0; I < Count; ++I) {
    const int W = Font.GetGlyph(I)->Width();
    MaxWidth = std::max(MaxWidth, W);
    WidthSum += W;
    OneWidth = OneWidth && W == Font.GetGlyph(0)->Width();
  }
  // SIZE must be at least 1 for bdftopcf, even for a font of height 0.
  const int Size = std::max(Height, 1);
  // C when all glyphs share one width, else P.
  const std::string Spacing = OneWidth ? "C" : "P";
  // Tenths of a pixel, rounded: widths 5 and 6 give 55.
  const int64_t AverageWidth = (WidthSum * 10 + Count / 2) / Count;

  std::string Out;
  // 2-bit fonts declare version 2.3 and give the depth as the fourth number of SIZE, which the
  // reader takes.
  Out += Depth == 1 ? "STARTFONT 2.1\n" : "STARTFONT 2.3\n";
  if (!CreatorText.empty()) Out += "COMMENT " + PrintableAscii(CreatorText) + "\n";
  Out += "COMMENT A Mediatek font: ENCODING is the character code.\n";
  Out += "FONT -Glyphsmithwerk-Mediatek-Medium-R-Normal--" + std::to_string(Size) + "-" + std::to_string(Size * 10) +
         "-72-72-" + Spacing + "-" + std::to_string(AverageWidth) + "-Mediatek-Codes\n";
  Out += "SIZE " + std::to_string(Size) + " 72 72" + (Depth == 2 ? " 2" : "") + "\n";
  // The box sits Descent below the baseline, so the reader's fallback yields the same ascent and
  // descent as the properties.
  Out += "FONTBOUNDINGBOX " + std::to_string(MaxWidth) + " " + std::to_string(Height) + " 0 " +
         std::to_string(-Descent) + "\n";
  std::vector<std::string> Properties = {
      "FOUNDRY \"Glyphsmithwerk\"",
      "FAMILY_NAME \"Mediatek\"",
      "WEIGHT_NAME \"Medium\"",
      "SLANT \"R\"",
      "SETWIDTH_NAME \"Normal\"",
      "ADD_STYLE_NAME \"\"",
      "PIXEL_SIZE " + std::to_string(Size),
      "POINT_SIZE " + std::to_string(Size * 10),
      "RESOLUTION_X 72",
      "RESOLUTION_Y 72",
      "SPACING \"" + Spacing + "\"",
      "AVERAGE_WIDTH " + std::to_string(AverageWidth),
      "CHARSET_REGISTRY \"Mediatek\"",
      "CHARSET_ENCODING \"Codes\"",
      "FONT_ASCENT " + std::to_string(Ascent),
      "FONT_DESCENT " + std::to_string(Descent),
  };
  // Only 4-colour fonts record variable width and pad values, which Build reads back.
  if (Depth == 2) {
    Properties.push_back(std::string(BdfVariableWidthProperty) + (Font.VariableWidth ? " 1" : " 0"));
    Properties.push_back(std::string(BdfPadValuesProperty) + " \"" + PadRuns(Font) + "\"");
  }
  // The count comes from the list, so it always matches what stands before ENDPROPERTIES, as the
  // reader requires.
  Out += "STARTPROPERTIES " + std::to_string(Properties.size()) + "\n";
  for (const std::string& P : Properties) Out += P + "\n";
  Out += "ENDPROPERTIES\n";
  Out += "CHARS " + std::to_string(Count) + "\n";
  // The header goes out in one write; each glyph then goes out as one string.
  Stream << Out;

  static constexpr char Digits[] = "0123456789ABCDEF";
  for (int I = 0; I < Count; ++I) {
    const TBitmap& Glyph = *Font.GetGlyph(I);
    const int W = Glyph.Width();
    const bool Empty = Glyph.Empty();
    // Scalable width in thousandths of the size, at 72 dpi a pixel a point.
    const int64_t ScalableWidth = (int64_t{W} * 1000 + Size / 2) / Size;
    // ENCODING is the glyph index, so every index from 0 up is written; an empty glyph gets BBX 0
    // 0 0 0 and no rows.
    Out = "STARTCHAR char" + std::to_string(I) + "\nENCODING " + std::to_string(I) + "\nSWIDTH " +
          std::to_string(ScalableWidth) + " 0\nDWIDTH " + std::to_string(W) + " 0\nBBX " +
          (Empty ? std::string("0 0 0 0") : std::to_string(W) + " " + std::to_string(Height) + " 0 " +
                                                std::to_string(-Descent)) +
          "\nBITMAP\n";
    if (!Empty) {
      // W 5 at 2 bits is 10 bits, 2 bytes, 4 digits: exactly what the reader's row check needs.
      const size_t RowBytes = (static_cast<size_t>(W) * static_cast<size_t>(Depth) + 7) / 8;
      std::vector<uint8_t> Bytes(RowBytes);
      for (int Row = 0; Row < Glyph.Height(); ++Row) {
        std::fill(Bytes.begin(), Bytes.end(), uint8_t{0});
        const uint8_t* P = Glyph.ScanLine(Row);
        for (int X = 0; X < W; ++X) {
          // At 1 bit any non-zero index is ink; at 2 bits the low two bits are swapped as on
          // reading.
          const unsigned Value = Depth == 1 ? (P[X] != 0 ? 1u : 0u) : SwapBackgrounds[P[X] & 3];
          const unsigned Bit = static_cast<unsigned>(X * Depth);
          // Most significant bits first: at 2 bits X 0 shifts by 6 and X 1 by 4.
          const unsigned Shift = 8u - static_cast<unsigned>(Depth) - Bit % 8;
          Bytes[Bit / 8] = static_cast<uint8_t>(Bytes[Bit / 8] | (Value << Shift));
        }
        for (const uint8_t B : Bytes) {
          Out += Digits[B >> 4];
          Out += Digits[B & 15];
        }
        Out += '\n';
      }
    }
    Out += "ENDCHAR\n";
    Stream << Out;
  }
  Stream << "ENDFONT\n";
  // The stream's state is checked once, after everything was written.
  if (!Stream) throw EGswError(SaveAction, std::string(), "the content could not be written");
}

}  // namespace gsw
