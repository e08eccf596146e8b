/*
 * Draws a font's glyphs as framed, zoomed cells flowing in rows into an off-screen picture at
 * device resolution, and lets the user scroll, zoom and select glyphs with the mouse, wheel and
 * keys. LayOut takes the font and widget size; ArrangeAndFit computes every frame in device pixels
 * into FCharRects and sets up the scroll bar. Render then fills the picture with the visible
 * glyphs and the selection mark, and paintEvent copies the picture shifted up by FTopStrip.
 * Layout, zoom, scroll and selection changes all render again, and the On... callbacks, where set,
 * report to the owner.
 */
#include "fontview.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace gsw::ui {

namespace {

QRgb ToRgb(const TPaletteEntry& Entry) { return qRgb(Entry.Red, Entry.Green, Entry.Blue); }

// The mark around the selected glyph: a colour neither palette uses.
const QRgb SelectionColour = qRgb(0, 120, 215);

}  // namespace

// Colour lookup for one palette; glyphs of a font share one palette, so the table is
// rebuilt only when the palette object changes.
class TColourTable {
 public:
  explicit TColourTable(TPaletteRef Fallback) : FFallback(std::move(Fallback)) {}

  // A null Palette falls back to the view palette. The 256 entries are refilled only when the
  // source object differs from the previous call's; FSource starts null, so the first call always
  // fills them.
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

namespace {

TPaletteRef ViewPalette(TFontType Type) {
  // Color2 fonts use the two-colour palette; every other type uses the four-colour one.
  return Type == TFontType::Color2 ? TMtkFont::CreatePalette2() : TMtkFont::CreatePalette4();
}

int Rounded(double Value) { return static_cast<int>(std::lround(Value)); }

}  // namespace

// FCharRects is sized once to MaxGlyphs, the most glyphs Arrange ever lays out.
TFontView::TFontView(QWidget* Parent) : QWidget(Parent), FCharRects(MaxGlyphs) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  FScrollBar = new QScrollBar(Qt::Vertical, this);
  FScrollBar->setObjectName(QStringLiteral("FontViewScrollBar"));
  FScrollBar->hide();
  // Any change of the scroll value, from the bar or from code not blocking its signals, renders
  // the picture again.
  connect(FScrollBar, &QScrollBar::valueChanged, this, [this] {
    Render();
    update();
    // Another glyph now lies under a pointer that stood still.
    if (underMouse() && OnMouseMove) OnMouseMove(mapFromGlobal(QCursor::pos()));
  });
}

void TFontView::LayOut(const TMtkFont& Font, int LastCharIndex, TFontType FontType, int Width, int Height) {
  FFont = &Font;
  FLastCharIndex = LastCharIndex;
  FType = FontType;
  // Sizes below 1 are raised to 1, so the picture is never empty.
  FWidth = std::max(Width, 1);
  FHeight = std::max(Height, 1);
  const TPaletteRef Palette = ViewPalette(FontType);
  // The background is palette entry 0 for two-colour fonts and entry 1 otherwise.
  FBackground = ToRgb((*Palette)[FontType == TFontType::Color2 ? 0 : 1]);
  FFrame = ToRgb((*Palette)[SeparatorIndex]);
  ArrangeAndFit();
  // A selection beyond the new glyph count is dropped.
  if (FSelected >= FLaidOutCount) FSelected = -1;
  // FLayoutCount goes up with every new arrangement of the frames.
  ++FLayoutCount;
  Render();
  update();
}

int TFontView::Arrange(int Width) {
  // A preset may promise more glyphs than a failed run or an opened file delivered.
  const int Count = FFont ? std::min({FLastCharIndex + 1, FFont->Count(), MaxGlyphs}) : 0;
  FLaidOutCount = std::max(Count, 0);
  const int M = Margin * FUnit;
  const int Limit = Width - M;
  int X = M;
  // The first row starts below the top strip, which is converted to device pixels.
  int Y = Rounded(FTopStrip * FRatio) + M;
  int Bottom = 0;
  FRowReach = 0;
  for (int I = 0; I < FLaidOutCount; ++I) {
    const TBitmap& Glyph = *FFont->GetGlyph(I);
    const int W = Glyph.Width() * FPixel;
    const int H = Glyph.Height() * FPixel;
    // A glyph that would pass the right limit starts a new row at the margin, one glyph height
    // plus VerticalGap lower. The step uses the height of the glyph that wraps.
    if (X + W > Limit) {
      X = M;
      Y += H + VerticalGap;
    }
    // Each frame is one pixel larger than the glyph on every side. With a margin of 4, a 5 x 7
    // glyph at FPixel 2 placed at (4, 4) gets the frame (3, 3)-(15, 19), and the next glyph starts
    // at 14 plus HorizontalGap.
    const TCharRect R{X - 1, Y - 1, X + W + 1, Y + H + 1};
    FCharRects[static_cast<size_t>(I)] = R;
    Bottom = std::max(Bottom, R.Bottom);
    FRowReach = std::max(FRowReach, R.Bottom - R.Top);
    X += W + HorizontalGap;
  }
  // The lowest frame bottom plus the margin is the content height in device pixels.
  return Bottom + M;
}

