#include "facecombobox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>

namespace gsw::ui {

namespace {

// Entries draw at the size the list's own font has, so every face shows at a readable,
// comparable size.
QFont FontOfFace(const QFont& Base, const QString& Face) {
  QFont Font(Base);
  Font.setFamilies({Face});
  // The window's font may be narrowed to fit its captions; a face shows its own width.
  Font.setStretch(QFont::Unstretched);
  Font.setStyleStrategy(QFont::NoFontMerging);
  return Font;
}

// A face that cannot draw its own name (a CJK fallback face without Latin letters)
// shows the name in the list's font rather than as empty boxes.
QFont DisplayFont(const QFont& Base, const QString& Face) {
  QFont Font = FontOfFace(Base, Face);
  const QFontMetrics Metrics(Font);
  for (const QChar C : Face)
    if (!C.isSpace() && !Metrics.inFont(C)) return Base;
  return Font;
}

}  // namespace

void TFaceItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const {
  QStyleOptionViewItem Opt(Option);
  initStyleOption(&Opt, Index);
  const QString Face = Opt.text;
  Opt.text.clear();
  const QWidget* Widget = Opt.widget;
  QStyle* Style = Widget ? Widget->style() : nullptr;
  if (Style) Style->drawControl(QStyle::CE_ItemViewItem, &Opt, Painter, Widget);
  Painter->save();
  Painter->setFont(DisplayFont(Option.font, Face));
  Painter->setPen(Opt.palette.color(QPalette::Normal, (Opt.state & QStyle::State_Selected)
                                                          ? QPalette::HighlightedText
                                                          : QPalette::Text));
  Painter->drawText(Opt.rect.adjusted(3, 1, -1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Face);
  Painter->restore();
}

QSize TFaceItemDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  QSize Size = QStyledItemDelegate::sizeHint(Option, Index);
  const QFontMetrics Metrics(DisplayFont(Option.font, Index.data().toString()));
  Size.setHeight(Metrics.boundingRect(QStringLiteral("Wg")).height() + 2);
  Size.setWidth(std::max(Size.width(), Metrics.horizontalAdvance(Index.data().toString()) + 8));
  return Size;
}

TFaceComboBox::TFaceComboBox(QWidget* Parent) : QComboBox(Parent) {
  setItemDelegate(new TFaceItemDelegate(this));
  setMaxVisibleItems(16);
}

QFont TFaceComboBox::FaceFont(const QString& Face) const { return FontOfFace(font(), Face); }

int TFaceComboBox::MeasureItem(const QString& Face) const {
  return QFontMetrics(FaceFont(Face)).boundingRect(QStringLiteral("Wg")).height() + 2;
}

int TFaceComboBox::IndexOfFace(const QString& Face) const {
  for (int I = 0; I < count(); ++I)
    if (itemText(I).compare(Face, Qt::CaseInsensitive) == 0) return I;
  return -1;
}

void TFaceComboBox::paintEvent(QPaintEvent*) {
  QStylePainter Painter(this);
  QStyleOptionComboBox Opt;
  initStyleOption(&Opt);
  const QString Face = Opt.currentText;
  Opt.currentText.clear();
  Painter.drawComplexControl(QStyle::CC_ComboBox, Opt);
  Painter.drawControl(QStyle::CE_ComboBoxLabel, Opt);
  if (Face.isEmpty()) return;
  const QRect Field = style()->subControlRect(QStyle::CC_ComboBox, &Opt, QStyle::SC_ComboBoxEditField, this);
  Painter.setFont(DisplayFont(font(), Face));
  Painter.setPen(palette().color(QPalette::ButtonText));
  Painter.drawText(Field.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Face);
}

}  // namespace gsw::ui
