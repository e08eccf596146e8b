#pragma once
// Controls are found by object name (tests, the anchored layout), so every built control
// gets one at creation.

#include <QLatin1String>
#include <QWidget>

namespace gsw::ui {

template <class T>
T* Make(QWidget* Parent, const char* Name) {
  auto* Widget = new T(Parent);
  Widget->setObjectName(QLatin1String(Name));
  return Widget;
}

}  // namespace gsw::ui
