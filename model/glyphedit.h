#pragma once
// Editing the glyphs of a font by hand: the commands of the glyph editor and one undo
// stack over every glyph. Each command changes the font at once and is one step to undo;
// a stroke of the pencil is one step however many pixels it paints.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "mtkfont.h"

namespace gsw {

enum class TEdge { Left, Right };

class TGlyphEdits {
 public:
  // Font must outlive this object; after its glyphs were replaced, call Reset.
  explicit TGlyphEdits(TMtkFont& Font) : FFont(Font) {}
  TGlyphEdits(const TGlyphEdits&) = delete;
  TGlyphEdits& operator=(const TGlyphEdits&) = delete;

  // The font's background and text indexes: 1 and 3 in a 4-colour font, 0 and 1 in a
  // 2-colour font (one bit per pixel).
  uint8_t Background() const;
  uint8_t Text() const;
  // The palette indexes a glyph of this font may hold, background first.
  std::vector<uint8_t> Indexes() const;
  // The widest glyph the font's form can hold: 252 when compressed, 255 otherwise.
  int MaxWidth() const;

  // --- commands; each returns false, and records nothing, when it changes nothing ---
  // (including a code outside the font or a point outside the glyph).
  // Paints one pixel. With Continue, the pixel joins the stroke that the last command
  // began on the same glyph, so one undo takes the whole stroke back.
  bool Pencil(int Code, int X, int Y, uint8_t Index, bool Continue = false);
  // Fills the 4-connected area of (X, Y)'s index with Index.
  bool FloodFill(int Code, int X, int Y, uint8_t Index);
  // Every pixel to the background.
  bool Clear(int Code);
  // Moves the content one pixel; the uncovered row or column becomes background.
  bool Shift(int Code, int DX, int DY);
  // A background column more, up to MaxWidth, or one column less, down to width 0.
  bool AddColumn(int Code, TEdge Edge);
  bool RemoveColumn(int Code, TEdge Edge);
  // Keeps a copy of glyph Code (pixels and pad value) for Paste.
  bool Copy(int Code);
  bool CanPaste() const { return FClipboard.has_value(); }
  // Replaces glyph Code by the copied glyph; refused when its width does not fit the
  // font (MaxWidth) or its height differs from the font's glyphs.
  bool Paste(int Code);

  // --- undo ---
  bool CanUndo() const { return FPosition > 0; }
  bool CanRedo() const { return FPosition < FSteps.size(); }
  // The code of the glyph the step changed, -1 when there was nothing to do.
  int Undo();
  int Redo();
  // Width changes need a new layout of whatever shows the font.
  bool LastStepChangedWidth() const { return FLastChangedWidth; }

  // --- saved state ---
  // True when the font differs from what was last saved, opened or generated.
  bool Modified() const;
  // How many glyphs differ from that state (as the steps between tell).
  int EditedGlyphs() const;
  void MarkSaved();
  // The font's glyphs were replaced: forget every step; the copied glyph stays.
  void Reset();

 private:
  struct TStep {
    int Code = 0;
    TBitmap Before;
    TBitmap After;
    uint8_t PadBefore = 0;
    uint8_t PadAfter = 0;
    bool Stroke = false;
  };
  // Records the change of glyph Code from Before to its current state.
  bool Record(int Code, TBitmap Before, uint8_t PadBefore, bool Stroke = false);
  void Apply(int Code, const TBitmap& Bitmap, uint8_t Pad);
  TBitmap* Glyph(int Code) { return FFont.GetGlyph(Code); }

  TMtkFont& FFont;
  std::vector<TStep> FSteps;
  size_t FPosition = 0;
  // The position of the saved state; empty once steps that led to it were dropped.
  std::optional<size_t> FSaved = size_t{0};
  // Glyphs that differ from the saved state by steps that were dropped.
  std::set<int> FLost;
  bool FStrokeOpen = false;
  bool FLastChangedWidth = false;
  struct TClip {
    TBitmap Bitmap;
    uint8_t Pad = 0;
  };
  std::optional<TClip> FClipboard;
};

}  // namespace gsw