void TFontView::ArrangeAndFit() {
  FRatio = devicePixelRatioF();
  FUnit = std::max(1, Rounded(FRatio));
  // Both FUnit and FPixel are at least 1. At zoom 3 and ratio 1.5, FPixel is lround(4.5) = 5.
  FPixel = std::max(1, Rounded(FZoom * FRatio));
  const int Width = Rounded(FWidth * FRatio);
  FContentHeight = Arrange(Width);
  // The scroll bar takes its room from the layout only when the glyphs do not fit, so a
  // font that fits is laid out across the whole width.
  if (FContentHeight > ViewportHeight())
    FContentHeight = Arrange(std::max(1, Width - Rounded(FScrollBar->sizeHint().width() * FRatio)));
  UpdateScrollBar();
}

// The viewport includes the top strip, since the picture is drawn shifted up by that strip.
int TFontView::ViewportHeight() const { return Rounded((height() + FTopStrip) * FRatio); }

void TFontView::UpdateScrollBar() {
  const int Maximum = std::max(0, FContentHeight - ViewportHeight());
  // The blocker keeps setRange, which may clamp the value, from triggering a render in the middle
  // of a layout.
  const QSignalBlocker Block(FScrollBar);
  FScrollBar->setRange(0, Maximum);
  // A page leaves the tallest row in sight. The single step is the row reach plus VerticalGap
  // minus 2: a reach of 16 and a gap of 4 give 18.
  FScrollBar->setPageStep(std::max(1, ViewportHeight() - FRowReach));
  FScrollBar->setSingleStep(std::max(1, FRowReach + VerticalGap - 2));
  const int BarWidth = FScrollBar->sizeHint().width();
  FScrollBar->setGeometry(width() - BarWidth, 0, BarWidth, height());
  FScrollBar->setVisible(Maximum > 0);
}

int TFontView::ScrollPosition() const { return FScrollBar->value(); }
int TFontView::ScrollMaximum() const { return FScrollBar->maximum(); }
void TFontView::ScrollTo(int Position) { FScrollBar->setValue(Position); }
// Moves by whole single steps; the scroll bar clamps the result to its range.
void TFontView::ScrollSteps(int Steps) { ScrollTo(ScrollPosition() + Steps * FScrollBar->singleStep()); }

int TFontView::FirstVisible() const {
  // Frame tops never decrease with the index, so the first row that reaches into the
  // picture is found by halving.
  const int Top = ScrollPosition();
  const auto Begin = FCharRects.begin();
  // Using the common FRowReach instead of each frame's height makes a whole row count as visible
  // until its tallest possible bottom has scrolled past Top.
  const auto It = std::partition_point(Begin, Begin + FLaidOutCount,
                                       [&](const TCharRect& R) { return R.Top + FRowReach <= Top; });
  return static_cast<int>(It - Begin);
}

void TFontView::Render() {
  const int Width = Rounded(FWidth * FRatio);
  const int Height = Rounded(FHeight * FRatio);
  // The picture is reallocated only when its device size changes.
  if (FPicture.width() != Width || FPicture.height() != Height)
    FPicture = QImage(Width, Height, QImage::Format_RGB32);
  FPicture.setDevicePixelRatio(FRatio);
  FPicture.fill(FBackground);
  if (!FFont) return;
  const int Top = ScrollPosition();
  TColourTable Colours(ViewPalette(FType));
  for (int I = FirstVisible(); I < FLaidOutCount; ++I) {
    // Frame tops grow with the index, so the first frame starting below the picture ends the loop.
    if (FCharRects[static_cast<size_t>(I)].Top - Top >= Height) break;
    DrawGlyph(I, Colours);
  }
  DrawSelection();
}

