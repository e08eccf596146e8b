#pragma once
// The text rasteriser that glyph rendering draws with: a face chosen by name, size and
// style; the advance and cell height of one UTF-16 code unit; bi-level drawing with the
// cell's top-left at a point; the Unicode ranges the face covers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sourcefont.h"
#include "tbitmap.h"
#include "textutil.h"

namespace gsw {

struct TUnicodeRange {
  uint16_t First = 0;
  uint16_t Last = 0;  // inclusive
  bool operator==(const TUnicodeRange&) const = default;
};

// The font the rasteriser draws with is the source font itself.
using TRasterFont = TSourceFont;

struct TTextExtent {
  int Width = 0;   // advance in whole pixels
  int Height = 0;  // cell height: ascent + descent, the same for every character
};

class IRasteriser {
 public:
  virtual ~IRasteriser() = default;

  // Chooses the font for the calls below: its main face and its fallbacks. A face that
  // is not installed is replaced by the best match. Throws EGswError when no face can be
  // loaded at all, or a font file cannot (naming the file: missing, not a font, index out
  // of range). A bitmap face is drawn from the strike whose pixel size is the size's
  // (else the nearest), as the strike has it.
  virtual void SelectFont(const TRasterFont& Font) = 0;

  // Which face draws Char: 0 the main face, 1 and on the fallbacks in their order; -1
  // when none has it (the main face then draws its missing-character glyph). A character
  // the main face lacks is drawn by the first fallback that has it, on the main face's
  // baseline and clipped to the main face's cell.
  virtual int FaceOf(uint16_t Char) {
    (void)Char;
    return 0;
  }

  // Advance width and cell height of Char; (0, 0) when it cannot be measured.
  virtual TTextExtent TextExtent(uint16_t Char) = 0;

  // Draws Char bi-level with the top-left of its cell at (X, Y): every pixel inside the
  // shape (and the underline / strike-out lines) becomes TextIndex, no other pixel
  // changes, and whatever falls outside Bitmap is clipped.
  virtual void DrawChar(TBitmap& Bitmap, int X, int Y, uint16_t Char, uint8_t TextIndex) = 0;

  // Ranges of consecutive code points up to 0xFFFF that the main face or a fallback maps
  // to glyphs, in ascending order; empty when the main face has no character map.
  virtual std::vector<TUnicodeRange> UnicodeRanges() = 0;

  // Whether the renders of a font are kept for the runs that follow (the default): a
  // process that makes one font in one run draws each character once either way and need
  // not keep them. Takes effect with the next SelectFont; workers follow their owner.
  virtual void KeepRenders(bool Keep) { (void)Keep; }

  // A rasteriser for another thread that draws exactly as this one does once given the
  // same font, and shares the renders of this one's font; null when there is none (the
  // generation run then renders on one thread). Each worker is used by one thread at a
  // time, and this one's font is not changed while a worker draws.
  virtual std::unique_ptr<IRasteriser> NewWorker() { return nullptr; }

  // Installed face names, sorted, without duplicates.
  virtual std::vector<std::string> InstalledFaces() = 0;
  // The installed face that is drawn for FaceName, by the name InstalledFaces lists for it:
  // FaceName itself, as installed, when it is listed; the face's English (else first)
  // family name when FaceName is one of its other names, such as a localised one.
  virtual std::string ResolveFace(const std::string& FaceName) = 0;

  // Whether FaceName is one of the family names of an installed face, in any language,
  // ignoring ASCII case.
  virtual bool IsInstalledFace(const std::string& FaceName) { return SameTextNoCase(ResolveFace(FaceName), FaceName); }
};

// The FreeType + fontconfig rasteriser. Throws EGswError when FreeType or fontconfig
// cannot be started. Each has its own FreeType library (one per thread that renders);
// all of them, and the face lookups below, share the process's one fontconfig
// configuration, loaded at the first use, and each font is matched once per process.
// It keeps FreeType's bi-level render of every character it was asked for, until its
// face, size, bold or italic changes, so measuring and drawing a character again, in
// the same run or the next, costs no rendering; its workers share these renders.
std::unique_ptr<IRasteriser> CreateFreeTypeRasteriser();

// The face lookups of the FreeType rasteriser, without a rasteriser. Safe to call from
// any thread. Throw EGswError when fontconfig cannot be started.
// Installed face names (fontconfig families), sorted, without duplicates.
std::vector<std::string> InstalledFaces();
// The installed face that fontconfig draws for FaceName, by the name InstalledFaces lists
// for it (see IRasteriser::ResolveFace).
std::string ResolveFace(const std::string& FaceName);
// Whether FaceName is one of the family names of an installed face, in any language.
bool IsInstalledFace(const std::string& FaceName);
// The family name of face FaceIndex of a font file, which the options record for it.
// Throws EGswError naming the file when it is missing, is not a font FreeType reads, or
// holds no such face.
std::string FontFileFamily(const std::string& FileName, int FaceIndex);
// Runs Body on a thread of its own while this thread loads fontconfig's configuration
// (the first face lookup waits for that load), and returns what Body returns; an exception
// of Body's reaches the caller. The loading thread is the one already running: a new one
// can take a millisecond to be given a core, and the load is what a program that looks up
// a face waits for. A failed load is not reported: the first lookup meets it again and
// reports it. Without a second thread, Body runs here.
int RunWhileLoadingFaces(const std::function<int()>& Body);
// How many times this process has loaded fontconfig's configuration: 1 after any use.
int FontconfigLoads();
// How many different fonts (face name, bold, italic) fontconfig has matched so far.
int FontconfigMatches();
// How many characters FreeType has rendered in this process, on every thread.
long long FreeTypeRenders();

}  // namespace gsw
