#include "rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "gswerror.h"

namespace gsw {

namespace {

struct TFtLibraryDeleter {
  void operator()(FT_Library Library) const { FT_Done_FreeType(Library); }
};
struct TFtFaceDeleter {
  void operator()(FT_Face Face) const { FT_Done_Face(Face); }
};
struct TFcPatternDeleter {
  void operator()(FcPattern* Pattern) const { FcPatternDestroy(Pattern); }
};
struct TFcFontSetDeleter {
  void operator()(FcFontSet* Set) const { FcFontSetDestroy(Set); }
};
struct TFcObjectSetDeleter {
  void operator()(FcObjectSet* Set) const { FcObjectSetDestroy(Set); }
};

using TFtLibrary = std::unique_ptr<FT_LibraryRec_, TFtLibraryDeleter>;
using TFtFace = std::unique_ptr<FT_FaceRec_, TFtFaceDeleter>;
using TFcPattern = std::unique_ptr<FcPattern, TFcPatternDeleter>;
using TFcFontSet = std::unique_ptr<FcFontSet, TFcFontSetDeleter>;
using TFcObjectSet = std::unique_ptr<FcObjectSet, TFcObjectSetDeleter>;

const char* AsFc(const std::string& S) { return S.c_str(); }

// Font units to whole pixels, rounded half away from zero.
int ScaleUnits(long Units, int PixelsPerEm, int UnitsPerEm) {
  if (UnitsPerEm <= 0) return 0;
  const double Value = static_cast<double>(Units) * PixelsPerEm / UnitsPerEm;
  return static_cast<int>(std::lround(Value));
}

// Whether the pixel at column Col of a rendered row is set, whatever the pixel mode.
bool BitmapPixel(const FT_Bitmap& B, const unsigned char* Row, unsigned Col) {
  switch (B.pixel_mode) {
    case FT_PIXEL_MODE_MONO: return (Row[Col >> 3] & (0x80 >> (Col & 7))) != 0;
    case FT_PIXEL_MODE_GRAY: return Row[Col] >= 128;
    case FT_PIXEL_MODE_BGRA: return Row[Col * 4 + 3] >= 128;
    default: return false;
  }
}

// The process's one fontconfig configuration: the library's current one, which Qt's font
// database uses too, so that the configuration is read and the fonts are scanned once per
// process however many rasterisers and face lookups there are. Taken on first use by
// whichever thread comes first (a function's static is made once) and kept to the end.
// Our calls on it are made under one lock.
class TFontconfig {
 public:
  static TFontconfig& Instance() {
    static TFontconfig Self;
    return Self;
  }
  TFontconfig(const TFontconfig&) = delete;
  TFontconfig& operator=(const TFontconfig&) = delete;

  FcConfig* Config() const { return FConfig; }
  std::mutex& Lock() { return FLock; }
  static int Loads() { return FLoads.load(); }

 private:
  TFontconfig() : FConfig(FcConfigReference(nullptr)) {
    if (!FConfig) throw EGswError("fontconfig could not be started");
    ++FLoads;
  }
  ~TFontconfig() { FcConfigDestroy(FConfig); }

