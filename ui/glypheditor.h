#pragma once
// The glyph editor docked beside the font view: one glyph's pixels large, with the cell's
// baseline and the glyph's edges as guides, the font type's palette indexes to paint
// with, and the tools of the edit model (glyphedit.h). The window owns the model and
// tells the rest of itself about every edit through OnEdited.

#include <QWidget>
#include <functional>
#include <vector>

#include "glyphedit.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QLabel;
class QToolButton;

namespace gsw::ui {

class TGlyphCanvas;

class TGlyphEditor : public QWidget {
  Q_OBJECT

 public:
  enum class TTool { Pencil, Fill };

  TGlyphEditor(TMtkFont& Font, TGlyphEdits& Edits, QWidget* Parent = nullptr);

  // Shows glyph Code (-1: none) and the palette of the font's type.
  void OpenGlyph(int Code);
  int Code() const { return FCode; }
  // The row under the baseline guide, counted from the top; negative for none.
  void SetBaseline(int Row);
  int Baseline() const { return FBaseline; }

  TTool Tool() const { return FTool; }
  void SetTool(TTool Tool);
  uint8_t ChosenIndex() const { return FIndex; }
  void ChooseIndex(uint8_t Index);

  // Runs a command of the model on the shown glyph and reports it; false when it
  // changed nothing.
  bool Run(const std::function<bool(TGlyphEdits&, int)>& Command);
  // The shown glyph changed from outside (undo, redo): draws it again.
  void Refresh();

  // The canvas point at the middle of glyph pixel (X, Y), for pointer input.
  QPoint CanvasPoint(int X, int Y) const;
  QWidget* Canvas() const;
  // Device pixels per glyph pixel as last painted.
  int CellSize() const;

  // The editor's keys work while the focus is anywhere in Area (the editor and the view
  // beside it); by default only inside the editor.
  void SetKeyArea(QWidget* Area);

  // After every edit: the glyph's code and whether its width changed.
  std::function<void(int, bool)> OnEdited;

 private:
  friend class TGlyphCanvas;
  void CreateControls();
  void RebuildPalette();
  // A pointer press or drag on glyph pixel (X, Y); Right paints the background.
  void PaintPixel(int X, int Y, bool Right, bool Continue);
  // A key for Button, in force while the editor shows.
  QAction* AddKey(const QKeySequence& Key, QAbstractButton* Button);

  TMtkFont& FFont;
  TGlyphEdits& FEdits;
  TGlyphCanvas* FCanvas = nullptr;
  QLabel* FCaption = nullptr;
  QWidget* FPaletteBox = nullptr;
  QButtonGroup* FPaletteGroup = nullptr;
  QToolButton* FPencilButton = nullptr;
  QToolButton* FFillButton = nullptr;
  std::vector<QToolButton*> FCommandButtons;
  std::vector<QAction*> FPaletteActions;
  QWidget* FKeyArea = this;
  std::vector<uint8_t> FPaletteIndexes;
  int FCode = -1;
  int FBaseline = -1;
  TTool FTool = TTool::Pencil;
  uint8_t FIndex = 3;
};

}  // namespace gsw::ui