void TFontView::DrawGlyph(int Index, TColourTable& Colours) {
  const TBitmap* Glyph = FFont ? FFont->GetGlyph(Index) : nullptr;
  if (!Glyph) return;
  const int Width = FPicture.width();
  const int Height = FPicture.height();
  TCharRect R = FCharRects[static_cast<size_t>(Index)];
  const int Top = ScrollPosition();
  R.Top -= Top;
  R.Bottom -= Top;
  // Frames entirely above, below or to the right of the picture are skipped.
  if (R.Top >= Height || R.Bottom <= 0 || R.Left >= Width) return;

  // Put clips single frame pixels to the picture.
  auto Put = [&](int PX, int PY, QRgb C) {
    if (PX >= 0 && PX < Width && PY >= 0 && PY < Height) reinterpret_cast<QRgb*>(FPicture.scanLine(PY))[PX] = C;
  };
  // IsMissing glyphs get a frame in MissingFrameColour instead of the palette's separator colour.
  const QRgb Frame = IsMissing(Index) ? MissingFrameColour : FFrame;
  for (int PX = R.Left; PX < R.Right; ++PX) {
    Put(PX, R.Top, Frame);
    Put(PX, R.Bottom - 1, Frame);
  }
  for (int PY = R.Top; PY < R.Bottom; ++PY) {
    Put(R.Left, PY, Frame);
    Put(R.Right - 1, PY, Frame);
  }
  const QRgb* Lut = Colours.For(Glyph->Palette());
  const int P = FPixel;
  const int GX = R.Left + 1;
  const int GY = R.Top + 1;
  // Only what the frame holds: an edit may have changed the glyph since the layout.
  const int W = std::min(Glyph->Width(), (R.Right - R.Left - 2) / P);
  const int H = std::min(Glyph->Height(), (R.Bottom - R.Top - 2) / P);
  // Device columns are clipped to the picture: a negative GX skips the columns to the left, and
  // EndCol stops at the right edge.
  const int FirstCol = std::max(0, -GX);
  const int EndCol = std::min(W * P, Width - GX);
  for (int Row = 0; Row < H; ++Row) {
    const uint8_t* Source = Glyph->ScanLine(Row);
    for (int Sub = 0; Sub < P; ++Sub) {
      const int PY = GY + Row * P + Sub;
      if (PY < 0) continue;
      // Rows run downward, so the first row below the picture ends the glyph.
      if (PY >= Height) return;
      QRgb* Target = reinterpret_cast<QRgb*>(FPicture.scanLine(PY)) + GX;
      // Col / P maps a device column to its glyph pixel: with P = 3, column 7 reads glyph pixel 2.
      for (int Col = FirstCol; Col < EndCol; ++Col) Target[Col] = Lut[Source[Col / P]];
    }
  }
}

void TFontView::DrawSelection() {
  if (FSelected < 0 || FSelected >= FLaidOutCount) return;
  TCharRect R = FCharRects[static_cast<size_t>(FSelected)];
  const int Top = ScrollPosition();
  // The frame and one ring outside it.
  QPainter Painter(&FPicture);
  Painter.resetTransform();
  // Scaling by 1/FRatio cancels the picture's device pixel ratio, so the rectangles below are in
  // the layout's device pixels.
  Painter.scale(1.0 / FRatio, 1.0 / FRatio);
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(QColor(SelectionColour));
  const QRect Outer(R.Left - 1, R.Top - 1 - Top, R.Right - R.Left + 2, R.Bottom - R.Top + 2);
  const QRect Inner = Outer.adjusted(2, 2, -2, -2);
  Painter.setClipRegion(QRegion(Outer).subtracted(QRegion(Inner)));
  Painter.drawRect(Outer);
}

void TFontView::RefreshGlyph(int Index) {
  if (Index < 0 || Index >= FLaidOutCount || FPicture.isNull()) return;
  TColourTable Colours(ViewPalette(FType));
  DrawGlyph(Index, Colours);
  if (Index == FSelected) DrawSelection();
  // Only the glyph and its marked frame are painted again.
  const TCharRect& R = FCharRects[static_cast<size_t>(Index)];
  // Converts the frame to widget coordinates: the scroll position and the top strip are
  // subtracted, and the result is divided by the ratio. toAlignedRect rounds the rectangle
  // outward.
  const int Top = R.Top - 1 - ScrollPosition() - Rounded(FTopStrip * FRatio);
  const QRectF Device(R.Left - 1, Top, R.Right - R.Left + 2, R.Bottom - R.Top + 2);
  update(QRectF(Device.topLeft() / FRatio, Device.size() / FRatio).toAlignedRect());
}

