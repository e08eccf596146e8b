// The font view at a fractional screen scale (QT_SCALE_FACTOR=1.5): every glyph pixel is
// a square of whole device pixels, the same size everywhere, at every zoom.

#include <QApplication>
#include <QTest>

#include "fontgenerator.h"
#include "fontview.h"

using namespace gsw;
using namespace gsw::ui;

class TestViewScale : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void GlyphPixelsAreWholeDevicePixels() {
    // Glyphs in a checkerboard of text and background: every pixel differs from its
    // neighbours, so each run of one colour is one glyph pixel.
    TMtkFont Font;
    Font.Clear();
    Font.Compression = 1;
    Font.BitsPerPixel = 2;
    Font.VariableWidth = true;
    Font.Height = 5;
    for (int I = 0; I < 30; ++I) {
      TBitmap Glyph = NewGlyphBitmap(7, 5, TFontType::Color4);
      for (int Y = 0; Y < 5; ++Y)
        for (int X = 0; X < 7; ++X) Glyph.SetPixel(X, Y, (X + Y) % 2 ? 3 : 2);
      Font.AddGlyph(Glyph, 1);
    }
    TFontView View;
    View.resize(301, 203);
    View.show();
    QVERIFY(QTest::qWaitForWindowExposed(&View));
    QCOMPARE(View.devicePixelRatioF(), 1.5);

    struct TCase {
      int Zoom;
      int Pixel;  // device pixels per glyph pixel: round(zoom x 1.5)
    };
    for (const TCase C : {TCase{1, 2}, TCase{2, 3}, TCase{3, 5}}) {
      View.SetZoom(C.Zoom);
      View.LayOut(Font, Font.Count() - 1, TFontType::Color4, View.width(), 400);
      QCOMPARE(View.PixelSize(), C.Pixel);
      // The pointer finds each glyph where it is drawn.
      for (const int Index : {0, 1, 5, 29}) {
        if (View.CharRect(Index).Top - View.ScrollPosition() > 200) continue;
        const QPoint At = View.WidgetPointInside(Index);
        const QPoint Layout = View.LayoutPoint(At.x(), At.y() + View.TopStrip());
        QCOMPARE(View.CharIndexAt(Layout.x(), Layout.y()), Index);
      }
      const QImage Shown = View.grab().toImage();
      QCOMPARE(Shown.devicePixelRatio(), 1.5);
      const int Strip = 3;  // the 2-pixel strip above the widget, in device pixels
      for (const int Index : {0, 1, 5}) {
        const TCharRect R = View.CharRect(Index);
        if (R.Bottom - Strip > Shown.height() || R.Right > Shown.width()) continue;
        for (int Row = 0; Row < 5 * C.Pixel; ++Row) {
          const int Y = R.Top + 1 + Row - Strip - View.ScrollPosition();
          // Runs of one colour along the row: each exactly Pixel long.
          int Run = 1;
          for (int X = R.Left + 2; X < R.Right - 1; ++X) {
            if (Shown.pixel(X, Y) == Shown.pixel(X - 1, Y)) {
              ++Run;
            } else {
              QCOMPARE(Run, C.Pixel);
              Run = 1;
            }
          }
          QCOMPARE(Run, C.Pixel);
        }
      }
    }
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "1.5");
  QApplication App(argc, argv);
  TestViewScale Test;
  return QTest::qExec(&Test, argc, argv);
}

#include "test_viewscale.moc"
