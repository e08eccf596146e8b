#pragma once
// The hourglass while a command or a generation run works; the cursor comes back
// whichever way the scope is left.

#include <QApplication>
#include <QCursor>

namespace gsw::ui {

class TBusyCursor {
 public:
  TBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace gsw::ui
