#pragma once
// The save dialog of the Font Creation page: Qt's own file dialog with one check box,
// "Save Font Options Into Font", below the standard controls. Made anew for every save,
// so the box is checked again each time.

#include <QFileDialog>

class QCheckBox;
class QLabel;

namespace gsw::ui {

class TFontSaveDialog : public QFileDialog {
  Q_OBJECT

 public:
  explicit TFontSaveDialog(QWidget* Parent = nullptr);

  bool SaveFontOptions() const;
  void SetSaveFontOptions(bool Checked);
  QCheckBox* SaveFontInfo() const { return FSaveFontInfo; }
  // A line under the check box; hidden while Note is empty.
  void SetNote(const QString& Note);
  QLabel* NoteLabel() const { return FNote; }

 private:
  QCheckBox* FSaveFontInfo = nullptr;
  QLabel* FNote = nullptr;
};

}  // namespace gsw::ui
