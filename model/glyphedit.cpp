/*
 * Runs the glyph editor's commands directly on the font and keeps one undo list over all glyphs.
 * Most commands copy the glyph, change it in place and pass the copy to Record. Record keeps a
 * step only when pixels or pad value changed, and drops any redo steps first. Undo and Redo move
 * FPosition and write a step's Before or After back through Apply. FSaved and FLost measure the
 * font against its saved state, and FStrokeOpen lets successive pencil calls grow one step.
 */
#include "glyphedit.h"

#include <algorithm>
#include <utility>

namespace gsw {

uint8_t TGlyphEdits::Background() const { return FFont.BitsPerPixel == 1 ? 0 : 1; }
uint8_t TGlyphEdits::Text() const { return FFont.BitsPerPixel == 1 ? 1 : 3; }

std::vector<uint8_t> TGlyphEdits::Indexes() const {
  if (FFont.BitsPerPixel == 1) return {0, 1};
  return {1, 3, 2, 0};
}

int TGlyphEdits::MaxWidth() const { return FFont.Compression != 0 ? MaxCompressedWidth : MaxGlyphWidth; }

// Closes any open stroke even when nothing changed, so the next Continue pencil starts a new step.
// After is a copy of the glyph as it now stands.
bool TGlyphEdits::Record(int Code, TBitmap Before, uint8_t PadBefore, bool Stroke) {
  const TBitmap& Now = *Glyph(Code);
  const uint8_t PadNow = FFont.GetPadValue(Code);
  FStrokeOpen = false;
  if (Now.SamePixels(Before) && PadNow == PadBefore) return false;
  // A new step drops what was undone; a saved state among those steps is gone for good.
  if (FSaved && *FSaved > FPosition) {
    for (size_t I = FPosition; I < *FSaved; ++I) FLost.insert(FSteps[I].Code);
    FSaved.reset();
  }
  FSteps.resize(FPosition);
  FLastChangedWidth = Now.Width() != Before.Width();
  FSteps.push_back({Code, std::move(Before), Now, PadBefore, PadNow, Stroke});
  FPosition = FSteps.size();
  FStrokeOpen = Stroke;
  return true;
}

// Writes a snapshot back but keeps the glyph's own palette, so a step's or the clipboard's palette
// never replaces it. It also notes whether the width changed.
void TGlyphEdits::Apply(int Code, const TBitmap& Bitmap, uint8_t Pad) {
  TBitmap* Target = Glyph(Code);
  FLastChangedWidth = Target->Width() != Bitmap.Width();
  TPaletteRef Palette = Target->Palette();
  *Target = Bitmap;
  Target->SetPalette(std::move(Palette));
  FFont.Glyphs->SetPadValue(Code, Pad);
}

bool TGlyphEdits::Pencil(int Code, int X, int Y, uint8_t Index, bool Continue) {
  TBitmap* Target = Glyph(Code);
  if (!Target || X < 0 || Y < 0 || X >= Target->Width() || Y >= Target->Height()) return false;
  if (Target->Pixel(X, Y) == Index) return false;
  // Joins only after a stroke on the same glyph, with nothing undone since and no other command in
  // between. The pixel goes into the glyph and into the last step's After, so redo brings back the
  // whole stroke.
  const bool Joins = Continue && FStrokeOpen && FPosition == FSteps.size() && FPosition > 0 &&
                     FSteps.back().Code == Code && FSteps.back().Stroke;
  if (Joins) {
    Target->SetPixel(X, Y, Index);
    FSteps.back().After.SetPixel(X, Y, Index);
    FLastChangedWidth = false;
    return true;
  }
  TBitmap Before = *Target;
  Target->SetPixel(X, Y, Index);
  return Record(Code, std::move(Before), FFont.GetPadValue(Code), true);
}

bool TGlyphEdits::FloodFill(int Code, int X, int Y, uint8_t Index) {
  TBitmap* Target = Glyph(Code);
  if (!Target || X < 0 || Y < 0 || X >= Target->Width() || Y >= Target->Height()) return false;
  const uint8_t Old = Target->Pixel(X, Y);
  if (Old == Index) return false;
  TBitmap Before = *Target;
  std::vector<std::pair<int, int>> Open{{X, Y}};
  // The seed and each pixel pushed after it are recoloured at once, so none equals Old again and
  // none is pushed twice.
  Target->SetPixel(X, Y, Index);
  while (!Open.empty()) {
    const auto [PX, PY] = Open.back();
    Open.pop_back();
    const std::pair<int, int> Next[] = {{PX - 1, PY}, {PX + 1, PY}, {PX, PY - 1}, {PX, PY + 1}};
    for (const auto& [NX, NY] : Next) {
      if (NX < 0 || NY < 0 || NX >= Target->Width() || NY >= Target->Height()) continue;
      if (Target->Pixel(NX, NY) != Old) continue;
      Target->SetPixel(NX, NY, Index);
      Open.emplace_back(NX, NY);
    }
  }
  return Record(Code, std::move(Before), FFont.GetPadValue(Code));
}

bool TGlyphEdits::Clear(int Code) {
  TBitmap* Target = Glyph(Code);
  if (!Target) return false;
  TBitmap Before = *Target;
  Target->Fill(Background());
  return Record(Code, std::move(Before), FFont.GetPadValue(Code));
}

bool TGlyphEdits::Shift(int Code, int DX, int DY) {
  TBitmap* Target = Glyph(Code);
  if (!Target || DX < -1 || DX > 1 || DY < -1 || DY > 1) return false;
  TBitmap Before = *Target;
  Target->Fill(Background());
  Target->Draw(Before, DX, DY);
  return Record(Code, std::move(Before), FFont.GetPadValue(Code));
}

bool TGlyphEdits::AddColumn(int Code, TEdge Edge) {
  TBitmap* Target = Glyph(Code);
  if (!Target || Target->Width() >= MaxWidth()) return false;
  TBitmap Before = *Target;
  TBitmap Wider(Before.Width() + 1, Before.Height(), Before.Palette(), Background());
  // Left: the old pixels move one to the right and column 0 is the new background column. Right:
  // the new column is the last one.
  Wider.Draw(Before, Edge == TEdge::Left ? 1 : 0, 0);
  *Target = std::move(Wider);
  return Record(Code, std::move(Before), FFont.GetPadValue(Code));
}

bool TGlyphEdits::RemoveColumn(int Code, TEdge Edge) {
  TBitmap* Target = Glyph(Code);
  if (!Target || Target->Width() == 0) return false;
  TBitmap Before = *Target;
  TBitmap Narrower(Before.Width() - 1, Before.Height(), Before.Palette(), Background());
  // Left: drawing at -1 drops column 0, so width 5 gives width 4 with old column 1 at 0. Right:
  // the last column falls outside.
  Narrower.Draw(Before, Edge == TEdge::Left ? -1 : 0, 0);
  *Target = std::move(Narrower);
  return Record(Code, std::move(Before), FFont.GetPadValue(Code));
}

bool TGlyphEdits::Copy(int Code) {
  const TBitmap* Source = Glyph(Code);
  if (!Source) return false;
  FClipboard = TClip{*Source, FFont.GetPadValue(Code)};
  return true;
}

bool TGlyphEdits::Paste(int Code) {
  TBitmap* Target = Glyph(Code);
  if (!Target || !FClipboard) return false;
  const TBitmap& Source = FClipboard->Bitmap;
  if (Source.Width() > MaxWidth() || Source.Height() != Target->Height()) return false;
  // A 2-colour font holds only its two indexes.
  const uint8_t Highest = FFont.BitsPerPixel == 1 ? 1 : 3;
  if (std::any_of(Source.Pixels().begin(), Source.Pixels().end(), [&](uint8_t P) { return P > Highest; }))
    return false;
  TBitmap Before = *Target;
  const uint8_t PadBefore = FFont.GetPadValue(Code);
  // A 2-colour font keeps the target's pad value; a 4-colour font takes the copied one.
  Apply(Code, Source, FFont.BitsPerPixel == 1 ? PadBefore : FClipboard->Pad);
  return Record(Code, std::move(Before), PadBefore);
}

int TGlyphEdits::Undo() {
  // Closing the stroke keeps a pencil after undo or redo from joining an old step.
  FStrokeOpen = false;
  if (!CanUndo()) return -1;
  const TStep& Step = FSteps[--FPosition];
  if (!Glyph(Step.Code)) return -1;
  Apply(Step.Code, Step.Before, Step.PadBefore);
  return Step.Code;
}

int TGlyphEdits::Redo() {
  FStrokeOpen = false;
  if (!CanRedo()) return -1;
  const TStep& Step = FSteps[FPosition++];
  if (!Glyph(Step.Code)) return -1;
  Apply(Step.Code, Step.After, Step.PadAfter);
  return Step.Code;
}

// With no saved position, because its steps were dropped, the font always counts as modified.
bool TGlyphEdits::Modified() const { return !FSaved || *FSaved != FPosition; }

int TGlyphEdits::EditedGlyphs() const {
  if (!Modified()) return 0;
  size_t From = 0;
  size_t To = FSteps.size();
  // Counts the glyphs of the steps between the saved position and the current one, whichever comes
  // first. Without a saved position it counts every step's glyph plus FLost.
  if (FSaved) {
    From = std::min(*FSaved, FPosition);
    To = std::max(*FSaved, FPosition);
  }
  std::set<int> Codes = FSaved ? std::set<int>{} : FLost;
  for (size_t I = From; I < To; ++I) Codes.insert(FSteps[I].Code);
  return static_cast<int>(Codes.size());
}

void TGlyphEdits::MarkSaved() {
  FSaved = FPosition;
  FLost.clear();
  FStrokeOpen = false;
}

void TGlyphEdits::Reset() {
  FSteps.clear();
  FPosition = 0;
  // An empty list with the saved position at 0 reads as unmodified.
  FSaved = size_t{0};
  FLost.clear();
  FStrokeOpen = false;
  FLastChangedWidth = false;
}

}  // namespace gsw