int TFontView::CharIndexAt(int X, int V) const {
  for (int I = 0; I < FLaidOutCount; ++I) {
    const TCharRect& R = FCharRects[static_cast<size_t>(I)];
    // Coordinates are in the layout's device pixels with the scroll offset included. Edges count
    // as inside, and the first matching frame wins.
    if (R.Left <= X && X <= R.Right && R.Top <= V && V <= R.Bottom) return I;
  }
  return -1;
}

QPoint TFontView::LayoutPoint(int X, int V) const {
  // Converts widget coordinates to the layout: scaled by the ratio, with the scroll position added
  // to the vertical one.
  return {Rounded(X * FRatio), Rounded(V * FRatio) + ScrollPosition()};
}

QPoint TFontView::WidgetPointInside(int Index) const {
  const TCharRect& R = CharRect(Index);
  // Rounding up keeps the point inside the frame after GlyphAtWidget converts it back.
  return {static_cast<int>(std::ceil((R.Left + 1) / FRatio)),
          static_cast<int>(std::ceil((R.Top + 1 - ScrollPosition()) / FRatio)) - FTopStrip};
}

int TFontView::GlyphAtWidget(QPoint At) const {
  // Widget row 0 shows picture row FTopStrip, so the strip is added before converting.
  const QPoint P = LayoutPoint(At.x(), At.y() + FTopStrip);
  return CharIndexAt(P.x(), P.y());
}

void TFontView::SetZoom(int Zoom) {
  Zoom = std::clamp(Zoom, MinZoom, MaxZoom);
  if (Zoom == FZoom) return;
  // The selection anchors the new view; with nothing selected, the first visible glyph does.
  const int Anchor = FSelected >= 0 ? FSelected : (FLaidOutCount > 0 ? FirstVisible() : -1);
  FZoom = Zoom;
  if (FFont) {
    ArrangeAndFit();
    ++FLayoutCount;
    if (Anchor >= 0 && Anchor < FLaidOutCount) {
      // The anchor's row keeps its place at the top, or the selection stays in sight.
      const TCharRect& R = CharRect(Anchor);
      const QSignalBlocker Block(FScrollBar);
      if (FSelected >= 0)
        FScrollBar->setValue(R.Top - (ViewportHeight() - (R.Bottom - R.Top)) / 2);
      else
        FScrollBar->setValue(R.Top - Rounded(FTopStrip * FRatio) - Margin * FUnit + 1);
    }
    Render();
  }
  update();
  if (OnZoom) OnZoom(FZoom);
}

void TFontView::Select(int Index) {
  // Any index out of range, including one beyond the laid-out count, clears the selection.
  if (Index < -1 || Index >= FLaidOutCount) Index = -1;
  FSelected = Index;
  if (Index >= 0) {
    const TCharRect& R = CharRect(Index);
    const int Strip = Rounded(FTopStrip * FRatio);
    const int Top = ScrollPosition();
    const QSignalBlocker Block(FScrollBar);
    // Scrolls only as far as needed: up when the frame's top pixel is above the strip, down when
    // its bottom passes the viewport.
    if (R.Top - 1 < Top + Strip)
      FScrollBar->setValue(R.Top - 1 - Strip);
    else if (R.Bottom + 1 > Top + ViewportHeight())
      FScrollBar->setValue(R.Bottom + 1 - ViewportHeight());
  }
  Render();
  update();
  if (OnSelect) OnSelect(FSelected);
}

void TFontView::MoveSelection(int Key) {
  if (FLaidOutCount == 0) return;
  const int Current = FSelected;
  // Home and End go all the way, margins included.
  if (Key == Qt::Key_Home) {
    Select(0);
    ScrollTo(0);
    return;
  }
  if (Key == Qt::Key_End) {
    Select(FLaidOutCount - 1);
    ScrollTo(ScrollMaximum());
    return;
  }
  if (Current < 0) {
    // With nothing selected, any movement key selects the first visible glyph, or glyph 0 when
    // none is visible.
    Select(FirstVisible() < FLaidOutCount ? FirstVisible() : 0);
    return;
  }
  switch (Key) {
    case Qt::Key_Left:
      Select(std::max(0, Current - 1));
      return;
    case Qt::Key_Right:
      Select(std::min(FLaidOutCount - 1, Current + 1));
      return;
    default:
      break;
  }
  // Up and down: the glyph of the neighbouring row that lies under the selected one's
  // middle, or that row's last glyph when the row is shorter.
  const TCharRect& From = CharRect(Current);
  const int Middle = (From.Left + From.Right) / 2;
  const int Step = Key == Qt::Key_Up ? -1 : 1;
  int I = Current;
  while (I >= 0 && I < FLaidOutCount && CharRect(I).Top == From.Top) I += Step;
  if (I < 0 || I >= FLaidOutCount) return;
  const int RowTop = CharRect(I).Top;
  int Best = I;
  for (int J = I; J >= 0 && J < FLaidOutCount && CharRect(J).Top == RowTop; J += Step) {
    const TCharRect& R = CharRect(J);
    if (R.Left <= Middle && Middle < R.Right) {
      Best = J;
      break;
    }
    // Going up, the row is walked from its end; the row's first glyph is the nearest
    // when the middle lies left of everything.
    if (Step > 0 && R.Left <= Middle) Best = J;
    if (Step < 0 && R.Left > Middle) Best = J;
  }
  Select(Best);
}