  FcConfig* FConfig;
  std::mutex FLock;
  static inline std::atomic<int> FLoads{0};
};

// fontconfig's best match for Pattern, which gets the configuration's substitutions.
TFcPattern BestMatch(FcPattern* Pattern) {
  TFontconfig& Fc = TFontconfig::Instance();
  const std::lock_guard<std::mutex> Guard(Fc.Lock());
  FcConfigSubstitute(Fc.Config(), Pattern, FcMatchPattern);
  FcDefaultSubstitute(Pattern);
  FcResult Result = FcResultNoMatch;
  return TFcPattern(FcFontMatch(Fc.Config(), Pattern, &Result));
}

// fontconfig's best match for a family name alone.
TFcPattern MatchFamily(const std::string& FaceName) {
  TFcPattern Pattern(FcPatternCreate());
  if (!Pattern) return nullptr;
  FcPatternAddString(Pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(AsFc(FaceName)));
  return BestMatch(Pattern.get());
}

// Family name N of a font, empty when it has fewer names.
std::string FamilyName(FcPattern* Font, int N) {
  FcChar8* Family = nullptr;
  if (FcPatternGetString(Font, FC_FAMILY, N, &Family) != FcResultMatch || !Family) return std::string();
  return reinterpret_cast<const char*>(Family);
}

// The index of FaceName among the font's family names (ignoring ASCII case), or -1.
int FamilyIndex(FcPattern* Font, const std::string& FaceName) {
  for (int N = 0;; ++N) {
    const std::string Name = FamilyName(Font, N);
    if (Name.empty()) return -1;
    if (SameTextNoCase(FaceName, Name)) return N;
  }
}

bool IsEnglishName(FcPattern* Font, int N) {
  FcChar8* Lang = nullptr;
  return FcPatternGetString(Font, FC_FAMILYLANG, N, &Lang) == FcResultMatch && Lang &&
         SameTextNoCase(reinterpret_cast<const char*>(Lang), "en");
}

// InstalledFaces lists a font's first family name and its English ones; other languages
// repeat the same face.
bool IsListedName(FcPattern* Font, int N) { return N == 0 || IsEnglishName(Font, N); }

class TFreeTypeRasteriser final : public IRasteriser {
 public:
  TFreeTypeRasteriser() {
    FT_Library Library = nullptr;
    if (FT_Init_FreeType(&Library) != 0) throw EGswError("FreeType could not be started");
    FLibrary.reset(Library);
    // The classic hinter gives the bi-level shapes of the Windows rasteriser.
    FT_UInt Version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(FLibrary.get(), "truetype", "interpreter-version", &Version);
  }

