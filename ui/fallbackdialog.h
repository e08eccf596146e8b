#pragma once
// The ordered list of fallback faces of the Font Creation page: installed faces and font
// files, tried in turn for a character the main face lacks.

#include <QDialog>
#include <vector>

#include "dialogs.h"
#include "sourcefont.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace gsw::ui {

// The request for a font file: the face list's "Font file..." entry and the fallback
// list ask the same, so both start with the file last chosen in either.
TFileRequest FontFileRequest();

class TFallbackDialog : public QDialog {
  Q_OBJECT

 public:
  // Faces fills the list of installed faces; Dialogs asks for a font file and tells why
  // one was refused. Nothing changes outside the dialog: the caller takes Fallbacks()
  // after the user confirmed.
  TFallbackDialog(const QStringList& Faces, const std::vector<TFallbackFace>& Fallbacks, IDialogs& Dialogs,
                  QWidget* Parent = nullptr);

  const std::vector<TFallbackFace>& Fallbacks() const { return FFallbacks; }

  // The text of a list entry: the face's name; for a font file its family and the file.
  static QString EntryText(const TFallbackFace& Face);

  // --- controls (objectName = member name) ---
  QListWidget* lstFallbacks = nullptr;
  QComboBox* cmbFallbackFace = nullptr;
  QPushButton* btnAddFace = nullptr;
  QPushButton* btnAddFile = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnUp = nullptr;
  QPushButton* btnDown = nullptr;

 private:
  void Add(const TFallbackFace& Face);
  void AddFace();
  void AddFile();
  void Remove();
  void Move(int By);
  void ShowList(int Current);
  void EnableButtons();

  IDialogs& FDialogs;
  std::vector<TFallbackFace> FFallbacks;
};

}  // namespace gsw::ui