void TFontView::paintEvent(QPaintEvent* Event) {
  QPainter Painter(this);
  if (FPicture.isNull()) {
    Painter.fillRect(Event->rect(), palette().window());
  } else {
    // Drawing at -FTopStrip hides the strip's rows above the widget.
    Painter.drawImage(QPointF(0, -FTopStrip), FPicture);
    // Right of or below the picture (a window wider than at the last layout).
    const QSize Logical = FPicture.deviceIndependentSize().toSize();
    const QRect Covered(0, 0, Logical.width(), Logical.height() - FTopStrip);
    const QRegion Rest = QRegion(Event->rect()).subtracted(Covered);
    // The uncovered part is filled grey.
    for (const QRect& R : Rest) Painter.fillRect(R, QColor(128, 128, 128));
  }
  if (OnPaint) OnPaint();
}

void TFontView::mouseMoveEvent(QMouseEvent* Event) {
  if (OnMouseMove) OnMouseMove(Event->position().toPoint());
  QWidget::mouseMoveEvent(Event);
}

void TFontView::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    const int Index = GlyphAtWidget(Event->position().toPoint());
    if (Index >= 0) Select(Index);
  }
  QWidget::mousePressEvent(Event);
}

void TFontView::mouseDoubleClickEvent(QMouseEvent* Event) {
  const int Index = GlyphAtWidget(Event->position().toPoint());
  if (Event->button() == Qt::LeftButton && Index >= 0) {
    Select(Index);
    if (OnOpenGlyph) OnOpenGlyph(Index);
  }
}

void TFontView::wheelEvent(QWheelEvent* Event) {
  const int Delta = Event->angleDelta().y();
  // A wheel with no vertical movement goes to the base handler.
  if (Delta == 0) return QWidget::wheelEvent(Event);
  if (Event->modifiers() & Qt::ControlModifier) {
    SetZoom(FZoom + (Delta > 0 ? 1 : -1));
  } else {
    // Three rows a notch; finer wheels move in proportion.
    const int Rows = -Delta * 3;
    // A notch is 120 units: -120 * 3 * 18 / 120 moves up 54 pixels with a step of 18. Multiplying
    // before dividing keeps fine wheels: a delta of 40 moves 18.
    ScrollTo(ScrollPosition() + Rows * FScrollBar->singleStep() / 120);
  }
  Event->accept();
}

void TFontView::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
      MoveSelection(Event->key());
      return;
    case Qt::Key_PageUp:
      ScrollTo(ScrollPosition() - FScrollBar->pageStep());
      return;
    case Qt::Key_PageDown:
      ScrollTo(ScrollPosition() + FScrollBar->pageStep());
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (FSelected >= 0 && OnOpenGlyph) OnOpenGlyph(FSelected);
      return;
    default:
      QWidget::keyPressEvent(Event);
  }
}

void TFontView::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // Only a height change at the laid-out width is handled here; a new width is laid out only when
  // LayOut is called with it.
  if (FFont && width() == FWidth) {
    // A height change alone needs no new layout, unless the scroll bar comes or goes.
    const bool Needed = FContentHeight > ViewportHeight();
    // A layout is needed only when whether the bar is required differs from whether it is now
    // shown.
    if (Needed == FScrollBar->isHidden()) {
      ArrangeAndFit();
      ++FLayoutCount;
    } else {
      UpdateScrollBar();
    }
    Render();
  } else {
    // Without a new layout, only the bar's geometry follows the widget; paintEvent fills any
    // uncovered area grey.
    UpdateScrollBar();
  }
  if (OnResize) OnResize();
}

}  // namespace gsw::ui
