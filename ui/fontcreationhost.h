#pragma once
// What the Font Creation page needs of the main window: the shared font and conversion
// table, the dialogs, and the repaint cycle that regenerates and redraws.

#include <functional>

#include "conversiontable.h"
#include "dialogs.h"
#include "generationoptions.h"
#include "mtkfont.h"

namespace gsw::ui {

// The statistics of the last generation run (a failed run: as far as it got).
struct TRunStatistics {
  int FontHeight = 0;
  int MaxCharWidth = 0;
  int WidestCharIndex = 0;
};

class IFontCreationHost {
 public:
  virtual ~IFontCreationHost() = default;

  virtual TMtkFont& CurrentFont() = 0;
  virtual IDialogs& Dialogs() = 0;
  // CharToUnicode, LastCharIndex, the presets and the table's file name.
  virtual TConversionTable& Table() = 0;
  virtual const TRunStatistics& LastRun() const = 0;

  // FontChanged: true when a generation input changed (a failed run is then tried again
  // too); false leaves the font as generated until the next change.
  virtual void SetFontChanged(bool Changed) = 0;
  // The view is laid out again at its next drawing.
  virtual void MarkViewChanged() = 0;
  // While false, the repaint cycle does nothing: the page sets several controls, each of
  // whose handlers asks for a repaint, and regenerates once at the end.
  virtual void SetPaintEnabled(bool Enabled) = 0;
  // The Unicode ranges of the page's generation font.
  virtual void LoadUnicodeRanges() = 0;
  // The widest glyph a regeneration with Options would make, the font left as it is; the
  // last run's when the cycle would not regenerate (no preset, nothing to show).
  virtual int MeasureMaxCharWidth(const TGenerationOptions& Options) = 0;

  // The repaint cycle: regenerate when an input changed, then draw the view; nothing
  // without a preset or while paint is off.
  virtual void FormPaint() = 0;
  // Its two steps, for a preset just applied.
  virtual void GenerateFont() = 0;
  virtual void DrawFontView() = 0;

  // Runs a control's handler: a failure shows its message and the window carries on.
  virtual void RunCommand(const std::function<void()>& Body) = 0;
  // The whole font was written to a file.
  virtual void FontSaved() {}
};

}  // namespace gsw::ui
