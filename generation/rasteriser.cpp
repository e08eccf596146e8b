#include "rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <tuple>

#include "besidethread.h"
#include "gswerror.h"
#include "heapwarm.h"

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

// For each byte of a 1-bit row, eight bytes that are 0xFF where its bits are set, the
// first pixel (the high bit) at the lowest address: a row is drawn a byte at a time.
std::array<uint64_t, 256> MakeExpandTable() {
  std::array<uint64_t, 256> Table{};
  for (unsigned Byte = 0; Byte < 256; ++Byte) {
    uint8_t Bytes[8];
    for (unsigned J = 0; J < 8; ++J) Bytes[J] = (Byte & (0x80u >> J)) ? 0xFF : 0x00;
    std::memcpy(&Table[Byte], Bytes, 8);
  }
  return Table;
}
const std::array<uint64_t, 256> ExpandTable = MakeExpandTable();

std::atomic<long long> GRenders{0};

// One character as FreeType drew it: its bi-level rows (one bit a pixel, the first in the
// high bit, Pitch() bytes a row, top row first), where they stand against the pen and the
// baseline, and the advance. Kept as bits: bytes would cost eight times the memory.
struct TRenderedGlyph {
  std::unique_ptr<uint8_t[]> Bits;
  int Advance = 0;  // whole pixels
  int Left = 0;     // columns from the pen to the first column
  int Top = 0;      // rows from the first row down to the baseline
  int Width = 0;
  int Rows = 0;
  bool Fallback = false;  // drawn by a fallback face
  bool Ok = false;        // loaded and rendered
  int Pitch() const { return (Width + 7) / 8; }
};

