#include "wheelguard.h"

#include <QEvent>
#include <QWidget>

namespace gsw::ui {

void TWheelGuard::Guard(QWidget* Control) {
  Control->setFocusPolicy(Qt::StrongFocus);
  Control->installEventFilter(this);
}

bool TWheelGuard::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Wheel) {
    auto* Control = qobject_cast<QWidget*>(Watched);
    if (Control && !Control->hasFocus()) {
      // Unaccepted, the event travels on to the parent, which may scroll.
      Event->ignore();
      return true;
    }
  }
  return QObject::eventFilter(Watched, Event);
}

}  // namespace gsw::ui