  void SelectFont(const TRasterFont& Font) override {
    if (FFace && FHaveFont && Font == FFont) return;
    FHaveFont = false;
    FLoadedValid = false;

    TFcPattern Pattern(FcPatternCreate());
    if (!Pattern) throw EGswError("fontconfig could not be started");
    FcPatternAddString(Pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(AsFc(Font.FaceName)));
    FcPatternAddInteger(Pattern.get(), FC_WEIGHT, Font.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(Pattern.get(), FC_SLANT, Font.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    TFcPattern Match = BestMatch(Pattern.get());
    if (!Match) throw EGswError("No font face found for '" + Font.FaceName + "'");

    FcChar8* File = nullptr;
    if (FcPatternGetString(Match.get(), FC_FILE, 0, &File) != FcResultMatch || !File)
      throw EGswError("No font file found for '" + Font.FaceName + "'");
    int Index = 0;
    FcPatternGetInteger(Match.get(), FC_INDEX, 0, &Index);

    const std::string FileName(reinterpret_cast<const char*>(File));
    if (!FFace || FileName != FFaceFile || Index != FFaceIndex) {
      FFace.reset();
      FRangesValid = false;
      FT_Face Face = nullptr;
      if (FT_New_Face(FLibrary.get(), FileName.c_str(), Index, &Face) != 0)
        throw EGswError("Cannot load the font face '" + Font.FaceName + "' from \"" + FileName + "\"");
      FFace.reset(Face);
      FFaceFile = FileName;
      FFaceIndex = Index;
      FT_Select_Charmap(Face, FT_ENCODING_UNICODE);
    }

    // fontconfig's configuration may dress a regular face up as bold or italic; the face's
    // own flags tell what it really is.
    const auto* FaceOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(FFace.get(), FT_SFNT_OS2));
    const bool FaceBold = (FFace->style_flags & FT_STYLE_FLAG_BOLD) != 0 ||
                          (FaceOs2 && FaceOs2->version != 0xFFFF && FaceOs2->usWeightClass >= 600);
    const bool FaceItalic = (FFace->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    FSynthBold = Font.Bold && !FaceBold;
    FSynthItalic = Font.Italic && !FaceItalic;
    SetSize(Font.Size, Font.FaceName);
    FLoadFlags = FT_LOAD_TARGET_MONO;
    if (FSynthBold || FSynthItalic) FLoadFlags |= FT_LOAD_NO_BITMAP;
    FFont = Font;
    FHaveFont = true;
  }

  TTextExtent TextExtent(uint16_t Char) override {
    if (!FHaveFont) return {};
    LoadGlyph(Char);
    return {FLoadedOk ? FAdvance : 0, FAscent + FDescent};
  }

  void DrawChar(TBitmap& Bitmap, int X, int Y, uint16_t Char, uint8_t TextIndex) override {
    if (!FHaveFont) return;
    LoadGlyph(Char);
    if (!FLoadedOk) return;
    const int Baseline = Y + FAscent;
    const FT_GlyphSlot Slot = FFace->glyph;
    const FT_Bitmap& B = Slot->bitmap;
    const int Left = X + Slot->bitmap_left;
    const int Top = Baseline - Slot->bitmap_top;
    const int W = Bitmap.Width();
    const int H = Bitmap.Height();
    for (unsigned R = 0; R < B.rows; ++R) {
      const int Row = Top + static_cast<int>(R);
      if (Row < 0 || Row >= H) continue;
      const unsigned char* Src = B.buffer + static_cast<ptrdiff_t>(R) * B.pitch;
      if (B.pitch < 0) Src = B.buffer + static_cast<ptrdiff_t>(B.rows - 1 - R) * -B.pitch;
      uint8_t* Dst = Bitmap.ScanLine(Row);
      const int C0 = std::max(0, -Left);
      const int C1 = std::min(static_cast<int>(B.width), W - Left);
      if (B.pixel_mode == FT_PIXEL_MODE_MONO) {
        for (int C = C0; C < C1; ++C) {
          const unsigned char Byte = Src[C >> 3];
          if (Byte == 0) {
            C |= 7;  // the whole byte is empty
            continue;
          }
          if (Byte & (0x80 >> (C & 7))) Dst[Left + C] = TextIndex;
        }
      } else {
        for (int C = C0; C < C1; ++C)
          if (BitmapPixel(B, Src, static_cast<unsigned>(C))) Dst[Left + C] = TextIndex;
      }
    }
    if (FFont.Underline) DrawLine(Bitmap, X, FAdvance, UnderlineTop(Y), FUnderlineThickness, TextIndex);
    if (FFont.StrikeOut) DrawLine(Bitmap, X, FAdvance, Baseline - FStrikeOutPosition, FStrikeOutThickness, TextIndex);
  }

  std::vector<TUnicodeRange> UnicodeRanges() override {
    if (!FFace) return {};
    if (FRangesValid) return FRanges;
    FRanges.clear();
    if (FFace->charmap) {
      FT_UInt GlyphIndex = 0;
      FT_ULong Code = FT_Get_First_Char(FFace.get(), &GlyphIndex);
      while (GlyphIndex != 0 && Code <= 0xFFFF) {
        const auto C = static_cast<uint16_t>(Code);
        if (!FRanges.empty() && FRanges.back().Last + 1 == C)
          FRanges.back().Last = C;
        else
          FRanges.push_back({C, C});
        Code = FT_Get_Next_Char(FFace.get(), Code, &GlyphIndex);
      }
    }
    FRangesValid = true;
    return FRanges;
  }

  std::vector<std::string> InstalledFaces() override { return gsw::InstalledFaces(); }
  std::string ResolveFace(const std::string& FaceName) override { return gsw::ResolveFace(FaceName); }
  bool IsInstalledFace(const std::string& FaceName) override { return gsw::IsInstalledFace(FaceName); }

 private:
  void SetSize(int Points, const std::string& FaceName) {
    const int Ppem = std::max(1, static_cast<int>(std::lround(Points * 96.0 / 72.0)));
    FT_Face Face = FFace.get();
    if (FT_IS_SCALABLE(Face)) {
      if (FT_Set_Pixel_Sizes(Face, 0, static_cast<FT_UInt>(Ppem)) != 0)
        throw EGswError("Cannot set the size " + std::to_string(Points) + " for '" + FaceName + "'");
    } else if (Face->num_fixed_sizes > 0) {
      // A bitmap face: the strike nearest to the wanted height.
      int Best = 0;
      for (int I = 1; I < Face->num_fixed_sizes; ++I)
        if (std::abs(Face->available_sizes[I].height - Ppem) < std::abs(Face->available_sizes[Best].height - Ppem))
          Best = I;
      FT_Select_Size(Face, Best);
    }
    const int UnitsPerEm = Face->units_per_EM;
    const auto* Os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(Face, FT_SFNT_OS2));
    const bool HaveOs2 = FT_IS_SCALABLE(Face) && Os2 && Os2->version != 0xFFFF;
    if (HaveOs2 && Os2->usWinAscent + Os2->usWinDescent > 0) {
      FAscent = ScaleUnits(Os2->usWinAscent, Ppem, UnitsPerEm);
      FDescent = ScaleUnits(Os2->usWinDescent, Ppem, UnitsPerEm);
    } else {
      FAscent = static_cast<int>((Face->size->metrics.ascender + 63) >> 6);
      FDescent = static_cast<int>((-Face->size->metrics.descender + 63) >> 6);
    }
    FAscent = std::max(FAscent, 0);
    FDescent = std::max(FDescent, 0);

    if (FT_IS_SCALABLE(Face) && Face->underline_thickness > 0) {
      FUnderlineThickness = std::max(1, ScaleUnits(Face->underline_thickness, Ppem, UnitsPerEm));
      FUnderlinePosition = ScaleUnits(Face->underline_position, Ppem, UnitsPerEm);
    } else {
      FUnderlineThickness = std::max(1, Ppem / 14);
      FUnderlinePosition = -std::max(1, FDescent / 2);
    }
    if (HaveOs2 && Os2->yStrikeoutSize > 0) {
      FStrikeOutThickness = std::max(1, ScaleUnits(Os2->yStrikeoutSize, Ppem, UnitsPerEm));
      FStrikeOutPosition = ScaleUnits(Os2->yStrikeoutPosition, Ppem, UnitsPerEm);
    } else {
      FStrikeOutThickness = FUnderlineThickness;
      FStrikeOutPosition = FAscent / 3 + FStrikeOutThickness / 2;
    }
    // Bold made by smearing: at least one pixel, more for large sizes.
    FBoldStrength = std::max<FT_Pos>(64, ((static_cast<FT_Pos>(Ppem) * 64 / 24) + 32) & ~63);
  }

  // Loads and renders Char once for both its measurement and its drawing.
  void LoadGlyph(uint16_t Char) {
    if (FLoadedValid && FLoadedChar == Char) return;
    FLoadedValid = true;
    FLoadedChar = Char;
    FLoadedOk = false;
    FAdvance = 0;
    FT_Face Face = FFace.get();
    const FT_UInt GlyphIndex = FT_Get_Char_Index(Face, Char);
    if (FT_Load_Glyph(Face, GlyphIndex, FLoadFlags) != 0) return;
    FT_GlyphSlot Slot = Face->glyph;
    FT_Pos Advance = Slot->advance.x;
    if (Slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (FSynthBold) {
        FT_Outline_EmboldenXY(&Slot->outline, FBoldStrength, 0);
        FT_Outline_Translate(&Slot->outline, FBoldStrength / 2, 0);
        Advance += FBoldStrength;
      }
      if (FSynthItalic) {
        // The shear of a 12-degree oblique.
        FT_Matrix Shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&Slot->outline, &Shear);
      }
    }
    if (Slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(Slot, FT_RENDER_MODE_MONO) != 0) return;
    FAdvance = static_cast<int>((Advance + 32) >> 6);
    FLoadedOk = true;
  }