// The renders of one font (face file, size, bold, italic), per code unit, shared by a
// rasteriser and its workers until the font changes. Each entry is filled once, by the
// thread that claims it first; the others read it once it is published.
class TRenderCache {
 public:
  struct TKey {
    std::string File;
    int Index = -1;
    std::string Fallbacks;  // their files and indexes
    int Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TKey&) const = default;
  };

  TRenderCache() = default;
  ~TRenderCache() { Drop(); }
  TRenderCache(const TRenderCache&) = delete;
  TRenderCache& operator=(const TRenderCache&) = delete;

  bool Holds(const TKey& Key) const { return FHasKey && Key == FKey; }

  // Empties the cache, for no font. Only while no other thread uses it.
  void Drop() {
    for (std::atomic<TBlock*>& Slot : FBlocks) delete Slot.exchange(nullptr);
    FHasKey = false;
  }

  // Empties the cache for another font. Only while no other thread uses it.
  void Reset(const TKey& Key) {
    Drop();
    FKey = Key;
    FHasKey = true;
  }

  // The published render of Char; else nullptr, with Claimed true when the caller is now
  // to fill it (and then Publish or Release it), false when another thread fills it.
  TRenderedGlyph* Find(uint16_t Char, bool& Claimed) {
    TBlock& B = Block(Char);
    std::atomic<uint8_t>& S = B.States[Char % BlockUnits];
    uint8_t State = S.load(std::memory_order_acquire);
    if (State == Filled) return &B.Glyphs[Char % BlockUnits];
    Claimed = State == Empty && S.compare_exchange_strong(State, Filling, std::memory_order_acquire);
    return nullptr;
  }
  TRenderedGlyph& Slot(uint16_t Char) { return Block(Char).Glyphs[Char % BlockUnits]; }
  void Publish(uint16_t Char) { Block(Char).States[Char % BlockUnits].store(Filled, std::memory_order_release); }
  void Release(uint16_t Char) { Block(Char).States[Char % BlockUnits].store(Empty, std::memory_order_release); }

 private:
  static constexpr uint8_t Empty = 0, Filling = 1, Filled = 2;
  // Entries in blocks of 256 code units, made when a thread first needs one: a font of a
  // few hundred characters takes a few blocks.
  static constexpr size_t BlockUnits = 256;
  static constexpr size_t Blocks = 65536 / BlockUnits;
  struct TBlock {
    std::array<std::atomic<uint8_t>, BlockUnits> States{};
    std::array<TRenderedGlyph, BlockUnits> Glyphs;
  };

  TBlock& Block(uint16_t Char) {
    std::atomic<TBlock*>& Slot = FBlocks[Char / BlockUnits];
    TBlock* Made = Slot.load(std::memory_order_acquire);
    if (!Made) {
      // Its pages come in one call rather than a fault each.
      WarmHeap(sizeof(TBlock) + 4096);
      auto New = std::make_unique<TBlock>();
      if (Slot.compare_exchange_strong(Made, New.get(), std::memory_order_acq_rel))
        Made = New.release();  // else Made is the block another thread made
    }
    return *Made;
  }

  TKey FKey;
  bool FHasKey = false;
  std::array<std::atomic<TBlock*>, Blocks> FBlocks{};
};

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
  static int Matches() { return FMatches.load(); }

  // fontconfig's best match for a family in a weight and slant, made once per process:
  // the face lookups, the rasteriser and every worker ask the same question. A new
  // reference, or null when nothing matches.
  TFcPattern Match(const std::string& Family, bool Bold, bool Italic) {
    const std::lock_guard<std::mutex> Guard(FLock);
    const auto Key = std::make_tuple(Family, Bold, Italic);
    auto It = FMatchMemo.find(Key);
    if (It == FMatchMemo.end()) {
      FcPattern* Found = nullptr;
      if (FcPattern* Pattern = FcPatternCreate()) {
        FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
        FcPatternAddInteger(Pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(Pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(FConfig, Pattern, FcMatchPattern);
        FcDefaultSubstitute(Pattern);
        FcResult Result = FcResultNoMatch;
        Found = FcFontMatch(FConfig, Pattern, &Result);
        FcPatternDestroy(Pattern);
        ++FMatches;
      }
      It = FMatchMemo.emplace(Key, Found).first;
    }
    if (!It->second) return nullptr;
    FcPatternReference(It->second);
    return TFcPattern(It->second);
  }

 private:
  TFontconfig() : FConfig(FcConfigReference(nullptr)) {
    if (!FConfig) throw EGswError("fontconfig could not be started");
    ++FLoads;
  }
  ~TFontconfig() {
    for (auto& Entry : FMatchMemo)
      if (Entry.second) FcPatternDestroy(Entry.second);
    FcConfigDestroy(FConfig);
  }

  FcConfig* FConfig;
  std::mutex FLock;
  std::map<std::tuple<std::string, bool, bool>, FcPattern*> FMatchMemo;
  static inline std::atomic<int> FLoads{0};
  static inline std::atomic<int> FMatches{0};
};

// fontconfig's best match for a family name alone: its regular upright face.
TFcPattern MatchFamily(const std::string& FaceName) { return TFontconfig::Instance().Match(FaceName, false, false); }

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

// Opens face Index of FileName, a font file given by the user: each failure names the file.
TFtFace OpenFontFile(FT_Library Library, const std::string& FileName, int Index) {
  std::error_code Error;
  if (!std::filesystem::exists(FileName, Error)) throw EGswError(FileName, "No such file or directory");
  if (std::filesystem::is_directory(FileName, Error)) throw EGswError(FileName, "Is a directory, not a font file");
  FT_Face Probe = nullptr;
  if (FT_New_Face(Library, FileName.c_str(), -1, &Probe) != 0)
    throw EGswError(FileName, "Not a font file that FreeType can read");
  const long Faces = Probe->num_faces;
  FT_Done_Face(Probe);
  if (Index < 0 || Index >= Faces)
    throw EGswError(FileName, "Face index " + std::to_string(Index) + " is out of range: the file holds " +
                                  std::to_string(Faces) + (Faces == 1 ? " face" : " faces"));
  FT_Face Face = nullptr;
  if (FT_New_Face(Library, FileName.c_str(), Index, &Face) != 0)
    throw EGswError(FileName, "Cannot load face " + std::to_string(Index) + " of the font file");
  return TFtFace(Face);
}

// The file and face index that draw a face given by name (fontconfig's best match) or file.
std::pair<std::string, int> LocateFace(const std::string& FaceName, const std::string& FontFile, int FaceIndex,
                                       bool Bold, bool Italic) {
  if (!FontFile.empty()) return {FontFile, FaceIndex};
  TFcPattern Match = TFontconfig::Instance().Match(FaceName, Bold, Italic);
  if (!Match) throw EGswError("No font face found for '" + FaceName + "'");
  FcChar8* File = nullptr;
  if (FcPatternGetString(Match.get(), FC_FILE, 0, &File) != FcResultMatch || !File)
    throw EGswError("No font file found for '" + FaceName + "'");
  int Index = 0;
  FcPatternGetInteger(Match.get(), FC_INDEX, 0, &Index);
  return {reinterpret_cast<const char*>(File), Index};
}

// The pixel em size of a size in points.
int PixelsOfPoints(int Points) { return std::max(1, static_cast<int>(std::lround(Points * 96.0 / 72.0))); }

// A bitmap face's strike for a pixel size: the one of that pixel size, else the nearest.
int PickStrike(FT_Face Face, int Ppem) {
  int Best = 0;
  long BestDistance = -1;
  for (int I = 0; I < Face->num_fixed_sizes; ++I) {
    const FT_Bitmap_Size& S = Face->available_sizes[I];
    const long Pixels = S.y_ppem > 0 ? (S.y_ppem + 32) >> 6 : S.height;
    const long Distance = std::labs(Pixels - Ppem);
    if (BestDistance < 0 || Distance < BestDistance) {
      Best = I;
      BestDistance = Distance;
    }
  }
  return Best;
}

class TFreeTypeRasteriser final : public IRasteriser {
 public:
  // Cache null: a rasteriser with a cache of its own, which it empties when its font
  // changes. Given: a worker's, which shares its owner's renders of the same font.
  explicit TFreeTypeRasteriser(const std::shared_ptr<TRenderCache>& Shared = nullptr)
      : FCache(Shared ? Shared : std::make_shared<TRenderCache>()), FOwnsCache(Shared == nullptr) {
    FT_Library Library = nullptr;
    if (FT_Init_FreeType(&Library) != 0) throw EGswError("FreeType could not be started");
    FLibrary.reset(Library);
    // The classic hinter gives the bi-level shapes of the Windows rasteriser.
    FT_UInt Version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(FLibrary.get(), "truetype", "interpreter-version", &Version);
  }

  void SelectFont(const TRasterFont& Font) override {
    if (!FFaces.empty() && FHaveFont && Font == FFont) return;
    FHaveFont = false;
    FScratchValid = false;

    // The main face first, then the fallbacks in their order.
    std::vector<std::pair<std::string, int>> Wanted;
    Wanted.push_back(LocateFace(Font.FaceName, Font.FontFile, Font.FaceIndex, Font.Bold, Font.Italic));
    std::vector<bool> FromFile{!Font.FontFile.empty()};
    for (const TFallbackFace& F : Font.Fallbacks) {
      Wanted.push_back(LocateFace(F.FaceName, F.FontFile, F.FaceIndex, Font.Bold, Font.Italic));
      FromFile.push_back(!F.FontFile.empty());
    }
    bool Same = Wanted.size() == FFaces.size();
    for (size_t I = 0; Same && I < Wanted.size(); ++I)
      Same = Wanted[I].first == FFaces[I].File && Wanted[I].second == FFaces[I].Index;
    if (!Same) {
      FFaces.clear();
      FRangesValid = false;
      for (size_t I = 0; I < Wanted.size(); ++I) {
        TLoadedFace Loaded;
        const std::string& FileName = Wanted[I].first;
        const int Index = Wanted[I].second;
        if (FromFile[I]) {
          Loaded.Face = OpenFontFile(FLibrary.get(), FileName, Index);
        } else {
          FT_Face Face = nullptr;
          const std::string& Name = I == 0 ? Font.FaceName : Font.Fallbacks[I - 1].FaceName;
          if (FT_New_Face(FLibrary.get(), FileName.c_str(), Index, &Face) != 0)
            throw EGswError("Cannot load the font face '" + Name + "' from \"" + FileName + "\"");
          Loaded.Face.reset(Face);
        }
        Loaded.File = FileName;
        Loaded.Index = Index;
        FT_Select_Charmap(Loaded.Face.get(), FT_ENCODING_UNICODE);
        FFaces.push_back(std::move(Loaded));
      }
    }

    const int Ppem = PixelsOfPoints(Font.Size);
    std::string FallbackKey;
    for (size_t I = 0; I < FFaces.size(); ++I) {
      TLoadedFace& L = FFaces[I];
      FT_Face Face = L.Face.get();
      // fontconfig's configuration may dress a regular face up as bold or italic; the face's
      // own flags tell what it really is. A bitmap face is drawn as its strike has it.
      const auto* FaceOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(Face, FT_SFNT_OS2));
      const bool FaceBold = (Face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ||
                            (FaceOs2 && FaceOs2->version != 0xFFFF && FaceOs2->usWeightClass >= 600);
      const bool FaceItalic = (Face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
      const bool Scalable = FT_IS_SCALABLE(Face);
      L.SynthBold = Scalable && Font.Bold && !FaceBold;
      L.SynthItalic = Scalable && Font.Italic && !FaceItalic;
      if (Scalable) {
        if (FT_Set_Pixel_Sizes(Face, 0, static_cast<FT_UInt>(Ppem)) != 0)
          throw EGswError("Cannot set the size " + std::to_string(Font.Size) + " for '" + Font.FaceName + "'");
      } else if (Face->num_fixed_sizes > 0) {
        FT_Select_Size(Face, PickStrike(Face, Ppem));
      }
      L.LoadFlags = FT_LOAD_TARGET_MONO;
      if (L.SynthBold || L.SynthItalic) L.LoadFlags |= FT_LOAD_NO_BITMAP;
      // Bold made by smearing: at least one pixel, more for large sizes.
      L.BoldStrength = std::max<FT_Pos>(64, ((static_cast<FT_Pos>(Ppem) * 64 / 24) + 32) & ~63);
      if (I > 0) FallbackKey += L.File + '\n' + std::to_string(L.Index) + '\n';
    }
    SetMetrics(Ppem);
    // Underline and strike-out are drawn over the renders: they keep the cache.
    const TRenderCache::TKey Key{FFaces[0].File, FFaces[0].Index, FallbackKey, Font.Size, Font.Bold, Font.Italic};
    if (FOwnsCache && FKeepRenders && !FCache->Holds(Key)) FCache->Reset(Key);
    if (FOwnsCache && !FKeepRenders) FCache->Drop();
    FUseCache = FCache->Holds(Key);
    FFont = Font;
    FHaveFont = true;
  }

  int FaceOf(uint16_t Char) override {
    if (!FHaveFont) return -1;
    for (size_t I = 0; I < FFaces.size(); ++I)
      if (HasChar(I, Char)) return static_cast<int>(I);
    return -1;
  }

  TTextExtent TextExtent(uint16_t Char) override {
    if (!FHaveFont) return {};
    const TRenderedGlyph& G = Rendered(Char);
    return {G.Ok ? G.Advance : 0, FAscent + FDescent};
  }

  void DrawChar(TBitmap& Bitmap, int X, int Y, uint16_t Char, uint8_t TextIndex) override {
    if (!FHaveFont) return;
    const TRenderedGlyph& G = Rendered(Char);
    if (!G.Ok) return;
    const int Baseline = Y + FAscent;
    const int Left = X + G.Left;
    const int Top = Baseline - G.Top;
    const int W = Bitmap.Width();
    // A fallback's glyph stays inside the main face's cell: the cell is the main face's.
    const int H = G.Fallback ? std::min(Bitmap.Height(), Y + FAscent + FDescent) : Bitmap.Height();
    const int C0 = std::max(0, -Left);
    const int C1 = std::min(G.Width, W - Left);
    const uint64_t Fill = 0x0101010101010101ull * TextIndex;
    const int R0 = std::max({0, -Top, G.Fallback ? Y - Top : 0});
    for (int R = R0; C0 < C1 && R < G.Rows && Top + R < H; ++R) {
      const uint8_t* Src = G.Bits.get() + static_cast<ptrdiff_t>(R) * G.Pitch();
      uint8_t* Dst = Bitmap.ScanLine(Top + R);
      for (int K = C0 >> 3; K <= (C1 - 1) >> 3; ++K) {
        unsigned Byte = Src[K];
        if (Byte == 0) continue;
        const int First = K * 8;
        if (First < C0) Byte &= 0xFFu >> (C0 - First);
        if (First + 8 > C1) Byte &= (0xFFu << (First + 8 - C1)) & 0xFFu;
        if (Byte == 0) continue;
        const int At = Left + First;
        if (At >= 0 && At + 8 <= W) {
          // Eight pixels at once: the set bits take the text index, the others stay.
          const uint64_t Mask = ExpandTable[Byte];
          uint64_t Pixels;
          std::memcpy(&Pixels, Dst + At, 8);
          Pixels = (Pixels & ~Mask) | (Fill & Mask);
          std::memcpy(Dst + At, &Pixels, 8);
        } else {
          for (int J = 0; J < 8; ++J)
            if (Byte & (0x80u >> J)) Dst[At + J] = TextIndex;
        }
      }
    }
    if (FFont.Underline) DrawLine(Bitmap, X, G.Advance, UnderlineTop(Y), FUnderlineThickness, TextIndex);
    if (FFont.StrikeOut) DrawLine(Bitmap, X, G.Advance, Baseline - FStrikeOutPosition, FStrikeOutThickness, TextIndex);
  }

  void KeepRenders(bool Keep) override {
    if (Keep == FKeepRenders) return;
    FKeepRenders = Keep;
    // Chosen again with the next font.
    FHaveFont = false;
  }

  std::unique_ptr<IRasteriser> NewWorker() override { return std::make_unique<TFreeTypeRasteriser>(FCache); }

  std::vector<TUnicodeRange> UnicodeRanges() override {
    if (FFaces.empty()) return {};
    if (FRangesValid) return FRanges;
    FRanges.clear();
    // A main face without a character map covers everything, as before fallbacks.
    if (FFaces[0].Face->charmap) {
      std::vector<bool> Covered(65536, false);
      for (const TLoadedFace& L : FFaces) {
        FT_Face Face = L.Face.get();
        if (!Face->charmap) continue;
        FT_UInt GlyphIndex = 0;
        FT_ULong Code = FT_Get_First_Char(Face, &GlyphIndex);
        while (GlyphIndex != 0 && Code <= 0xFFFF) {
          Covered[Code] = true;
          Code = FT_Get_Next_Char(Face, Code, &GlyphIndex);
        }
      }
      for (unsigned Code = 0; Code < 65536; ++Code) {
        if (!Covered[Code]) continue;
        const auto C = static_cast<uint16_t>(Code);
        if (!FRanges.empty() && FRanges.back().Last + 1 == C)
          FRanges.back().Last = C;
        else
          FRanges.push_back({C, C});
      }
    }
    FRangesValid = true;
    return FRanges;
  }

  std::vector<std::string> InstalledFaces() override { return gsw::InstalledFaces(); }
  std::string ResolveFace(const std::string& FaceName) override { return gsw::ResolveFace(FaceName); }
  bool IsInstalledFace(const std::string& FaceName) override { return gsw::IsInstalledFace(FaceName); }

 private:
  // The cell and the line metrics: the main face's, at its size already set.
  void SetMetrics(int Ppem) {
    FT_Face Face = FFaces[0].Face.get();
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
  }

  // Whether face I maps Char to a glyph. A main face without a character map has every
  // character; a fallback without one has none.
  bool HasChar(size_t I, uint16_t Char) const {
    FT_Face Face = FFaces[I].Face.get();
    if (!Face->charmap) return I == 0;
    return FT_Get_Char_Index(Face, Char) != 0;
  }

  // Char's render: from the cache when this font's is there and filled, else drawn now
  // (and kept there when this thread claims the entry). The last uncached render is kept
  // too, for the drawing that follows its measurement.
  const TRenderedGlyph& Rendered(uint16_t Char) {
    if (FUseCache) {
      bool Claimed = false;
      if (const TRenderedGlyph* Found = FCache->Find(Char, Claimed)) return *Found;
      if (Claimed) {
        TRenderedGlyph& Slot = FCache->Slot(Char);
        try {
          Render(Char, Slot);
        } catch (...) {
          FCache->Release(Char);
          throw;
        }
        FCache->Publish(Char);
        return Slot;
      }
    }
    if (!FScratchValid || FScratchChar != Char) {
      FScratchValid = false;
      Render(Char, FScratch);
      FScratchChar = Char;
      FScratchValid = true;
    }
    return FScratch;
  }

  // Loads Char, styles its outline and renders it bi-level into G.
  void Render(uint16_t Char, TRenderedGlyph& G) {
    // The scratch render keeps its rows' storage for the next one.
    std::unique_ptr<uint8_t[]> Storage;
    size_t StorageBytes = 0;
    if (&G == &FScratch) {
      Storage = std::move(G.Bits);
      StorageBytes = FScratchBytes;
      FScratchBytes = 0;
    }
    G = TRenderedGlyph();
    // The first face that has Char draws it; the main face when none has it.
    size_t FaceNo = 0;
    for (size_t I = 1; I < FFaces.size() && !HasChar(0, Char); ++I)
      if (HasChar(I, Char)) {
        FaceNo = I;
        break;
      }
    const TLoadedFace& L = FFaces[FaceNo];
    FT_Face Face = L.Face.get();
    const FT_UInt GlyphIndex = FT_Get_Char_Index(Face, Char);
    if (FT_Load_Glyph(Face, GlyphIndex, L.LoadFlags) != 0) return;
    FT_GlyphSlot Slot = Face->glyph;
    FT_Pos Advance = Slot->advance.x;
    if (Slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (L.SynthBold) {
        FT_Outline_EmboldenXY(&Slot->outline, L.BoldStrength, 0);
        FT_Outline_Translate(&Slot->outline, L.BoldStrength / 2, 0);
        Advance += L.BoldStrength;
      }
      if (L.SynthItalic) {
        // The shear of a 12-degree oblique.
        FT_Matrix Shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&Slot->outline, &Shear);
      }
    }
    if (Slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(Slot, FT_RENDER_MODE_MONO) != 0) return;
    ++GRenders;
    const FT_Bitmap& B = Slot->bitmap;
    const int Width = static_cast<int>(B.width);
    const int Rows = static_cast<int>(B.rows);
    const int Pitch = (Width + 7) / 8;
    std::unique_ptr<uint8_t[]> Bits;
    if (Pitch > 0 && Rows > 0) {
      const size_t Bytes = static_cast<size_t>(Pitch) * static_cast<size_t>(Rows);
      if (StorageBytes < Bytes) {
        Storage = std::make_unique_for_overwrite<uint8_t[]>(Bytes);
        StorageBytes = Bytes;
      }
      Bits = std::move(Storage);
      const uint8_t LastMask = static_cast<uint8_t>(0xFF00u >> (Width - (Pitch - 1) * 8));
      for (int R = 0; R < Rows; ++R) {
        const unsigned char* Src = B.buffer + static_cast<ptrdiff_t>(R) * B.pitch;
        if (B.pitch < 0) Src = B.buffer + static_cast<ptrdiff_t>(Rows - 1 - R) * -B.pitch;
        uint8_t* Dst = Bits.get() + static_cast<ptrdiff_t>(R) * Pitch;
        if (B.pixel_mode == FT_PIXEL_MODE_MONO) {
          std::memcpy(Dst, Src, static_cast<size_t>(Pitch));
          Dst[Pitch - 1] &= LastMask;
        } else {
          std::memset(Dst, 0, static_cast<size_t>(Pitch));
          for (int C = 0; C < Width; ++C)
            if (BitmapPixel(B, Src, static_cast<unsigned>(C))) Dst[C >> 3] |= static_cast<uint8_t>(0x80u >> (C & 7));
        }
      }
    }
    G.Fallback = FaceNo > 0;
    G.Advance = static_cast<int>((Advance + 32) >> 6);
    G.Left = Slot->bitmap_left;
    G.Top = Slot->bitmap_top;
    G.Width = Width;
    G.Rows = Rows;
    // An empty render keeps the storage too; nothing reads it.
    G.Bits = Bits ? std::move(Bits) : std::move(Storage);
    if (&G == &FScratch) FScratchBytes = G.Bits ? StorageBytes : 0;
    G.Ok = true;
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

  // A face loaded for the font: the main one or a fallback, with how it is drawn.
  struct TLoadedFace {
    TFtFace Face;
    std::string File;
    int Index = -1;
    bool SynthBold = false;
    bool SynthItalic = false;
    FT_Int32 LoadFlags = FT_LOAD_TARGET_MONO;
    FT_Pos BoldStrength = 64;
  };

  TFtLibrary FLibrary;
  std::vector<TLoadedFace> FFaces;  // the main face first
  TRasterFont FFont;
  bool FHaveFont = false;
  int FAscent = 0;
  int FDescent = 0;
  int FUnderlinePosition = 0;  // centre of the line, above the baseline
  int FUnderlineThickness = 1;
  int FStrikeOutPosition = 0;  // top of the line, above the baseline
  int FStrikeOutThickness = 1;

  std::shared_ptr<TRenderCache> FCache;
  bool FOwnsCache;
  bool FKeepRenders = true;
  bool FUseCache = false;
  TRenderedGlyph FScratch;
  size_t FScratchBytes = 0;  // of its rows' storage
  bool FScratchValid = false;
  uint16_t FScratchChar = 0;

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

std::string FontFileFamily(const std::string& FileName, int FaceIndex) {
  FT_Library Library = nullptr;
  if (FT_Init_FreeType(&Library) != 0) throw EGswError("FreeType could not be started");
  TFtLibrary Owner(Library);
  TFtFace Face = OpenFontFile(Library, FileName, FaceIndex);
  if (Face->family_name && *Face->family_name) return Face->family_name;
  return std::filesystem::path(FileName).stem().string();
}

int RunWhileLoadingFaces(const std::function<int()>& Body) {
  int Result = 0;
  std::exception_ptr Failure;
  TBesideThread Other;
  try {
    Other = TBesideThread([&] {
      try {
        Result = Body();
      } catch (...) {
        Failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return Body();
  }
  try {
    TFontconfig::Instance();
  } catch (...) {
  }
  Other.Join();
  if (Failure) std::rethrow_exception(Failure);
  return Result;
}

int FontconfigLoads() { return TFontconfig::Loads(); }

int FontconfigMatches() { return TFontconfig::Matches(); }

long long FreeTypeRenders() { return GRenders.load(); }

}  // namespace gsw
