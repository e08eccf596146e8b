#include "fontview.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace gsw::ui {

namespace {

QRgb ToRgb(const TPaletteEntry& Entry) { return qRgb(Entry.Red, Entry.Green, Entry.Blue); }

// Colour lookup for one palette; glyphs of a font share one palette, so the table is
// rebuilt only when the palette object changes.
class TColourTable {
 public:
  explicit TColourTable(TPaletteRef Fallback) : FFallback(std::move(Fallback)) {}

  const QRgb* For(const TPaletteRef& Palette) {
    const TPalette* Source = Palette ? Palette.get() : FFallback.get();
    if (Source != FSource) {
      FSource = Source;
      for (size_t I = 0; I < FTable.size(); ++I) FTable[I] = ToRgb((*Source)[I]);
    }
    return FTable.data();
  }

 private:
  TPaletteRef FFallback;
  const TPalette* FSource = nullptr;
  std::array<QRgb, 256> FTable{};
};

}  // namespace

TFontView::TFontView(QWidget* Parent) : QWidget(Parent), FCharRects(MaxGlyphs) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFontView::LayOut(const TMtkFont& Font, int LastCharIndex, TFontType FontType, int Width, int Height) {
  const TPaletteRef ViewPalette =
      FontType == TFontType::Color2 ? TMtkFont::CreatePalette2() : TMtkFont::CreatePalette4();
  const QRgb Background = ToRgb((*ViewPalette)[FontType == TFontType::Color2 ? 0 : 1]);
  const QRgb Frame = ToRgb((*ViewPalette)[SeparatorIndex]);

  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  FPicture = QImage(Width, Height, QImage::Format_RGB32);
  FPicture.fill(Background);

  // A preset may promise more glyphs than a failed run or an opened file delivered.
  const int Count = std::min({LastCharIndex + 1, Font.Count(), MaxGlyphs});
  FLaidOutCount = std::max(Count, 0);

  TColourTable Colours(ViewPalette);
  const int Limit = Width - Margin;
  int X = Margin;
  int Y = FTopStrip + Margin;
  for (int I = 0; I < FLaidOutCount; ++I) {
    const TBitmap& Glyph = *Font.GetGlyph(I);
    const int W = Glyph.Width();
    const int H = Glyph.Height();
    if (X + W > Limit) {
      X = Margin;
      Y += H + VerticalGap;
    }
    const TCharRect R{X - 1, Y - 1, X + W + 1, Y + H + 1};
    FCharRects[static_cast<size_t>(I)] = R;
    X += W + HorizontalGap;

    // Picture rows start at the view's top edge, which lies TopStrip above the widget.
    if (R.Top >= Height || R.Left >= Width) continue;
    auto Put = [&](int PX, int PY, QRgb C) {
      if (PX >= 0 && PX < Width && PY >= 0 && PY < Height)
        reinterpret_cast<QRgb*>(FPicture.scanLine(PY))[PX] = C;
    };
    for (int PX = R.Left; PX < R.Right; ++PX) {
      Put(PX, R.Top, Frame);
      Put(PX, R.Bottom - 1, Frame);
    }
    for (int PY = R.Top; PY < R.Bottom; ++PY) {
      Put(R.Left, PY, Frame);
      Put(R.Right - 1, PY, Frame);
    }
    const QRgb* Lut = Colours.For(Glyph.Palette());
    const int GX = R.Left + 1;
    const int GY = R.Top + 1;
    const int Columns = std::min(W, Width - GX);
    for (int Row = 0; Row < H && GY + Row < Height; ++Row) {
      if (GY + Row < 0) continue;
      const uint8_t* Source = Glyph.ScanLine(Row);
      QRgb* Target = reinterpret_cast<QRgb*>(FPicture.scanLine(GY + Row)) + GX;
      for (int Col = std::max(0, -GX); Col < Columns; ++Col) Target[Col] = Lut[Source[Col]];
    }
  }
  ++FLayoutCount;
  update();
}

int TFontView::CharIndexAt(int X, int V) const {
  for (int I = 0; I < FLaidOutCount; ++I) {
    const TCharRect& R = FCharRects[static_cast<size_t>(I)];
    if (R.Left <= X && X <= R.Right && R.Top <= V && V <= R.Bottom) return I;
  }
  return -1;
}

void TFontView::paintEvent(QPaintEvent* Event) {
  QPainter Painter(this);
  if (FPicture.isNull()) {
    Painter.fillRect(Event->rect(), palette().window());
  } else {
    Painter.drawImage(QPoint(0, -FTopStrip), FPicture);
    // Right of or below the picture (a window wider than at the last layout).
    const QRect Covered(0, 0, FPicture.width(), FPicture.height() - FTopStrip);
    const QRegion Rest = QRegion(Event->rect()).subtracted(Covered);
    for (const QRect& R : Rest) Painter.fillRect(R, QColor(128, 128, 128));
  }
  if (OnPaint) OnPaint();
}

void TFontView::mouseMoveEvent(QMouseEvent* Event) {
  if (OnMouseMove) OnMouseMove(Event->position().toPoint());
  QWidget::mouseMoveEvent(Event);
}

void TFontView::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  if (OnResize) OnResize();
}

}  // namespace gsw::ui
