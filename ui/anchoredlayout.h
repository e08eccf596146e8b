#pragma once
// Controls at fixed places, as a form designer leaves them: each at its left, top, width
// and height in its parent. A control anchored at the right keeps its distance from its
// parent's right edge as the parent grows; one that stretches keeps its left edge and
// grows with the parent.

#include <QObject>
#include <QRect>
#include <map>
#include <vector>

class QLabel;
class QWidget;

namespace gsw::ui {

class TAnchoredLayout : public QObject {
  Q_OBJECT

 public:
  enum class TAnchor { Left, Stretch, Right };

  explicit TAnchoredLayout(QObject* Parent = nullptr);

  // Puts Widget at its design place in its parent. The width the parent has when its
  // first anchored control is placed is its design width (see FollowWindow).
  void Place(QWidget* Widget, int Left, int Top, int Width, int Height, TAnchor Anchor = TAnchor::Left);
  // Puts Label at (Left, Top), as large as its text.
  void PlaceLabel(QLabel* Label, int Left, int Top);
  // Parent's anchored controls follow the width of Parent's window instead of Parent's
  // own: they move by as much as the window is wider than WindowWidth. For a page whose
  // own width is known only once the window is shown.
  void FollowWindow(QWidget* Parent, int WindowWidth);

  // A check box or label of Parent drawn wider than its place takes the free room on its
  // right, up to the next control of its row or the frame of its group box. Never
  // narrower than placed.
  static void FitCaptions(QWidget* Parent);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  struct TPlacement {
    QWidget* Widget;
    QRect Design;
    TAnchor Anchor;
  };
  struct TParent {
    int DesignWidth = 0;
    bool FollowsWindow = false;
  };

  void Watch(QWidget* Parent, TParent Design);
  // Puts the anchored controls of Parent where its width wants them.
  void Reanchor(QWidget* Parent);

  std::vector<TPlacement> FPlacements;
  std::map<QWidget*, TParent> FParents;
};

}  // namespace gsw::ui
