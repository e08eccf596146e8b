#include "spinedit.h"

#include <algorithm>
#include <limits>

namespace gsw::ui {

namespace {

// The digits of an optionally signed whole number; false for anything else. A lone sign
// or an empty text counts as a number not yet typed.
bool IsWholeNumber(const QString& Text) {
  qsizetype I = 0;
  if (I < Text.size() && (Text[I] == QLatin1Char('-') || Text[I] == QLatin1Char('+'))) ++I;
  for (; I < Text.size(); ++I)
    if (Text[I] < QLatin1Char('0') || Text[I] > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* Parent) : QSpinBox(Parent), FReported(value()) {
  connect(this, &QSpinBox::valueChanged, this, [this](int Value) {
    if (Value == FReported) return;
    FReported = Value;
    Q_EMIT Changed(Value);
  });
}

QValidator::State TSpinEdit::validate(QString& Text, int&) const {
  return IsWholeNumber(Text.trimmed()) ? QValidator::Acceptable : QValidator::Invalid;
}

int TSpinEdit::valueFromText(const QString& Text) const {
  const QString T = Text.trimmed();
  const bool Negative = T.startsWith(QLatin1Char('-'));
  const bool Signed = Negative || T.startsWith(QLatin1Char('+'));
  const QStringView Digits = QStringView(T).mid(Signed ? 1 : 0);
  if (Digits.isEmpty()) return minimum();
  // Saturating: any number of digits stays a number beyond the range, never a wrapped one.
  long long Value = 0;
  for (const QChar C : Digits) {
    Value = Value * 10 + (C.unicode() - u'0');
    if (Value > std::numeric_limits<int>::max()) break;
  }
  if (Negative) Value = -Value;
  return static_cast<int>(std::clamp<long long>(Value, minimum(), maximum()));
}

}  // namespace gsw::ui
