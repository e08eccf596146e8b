#pragma once
// What the Font Tools page needs of the main window.

#include <cstdint>
#include <vector>

#include "dialogs.h"
#include "generationoptions.h"
#include "mtkfont.h"

namespace gsw::ui {

class IFontToolsHost {
 public:
  virtual ~IFontToolsHost() = default;

  virtual TMtkFont& CurrentFont() = 0;
  virtual IDialogs& Dialogs() = 0;
  // After an open or import (also one that failed part-way): LastCharIndex := glyph
  // count - 1, CharToUnicode zeroed, ViewChanged set, font view redrawn.
  virtual void FontReplaced() = 0;
  // Brings the Font Tools page to the front: an opened font belongs there, and leaving
  // the page applies the preset again.
  virtual void ShowToolsPage() = 0;
  // Asked before a file replaces the font: false keeps the font (unsaved edits).
  virtual bool MayReplaceFont() { return true; }
  // The whole font was written to a file.
  virtual void FontSaved() {}

  // Conditions and palette of the sample text.
  virtual bool PaintEnabled() const = 0;
  virtual int LastCharIndex() const = 0;
  virtual bool PresetSelected() const = 0;
  virtual TFontType FontType() const = 0;
  // The character of each code in the current preset (0 for none), by which the sample
  // text finds its codes; it stays the preset's also while an opened font is shown.
  virtual const std::vector<uint16_t>& PresetCharToUnicode() const = 0;
};

}  // namespace gsw::ui