  int UnderlineTop(int Y) const {
    // Below the baseline and, where the descent leaves room, inside the cell.
    int Top = Y + FAscent - FUnderlinePosition - FUnderlineThickness / 2;
    if (Top <= Y + FAscent) Top = Y + FAscent + 1;
    if (Top + FUnderlineThickness > Y + FAscent + FDescent) Top = std::max(Y + FAscent + FDescent - FUnderlineThickness, Y + FAscent);
    return Top;
  }

  static void DrawLine(TBitmap& Bitmap, int X, int Width, int Top, int Thickness, uint8_t Index) {
    if (Width <= 0) return;
    Bitmap.FillRect(X, Top, X + Width, Top + Thickness, Index);
  }

  TFtLibrary FLibrary;
  TFtFace FFace;
  std::string FFaceFile;
  int FFaceIndex = -1;
  TRasterFont FFont;
  bool FHaveFont = false;
  bool FSynthBold = false;
  bool FSynthItalic = false;
  FT_Int32 FLoadFlags = FT_LOAD_TARGET_MONO;
  FT_Pos FBoldStrength = 64;
  int FAscent = 0;
  int FDescent = 0;
  int FUnderlinePosition = 0;  // centre of the line, above the baseline
  int FUnderlineThickness = 1;
  int FStrikeOutPosition = 0;  // top of the line, above the baseline
  int FStrikeOutThickness = 1;

