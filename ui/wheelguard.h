#pragma once
// Lists and spin boxes take the mouse wheel only while they have the focus: a wheel
// turned to scroll past them must not change an option and regenerate the font.

#include <QObject>

class QWidget;

namespace gsw::ui {

class TWheelGuard : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Guards Control: it takes the focus by click or Tab only, and a wheel over it while
  // unfocused goes to its parent instead.
  void Guard(QWidget* Control);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

}  // namespace gsw::ui
