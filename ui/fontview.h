#pragma once
// The font view below the page control: every glyph in a one-pixel frame, in index order,
// wrapped into rows. The layout places every glyph once; the picture holds only the part
// that the scroll position shows, so a font of any size scrolls at the same cost.
//
// Everything is laid out and drawn in device pixels: a glyph pixel is a whole number of
// device pixels at every zoom and screen scale, so pixels stay crisp squares. At zoom 1
// on a screen of scale 1 the view is drawn as it always was.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "generationoptions.h"
#include "mtkfont.h"

class QScrollBar;

namespace gsw::ui {

class TColourTable;

// The frame around a glyph: its top-left pixel lies at (Left + 1, Top + 1); Right and
// Bottom lie one pixel past the ring, so at zoom 1 the glyph is Right - Left - 2 wide.
struct TCharRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const TCharRect&) const = default;
};

class TFontView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Margin = 8;
  static constexpr int HorizontalGap = 2;
  static constexpr int VerticalGap = 2;
  static constexpr int MaxGlyphs = 65536;
  static constexpr int MinZoom = 1;
  static constexpr int MaxZoom = 8;

  explicit TFontView(QWidget* Parent = nullptr);

  // View coordinates start TopStrip pixels above this widget (at the bottom edge of the page
  // control; the splitter lies between), so the first row begins at TopStrip + Margin.
  void SetTopStrip(int Height) { FTopStrip = Height; }
  int TopStrip() const { return FTopStrip; }

  // Lays out glyphs 0 to LastCharIndex, as far as Font has them, for a view Width wide,
  // with a picture Height high, in the colours of FontType. Never reads a missing glyph.
  // The view keeps a reference to Font to draw what scrolling uncovers; the owner lays
  // out again whenever glyphs are added, removed or change width.
  void LayOut(const TMtkFont& Font, int LastCharIndex, TFontType FontType, int Width, int Height);
  // Draws glyph Index again after its pixels changed (not its width).
  void RefreshGlyph(int Index);
  // Glyphs whose character no face has get their frame in MissingFrameColour, per code;
  // empty for a font that was not generated here. Takes effect at the next layout.
  void SetMissing(std::vector<bool> Missing) { FMissing = std::move(Missing); }
  bool IsMissing(int Index) const {
    return Index >= 0 && static_cast<size_t>(Index) < FMissing.size() && FMissing[static_cast<size_t>(Index)];
  }
  static constexpr QRgb MissingFrameColour = 0xFFFF0000;

  // The lowest index whose frame holds the layout point (X, V), bounds inclusive; -1 when
  // none. Layout points are device pixels from the top of the unscrolled view.
  int CharIndexAt(int X, int V) const;
  // The layout point of view point (X, V): X from the widget's left, V from the view's top
  // edge (TopStrip above the widget), in logical pixels, at the current scroll position.
  QPoint LayoutPoint(int X, int V) const;
  // A point of this widget inside the frame of glyph Index, one layout pixel in from its
  // top-left corner.
  QPoint WidgetPointInside(int Index) const;
  // Frames of the glyphs laid out last; LaidOutCount entries are valid.
  const TCharRect& CharRect(int Index) const { return FCharRects[static_cast<size_t>(Index)]; }
  int LaidOutCount() const { return FLaidOutCount; }
  // The picture of the visible part, in device pixels (its device pixel ratio set).
  const QImage& Picture() const { return FPicture; }
  int LayoutCount() const { return FLayoutCount; }

  // --- scrolling, zoom, selection ---
  QScrollBar* ScrollBar() const { return FScrollBar; }
  int ScrollPosition() const;
  int ScrollMaximum() const;
  void ScrollTo(int Position);
  // One step of the wheel or the arrow of the scroll bar, Steps down (negative: up).
  void ScrollSteps(int Steps);
  int Zoom() const { return FZoom; }
  // Zoom in whole steps, limited to MinZoom..MaxZoom; keeps the selected glyph, or else
  // the first visible one, in view.
  void SetZoom(int Zoom);
  // Device pixels per glyph pixel at the current zoom and screen scale.
  int PixelSize() const { return FPixel; }
  int Selected() const { return FSelected; }
  // Marks glyph Index (-1: none) and scrolls it into view.
  void Select(int Index);

  // Called with the pointer's position in this widget's coordinates.
  std::function<void(QPoint)> OnMouseMove;
  // Called on every paint, after the picture was copied.
  std::function<void()> OnPaint;
  // Called when the widget's size changed.
  std::function<void()> OnResize;
  // Called after the selection changed.
  std::function<void(int)> OnSelect;
  // Double click or Enter on a glyph.
  std::function<void(int)> OnOpenGlyph;
  // Called after the zoom changed.
  std::function<void(int)> OnZoom;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  // Places the glyphs for a layout Width device pixels wide; returns the content height.
  int Arrange(int Width);
  // Places the glyphs, with room for the scroll bar when they do not fit.
  void ArrangeAndFit();
  void UpdateScrollBar();
  // Draws the visible part of the layout into the picture.
  void Render();
  void DrawGlyph(int Index, TColourTable& Colours);
  void DrawSelection();
  int FirstVisible() const;
  int ViewportHeight() const;  // device pixels, TopStrip included
  int GlyphAtWidget(QPoint At) const;
  void MoveSelection(int Key);

  QImage FPicture;
  std::vector<TCharRect> FCharRects;
  QScrollBar* FScrollBar = nullptr;
  const TMtkFont* FFont = nullptr;
  TFontType FType = TFontType::Color4;
  int FLastCharIndex = -1;
  int FWidth = 1;
  int FHeight = 1;
  int FLaidOutCount = 0;
  int FTopStrip = 2;
  int FLayoutCount = 0;
  int FZoom = 1;
  int FPixel = 1;
  int FUnit = 1;           // device pixels of one logical pixel, rounded
  double FRatio = 1.0;     // device pixel ratio of the last layout
  int FContentHeight = 0;  // device pixels
  int FRowReach = 0;       // the highest frame, for finding the first visible row
  int FSelected = -1;
  std::vector<bool> FMissing;
  QRgb FBackground = 0;
  QRgb FFrame = 0;
};

}  // namespace gsw::ui
