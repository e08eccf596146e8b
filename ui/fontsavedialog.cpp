/*
 * Builds a Qt save dialog with one added row holding a check box and a second row holding a note
 * label, both appended at the bottom of the dialog's grid layout. The native dialog is switched
 * off first, because only then does layout() return Qt's own grid; the accessors then read or set
 * the box, and the note shows only while it has text.
 */
#include "fontsavedialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace gsw::ui {

namespace {
// The box stands this far from the dialog's left edge, under the file name field.
constexpr int CheckBoxLeft = 195;
}  // namespace

TFontSaveDialog::TFontSaveDialog(QWidget* Parent) : QFileDialog(Parent) {
  // Only Qt's own dialog takes an added widget.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setOption(QFileDialog::DontConfirmOverwrite, false);

  auto* Panel = new QWidget(this);
  Panel->setObjectName(QStringLiteral("BottomPanel"));
  FSaveFontInfo = new QCheckBox(tr("Save Font Options Into Font"), Panel);
  FSaveFontInfo->setObjectName(QStringLiteral("SaveFontInfo"));
  FSaveFontInfo->setChecked(true);
  FSaveFontInfo->setFocusPolicy(Qt::StrongFocus);
  // The width is the caption's text advance plus 32 pixels, so a 180-pixel caption gives a
  // 212-pixel box.
  FSaveFontInfo->setFixedWidth(FSaveFontInfo->fontMetrics().horizontalAdvance(FSaveFontInfo->text()) + 32);

  auto* Row = new QHBoxLayout(Panel);
  Row->setContentsMargins(0, 0, 0, 0);
  Row->addWidget(FSaveFontInfo);
  Row->addStretch(1);

  FNote = new QLabel(this);
  FNote->setObjectName(QStringLiteral("SaveNote"));
  FNote->setWordWrap(true);
  FNote->hide();

  // When the layout is not a grid, neither row is added, and the box and note stay unplaced
  // children.
  if (auto* Grid = qobject_cast<QGridLayout*>(layout())) {
    const int Left = Grid->contentsMargins().left();
    // Subtracting the grid's own left margin puts the box CheckBoxLeft pixels from the dialog
    // edge: a 9-pixel margin gives an indent of 186, and a margin over 195 gives 0 rather than a
    // negative indent.
    Row->setContentsMargins(std::max(0, CheckBoxLeft - Left), 0, 0, 0);
    Grid->addWidget(Panel, Grid->rowCount(), 0, 1, Grid->columnCount());
    // rowCount() is read again after the panel was added, so the note lands one row below it.
    Grid->addWidget(FNote, Grid->rowCount(), 0, 1, Grid->columnCount());
  }
}

bool TFontSaveDialog::SaveFontOptions() const { return FSaveFontInfo->isChecked(); }

void TFontSaveDialog::SetSaveFontOptions(bool Checked) { FSaveFontInfo->setChecked(Checked); }

void TFontSaveDialog::SetNote(const QString& Note) {
  FNote->setText(Note);
  FNote->setVisible(!Note.isEmpty());
}

}  // namespace gsw::ui
