/*
 * Lays out child widgets at fixed designed rectangles and moves or widens them when their parent's
 * width changes. Place sets a widget's rectangle and, for a widget anchored Right or Stretch,
 * records it along with its parent; Watch installs this object as the event filter of each such
 * parent once. The first width seen for a parent becomes its design width, unless FollowWindow
 * sets one measured against the window instead. On each resize of a watched parent, Reanchor puts
 * each recorded widget back at its design rectangle, shifted or widened by the parent's change in
 * width. FitCaptions runs separately and keeps no state.
 */
#include "anchoredlayout.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <algorithm>

namespace gsw::ui {

TAnchoredLayout::TAnchoredLayout(QObject* Parent) : QObject(Parent) {}

void TAnchoredLayout::Place(QWidget* Widget, int Left, int Top, int Width, int Height, TAnchor Anchor) {
  Widget->setGeometry(Left, Top, Width, Height);
  // Left-anchored widgets are never recorded, so Reanchor never touches them again.
  if (Anchor == TAnchor::Left) return;
  QWidget* Parent = Widget->parentWidget();
  // Calling FollowWindow after this replaces the design width recorded here; calling it before
  // means this line is skipped.
  if (!FParents.count(Parent)) Watch(Parent, {Parent->width(), false});
  FPlacements.push_back({Widget, QRect(Left, Top, Width, Height), Anchor});
}

void TAnchoredLayout::PlaceLabel(QLabel* Label, int Left, int Top) {
  Label->move(Left, Top);
  Label->adjustSize();
}

void TAnchoredLayout::FollowWindow(QWidget* Parent, int WindowWidth) { Watch(Parent, {WindowWidth, true}); }

void TAnchoredLayout::Watch(QWidget* Parent, TParent Design) {
  if (!FParents.count(Parent)) Parent->installEventFilter(this);
  FParents[Parent] = Design;
}

void TAnchoredLayout::FitCaptions(QWidget* Parent) {
  const QList<QWidget*> Children = Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // The 3 pixels keep a caption off the right frame of a group box.
  const int Right = qobject_cast<QGroupBox*>(Parent) ? Parent->width() - 3 : Parent->width();
  for (QWidget* Caption : Children) {
    if (!qobject_cast<QCheckBox*>(Caption) && !qobject_cast<QLabel*>(Caption)) continue;
    const QRect Own = Caption->geometry();
    int Room = Right - Own.left();
    for (QWidget* Other : Children) {
      const QRect R = Other->geometry();
      if (Other == Caption || Other->isHidden() || R.left() <= Own.left()) continue;
      // Only a visible control further right whose rows overlap this caption's rows limits it. For
      // example, a caption at left 10 with a control at left 200 in its row gets Room 189.
      if (R.top() <= Own.bottom() && Own.top() <= R.bottom()) Room = std::min(Room, R.left() - 1 - Own.left());
    }
    Caption->resize(std::max(Own.width(), std::min(Caption->sizeHint().width(), Room)), Own.height());
  }
}

void TAnchoredLayout::Reanchor(QWidget* Parent) {
  const TParent& Design = FParents.at(Parent);
  const int Width = Design.FollowsWindow ? Parent->window()->width() : Parent->width();
  // For example, a design width of 500 and a width now of 600 give Delta 100, so a Right widget at
  // 400 moves to 500 and a Stretch widget 80 wide grows to 180.
  const int Delta = Width - Design.DesignWidth;
  for (const TPlacement& P : FPlacements) {
    if (P.Widget->parentWidget() != Parent) continue;
    QRect R = P.Design;
    // A parent that shrinks by more than the widget's width would give it a width of zero or less;
    // the clamp keeps it at one pixel.
    if (P.Anchor == TAnchor::Stretch) R.setWidth(std::max(1, R.width() + Delta));
    if (P.Anchor == TAnchor::Right) R.moveLeft(R.left() + Delta);
    P.Widget->setGeometry(R);
  }
}

bool TAnchoredLayout::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Resize) {
    auto* Widget = qobject_cast<QWidget*>(Watched);
    if (Widget && FParents.count(Widget)) Reanchor(Widget);
  }
  // The resize is not consumed, so the parent still handles it as usual.
  return QObject::eventFilter(Watched, Event);
}

}  // namespace gsw::ui
