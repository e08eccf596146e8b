#pragma once
// The font view below the page control: every glyph at its true pixel size in a one-pixel
// frame, in index order, wrapped into rows. The picture is built once per layout; a paint
// only copies it.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "generationoptions.h"
#include "mtkfont.h"

namespace gsw::ui {

// The frame around a glyph: its top-left pixel lies at (Left + 1, Top + 1); Right and
// Bottom lie one pixel past the ring, so the glyph is Right - Left - 2 wide.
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

  explicit TFontView(QWidget* Parent = nullptr);

  // View coordinates start TopStrip pixels above this widget (at the bottom edge of the page
  // control; the splitter lies between), so the first row begins at TopStrip + Margin.
  void SetTopStrip(int Height) { FTopStrip = Height; }
  int TopStrip() const { return FTopStrip; }

  // Lays out glyphs 0 to LastCharIndex, as far as Font has them, into a picture Width
  // wide and Height high, with the colours of FontType. Never reads a missing glyph.
  void LayOut(const TMtkFont& Font, int LastCharIndex, TFontType FontType, int Width, int Height);

  // The lowest index whose frame holds the view point (X, V), bounds inclusive; -1 when none.
  int CharIndexAt(int X, int V) const;
  // Frames of the glyphs laid out last; LaidOutCount entries are valid.
  const TCharRect& CharRect(int Index) const { return FCharRects[static_cast<size_t>(Index)]; }
  int LaidOutCount() const { return FLaidOutCount; }
  const QImage& Picture() const { return FPicture; }
  int LayoutCount() const { return FLayoutCount; }

  // Called with the pointer's position in this widget's coordinates.
  std::function<void(QPoint)> OnMouseMove;
  // Called on every paint, after the picture was copied.
  std::function<void()> OnPaint;
  // Called when the widget's size changed.
  std::function<void()> OnResize;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QImage FPicture;
  std::vector<TCharRect> FCharRects;
  int FLaidOutCount = 0;
  int FTopStrip = 2;
  int FLayoutCount = 0;
};

}  // namespace gsw::ui
