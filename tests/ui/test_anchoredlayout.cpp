// Controls at their design places, following their parent's width by their anchors.

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "anchoredlayout.h"

using namespace gsw::ui;
using TAnchor = TAnchoredLayout::TAnchor;

class TestAnchoredLayout : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void AnchorsFollowTheParentsWidth() {
    QWidget Parent;
    Parent.resize(300, 100);
    auto* Left = new QWidget(&Parent);
    auto* Stretch = new QWidget(&Parent);
    auto* Right = new QWidget(&Parent);
    TAnchoredLayout Layout;
    Layout.Place(Left, 10, 5, 50, 20);
    Layout.Place(Stretch, 70, 5, 150, 20, TAnchor::Stretch);
    Layout.Place(Right, 230, 5, 60, 20, TAnchor::Right);
    Parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Parent));
    struct TCase {
      int Width;
      QRect Left, Stretch, Right;
    };
    const TCase Cases[] = {
        {300, {10, 5, 50, 20}, {70, 5, 150, 20}, {230, 5, 60, 20}},
        {380, {10, 5, 50, 20}, {70, 5, 230, 20}, {310, 5, 60, 20}},
        {260, {10, 5, 50, 20}, {70, 5, 110, 20}, {190, 5, 60, 20}},
        // Narrower than the stretched control can give: it keeps one pixel.
        {100, {10, 5, 50, 20}, {70, 5, 1, 20}, {30, 5, 60, 20}},
    };
    for (const TCase& C : Cases) {
      Parent.resize(C.Width, 100);
      QCoreApplication::processEvents();
      QCOMPARE(Left->geometry(), C.Left);
      QCOMPARE(Stretch->geometry(), C.Stretch);
      QCOMPARE(Right->geometry(), C.Right);
    }
  }

  // A page laid out for a window 400 wide, whose own width is not known before it shows.
  void APageFollowsItsWindow() {
    QWidget Window;
    auto* Frame = new QVBoxLayout(&Window);
    Frame->setContentsMargins(7, 7, 7, 7);
    auto* Page = new QWidget;
    Frame->addWidget(Page);
    auto* Right = new QWidget(Page);
    TAnchoredLayout Layout;
    Layout.FollowWindow(Page, 400);
    Layout.Place(Right, 300, 0, 80, 20, TAnchor::Right);
    Window.resize(400, 100);
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    QCOMPARE(Right->geometry(), QRect(300, 0, 80, 20));
    Window.resize(450, 100);
    QTRY_COMPARE(Right->geometry(), QRect(350, 0, 80, 20));
  }

  // A caption wider than its place takes the room up to its right neighbour, no more.
  void CaptionsTakeTheFreeRoomOnTheirRight() {
    QWidget Parent;
    Parent.resize(400, 100);
    auto* Box = new QCheckBox(QStringLiteral("A rather long caption for its place"), &Parent);
    auto* Neighbour = new QWidget(&Parent);
    auto* Alone = new QLabel(QStringLiteral("Another long caption, alone on its row"), &Parent);
    TAnchoredLayout Layout;
    Layout.Place(Box, 10, 10, 40, 17);
    Layout.Place(Neighbour, 120, 5, 30, 25);
    Layout.Place(Alone, 10, 50, 40, 17);
    TAnchoredLayout::FitCaptions(&Parent);
    QCOMPARE(Box->geometry(), QRect(10, 10, 109, 17));
    QCOMPARE(Alone->width(), std::min(Alone->sizeHint().width(), 390));
    QVERIFY(Alone->width() > 40);
    // Never narrower than placed.
    auto* Short = new QLabel(QStringLiteral("x"), &Parent);
    Layout.Place(Short, 10, 80, 60, 17);
    TAnchoredLayout::FitCaptions(&Parent);
    QCOMPARE(Short->width(), 60);
  }
};

QTEST_MAIN(TestAnchoredLayout)
#include "test_anchoredlayout.moc"
