#pragma once
// The spin boxes of the Font Creation page. A typed number is taken as it stands and
// limited to the box's range, both while it is typed and when the box is left: "-5"
// gives the minimum, "300" the maximum; an empty box (or a lone sign) reads as the
// minimum. Qt's own box refuses such keystrokes, so "-5" would become 5 and "300" 30.

#include <QSpinBox>

namespace gsw::ui {

class TSpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  explicit TSpinEdit(QWidget* Parent = nullptr);

 Q_SIGNALS:
  // The value differs from the value last reported, whether typed, stepped or set from
  // code. Qt reports the value again when Enter commits a number already taken.
  void Changed(int Value);

 protected:
  QValidator::State validate(QString& Text, int& Pos) const override;
  int valueFromText(const QString& Text) const override;

 private:
  int FReported = 0;
};

}  // namespace gsw::ui
