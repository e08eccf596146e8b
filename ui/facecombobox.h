#pragma once
// The face list of the Font Creation page: every face is drawn in itself, in the list and
// in the selection field.

#include <QComboBox>
#include <QStyledItemDelegate>

namespace gsw::ui {

class TFaceItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};

class TFaceComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TFaceComboBox(QWidget* Parent = nullptr);

  // The font an entry of that face is drawn with.
  QFont FaceFont(const QString& Face) const;
  // Height of an entry: the height of "Wg" in the face, + 2.
  int MeasureItem(const QString& Face) const;
  // The entry whose text equals Face, case ignored; -1 when none.
  int IndexOfFace(const QString& Face) const;

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

}  // namespace gsw::ui