  bool FLoadedValid = false;
  uint16_t FLoadedChar = 0;
  bool FLoadedOk = false;
  int FAdvance = 0;

  bool FRangesValid = false;
  std::vector<TUnicodeRange> FRanges;
};

}  // namespace

std::unique_ptr<IRasteriser> CreateFreeTypeRasteriser() { return std::make_unique<TFreeTypeRasteriser>(); }

std::vector<std::string> InstalledFaces() {
  TFcPattern Pattern(FcPatternCreate());
  TFcObjectSet Objects(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_OUTLINE, nullptr));
  if (!Pattern || !Objects) return {};
  FcPatternAddBool(Pattern.get(), FC_OUTLINE, FcTrue);
  TFcFontSet Set;
  {
    TFontconfig& Fc = TFontconfig::Instance();
    const std::lock_guard<std::mutex> Guard(Fc.Lock());
    Set.reset(FcFontList(Fc.Config(), Pattern.get(), Objects.get()));
  }
  std::vector<std::string> Names;
  if (!Set) return Names;
  for (int I = 0; I < Set->nfont; ++I) {
    for (int N = 0;; ++N) {
      std::string Family = FamilyName(Set->fonts[I], N);
      if (Family.empty()) break;
      if (IsListedName(Set->fonts[I], N)) Names.push_back(std::move(Family));
    }
  }
  std::sort(Names.begin(), Names.end(), [](const std::string& A, const std::string& B) {
    const int C = CompareTextNoCase(A, B);
    return C != 0 ? C < 0 : A < B;
  });
  Names.erase(std::unique(Names.begin(), Names.end()), Names.end());
  return Names;
}

std::string ResolveFace(const std::string& FaceName) {
  TFcPattern Match = MatchFamily(FaceName);
  if (!Match) return FaceName;
  const int Named = FamilyIndex(Match.get(), FaceName);
  if (Named >= 0 && IsListedName(Match.get(), Named)) return FamilyName(Match.get(), Named);
  // Another language's name, or another face drawn instead: the name the face list
  // shows, so that a file named after it is found again there.
  int Listed = -1;
  for (int N = 0; Listed < 0 && !FamilyName(Match.get(), N).empty(); ++N)
    if (IsEnglishName(Match.get(), N)) Listed = N;
  const std::string Name = FamilyName(Match.get(), Listed < 0 ? 0 : Listed);
  return Name.empty() ? FaceName : Name;
}

bool IsInstalledFace(const std::string& FaceName) {
  TFcPattern Match = MatchFamily(FaceName);
  return Match && FamilyIndex(Match.get(), FaceName) >= 0;
}

int FontconfigLoads() { return TFontconfig::Loads(); }

}  // namespace gsw
